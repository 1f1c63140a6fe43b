// shell/music.h
// The background-music manager: a table of tracks, each with an Ogg and a MIDI file
// name, played on a channel by the Ogg players or the MIDI players; starting one kind
// stops the other. Every operation runs on the window thread. While the manager is
// not initialised (music switched off) every request is accepted and ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vox_player.h"
#include "shell/midi_player.h"

constexpr int kBgmTrackCount = 5;
constexpr int kOggNameSize = 260;
constexpr int kMidiNameSize = 264;

// The track names the program plays from; SetTrack rewrites them in place, so they
// outlive a Release and the next Init.
struct cBgmTrackTable {
    char szOgg[kBgmTrackCount][kOggNameSize];
    char szMidi[kBgmTrackCount][kMidiNameSize];
};
extern cBgmTrackTable BgmTrackTable;

// The Ogg channel set: one player object per channel, made by the Ogg side's factory.
class cVox {
public:
    ~cVox();
    int Init();
    int Create(int n);
    int Play(int nChannel, const char* path, int bLoop);
    void Stop();
    void Release();

    cVoxPlayer** m_lpPlayers = nullptr;
    int32_t m_nCount = 0;
    int32_t m_nCurrent = -1;
    VOXCREATEPROC m_lpCreateVox = nullptr;
};

class cMusic {
public:
    int Init(int nChannels, char (*oggNames)[kOggNameSize], char (*midiNames)[kMidiNameSize], int nTracks);
    int Resize(int nChannels);
    int SetTrack(int nTrack, const char* path);
    int Play(int nChannel, int nTrack, int bLoop, int nStopMode, int bForce);
    void Stop();
    void Release();
    // Starts loading the MIDI synthesizer ahead of the first MIDI track (when initialised).
    void PrepareMidi();

    int32_t m_bInit = 0;
    cVox m_Vox;
    char (*m_lpOggNames)[kOggNameSize] = nullptr;
    cMidiChannels m_Midi;
    char (*m_lpMidiNames)[kMidiNameSize] = nullptr;
    int32_t m_nTrack = -1;
    std::vector<int32_t> m_vTrackType;   // 0 undecided, 1 Ogg, 2 MIDI
    std::vector<int32_t> m_vPlayerKind;  // per channel: 0 none, 1 Ogg, 2 MIDI

private:
    // The track's index after the checked access; -1 when there are no tracks.
    int CheckedTrack(int nTrack);
};

extern cMusic g_Music;

// A name SetTrack makes a MIDI track of: the extension "mid" or "MID".
bool IsMidiTrackName(const char* path);
