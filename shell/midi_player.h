// shell/midi_player.h
// Plays a MIDI file's rebuilt image through a MIDI stream: two stream buffers of
// 12-byte events, refilled by a callback thread of the player's own when the stream
// reaches the last event of a buffer; stop, pause, resume and loop. A looping song is
// queued again from its start right behind its end-of-track, so the loop plays at the
// exact sample. cMidiChannels holds one player per music channel.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi_stream.h"
#include "platform/thread.h"
#include "shell/midi_file.h"

class cMidiPlayer : public cMidiFile {
public:
    explicit cMidiPlayer(const char* name);
    ~cMidiPlayer() override;

    void Play(int bLoop);
    // 0 stops and rewinds (the first buffer queued again), non-zero pauses.
    void Stop(int bPause);
    // Fills the header's buffer from the image at the play position; returns the
    // image bytes consumed.
    DWORD FillBuffer(MIDIHDR* h);
    void QueueBuffer();
    // Stops the stream, ends the callback thread and frees the stream and buffers.
    void Close();
    // The system's text for a stream error.
    static std::string ErrorText(MMRESULT code);

    // Playing, and a refill (or the end's stop or restart) is due from the callback
    // thread: a renderer faster than real time waits for this to clear.
    bool IsRefillPending() const;
    int32_t State() const;
    int32_t Position() const;
    HMIDISTRM Stream() const { return m_hStream; }

    static constexpr int32_t kBufferSize = 24000;

private:
    void Open();
    // Each put writes one stream event when it fits into the rest of the buffer:
    // 1 written, 0 does not fit (PutMeta: -1 for a meta event that is not sent).
    int PutShort(DWORD delta, DWORD word);
    int PutSysex(DWORD delta, uint8_t status, const uint8_t* data, uint32_t length);
    int PutMeta(DWORD delta, const uint8_t* meta);
    int PutEndOfTrack(DWORD delta);
    static unsigned CallbackThread(void* arg);
    void OnPositionCallback(MIDIHDR* h);
    DWORD ImageEnd() const;
    void Check(MMRESULT r, const char* what);

    int32_t m_nNextBuffer = 0;
    HMIDISTRM m_hStream = nullptr;
    std::unique_ptr<MIDIHDR[]> m_lpHeaders;
    std::vector<std::vector<char>> m_vData;
    uint8_t m_nBuffers = 0;
    int32_t m_nBufferSize = 0;
    int32_t m_nPos = 0;
    int32_t m_nState = 0;  // 0 stopped, 1 playing, 2 paused
    cPlatformThread m_Thread;
    int32_t m_bLoop = 0;
    // Per buffer: it ends with the end-of-track and the song's start was queued behind
    // it, so reaching that end needs no restart.
    std::vector<bool> m_vLoopsAfter;
    // Play, Stop and QueueBuffer come from the window thread and the callback thread.
    mutable std::recursive_mutex m_Lock;
    bool m_bClosing = false;
    bool m_bSysexSkipLogged = false;  // one line a player, not one a loop
    // The buffer being filled.
    MIDIHDR* m_lpFill = nullptr;
    DWORD m_nFillOffset = 0;
    int64_t m_nLastEvent = -1;
};

// Starts loading the synthesizer before the first MIDI song asks for it; the line
// naming its sound font goes to the report log when the load ends.
void PrepareMidiSynth();

class cMidiChannels {
public:
    // Stops every player, drops them all, and plays the file ("mid" extension only)
    // on the channel: 1 playing, 0 not.
    int Play(int nChannel, const char* path, int bLoop);
    // Stop(bPause) on every existing player.
    void Stop(int bPause);

    std::vector<std::unique_ptr<cMidiPlayer>> m_vPlayers;  // one per channel, null = none
};
