// platform/midi_stream.h
// The MIDI stream calls the music player is written against, with the Windows names
// and layouts (MIDIHDR, 12-byte stream events, MM_MOM_POSITIONCB posted to a
// callback thread). Streams are run by our own tick scheduler inside the audio
// render: ticks become samples in 64-bit integers at the current tempo (or SMPTE
// rate) with the remainder carried, so a song never drifts. Messages go to one sink
// (the synthesizer, or a recorder in tests) that also renders the sound.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win_types.h"

using MMRESULT = UINT;
using DWORD_PTR = uintptr_t;
struct HMIDISTRM__;
using HMIDISTRM = HMIDISTRM__*;
using HMIDIOUT = HMIDISTRM;  // the out calls take a stream handle too

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;
constexpr MMRESULT MIDIERR_NODEVICE = 68;

constexpr UINT MIDI_MAPPER = 0xFFFFFFFFu;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_THREAD = 0x00020000;

constexpr UINT MM_MOM_DONE = 0x3C9;
constexpr UINT MM_MOM_POSITIONCB = 0x3CA;

constexpr DWORD MHDR_DONE = 0x00000001;
constexpr DWORD MHDR_PREPARED = 0x00000002;
constexpr DWORD MHDR_INQUEUE = 0x00000004;
constexpr DWORD MHDR_ISSTRM = 0x00000008;

constexpr DWORD MIDIPROP_SET = 0x80000000;
constexpr DWORD MIDIPROP_GET = 0x40000000;
constexpr DWORD MIDIPROP_TIMEDIV = 0x00000001;
constexpr DWORD MIDIPROP_TEMPO = 0x00000002;

// The high byte of a stream event word: its type and flags.
constexpr DWORD MEVT_F_SHORT = 0x00000000;
constexpr DWORD MEVT_F_LONG = 0x80000000;
constexpr DWORD MEVT_F_CALLBACK = 0x40000000;
constexpr BYTE MEVT_SHORTMSG = 0x00;
constexpr BYTE MEVT_TEMPO = 0x01;
constexpr BYTE MEVT_NOP = 0x02;
constexpr BYTE MEVT_LONGMSG = 0x80;
constexpr BYTE MEVT_COMMENT = 0x82;
constexpr BYTE MEVT_VERSION = 0x84;
constexpr BYTE MEVT_EVENTTYPE(DWORD e) {
    return BYTE((e >> 24) & 0xFF & ~0x40);
}
constexpr DWORD MEVT_EVENTPARM(DWORD e) {
    return e & 0x00FFFFFF;
}

struct MIDIHDR {
    char* lpData = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBytesRecorded = 0;
    DWORD_PTR dwUser = 0;
    // Flags and the callback offset are written by the render while the owner's
    // threads read them, hence atomic.
    std::atomic<DWORD> dwFlags{0};
    MIDIHDR* lpNext = nullptr;
    DWORD_PTR reserved = 0;
    std::atomic<DWORD> dwOffset{0};  // offset of the event whose callback was posted last
    DWORD_PTR dwReserved[8] = {};
};

// The time division property: dwTimeDiv as in the file header (bit 15 set: SMPTE).
struct MIDIPROPTIMEDIV {
    DWORD cbStruct = sizeof(MIDIPROPTIMEDIV);
    DWORD dwTimeDiv = 0;
};
struct MIDIPROPTEMPO {
    DWORD cbStruct = sizeof(MIDIPROPTEMPO);
    DWORD dwTempo = 0;
};

// Opens a stream on the MIDI mapper, paused, at 96 ticks a quarter and 500000 µs a
// quarter. Without a sink the open starts loading the synthesizer at the output rate
// (MidiOutPrepareSynth) and returns at once; MIDIERR_NODEVICE when no sound font
// exists (the error text says so).
MMRESULT midiStreamOpen(HMIDISTRM* phStream, UINT* puDeviceID, DWORD cMidi, DWORD_PTR dwCallback,
                        DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT midiStreamClose(HMIDISTRM hStream);
// Only MIDIPROP_TIMEDIV and MIDIPROP_TEMPO; a division of 0 (or 0 ticks a frame) is
// refused with MMSYSERR_INVALPARAM and the old one kept.
MMRESULT midiStreamProperty(HMIDISTRM hStream, BYTE* lppropdata, DWORD dwProperty);
MMRESULT midiStreamOut(HMIDISTRM hStream, MIDIHDR* pmh, UINT cbmh);
MMRESULT midiStreamRestart(HMIDISTRM hStream);
// Pause holds the stream's clock and silences its notes.
MMRESULT midiStreamPause(HMIDISTRM hStream);
// Stop pauses, returns every queued buffer marked done, rewinds the clock and
// silences all notes. Reset does the same.
MMRESULT midiStreamStop(HMIDISTRM hStream);
MMRESULT midiOutReset(HMIDIOUT hmo);
MMRESULT midiOutPrepareHeader(HMIDIOUT hmo, MIDIHDR* pmh, UINT cbmh);
MMRESULT midiOutUnprepareHeader(HMIDIOUT hmo, MIDIHDR* pmh, UINT cbmh);
// The text of an error code, cut to the buffer; FALSE for an unknown code.
BOOL mciGetErrorStringA(DWORD mcierr, char* pszText, UINT cchText);

// One message played by a stream, as the sink sees it: short and long messages,
// and tempo changes (for listings; a synthesizer ignores them).
struct MIDISINKEVENT {
    uint64_t nTick;      // the stream's tick count since it was last stopped
    uint64_t nSample;    // output frames rendered before this message
    DWORD dwEvent;       // the stream event word, flags included
    const BYTE* lpLong;  // long message bytes (status first), else null
    DWORD cbLong;
};

// What the streams play into. Render writes (not adds) interleaved stereo frames.
class cMidiSink {
public:
    virtual ~cMidiSink() = default;
    virtual void Event(const MIDISINKEVENT& e) = 0;
    virtual void AllNotesOff() = 0;
    virtual void Render(float* stereo, int nFrames) = 0;
};

// The output behind every stream. The render is called by the audio mixer (or by
// a test or a tool) with a frame count; it plays the streams' events at their exact
// frames and renders the sink between them.
// Installs the sink the streams play into at the given rate (tests, tools); null
// goes back to the synthesizer made at the next open.
void MidiOutSetSink(std::unique_ptr<cMidiSink> sink, int nRate);
// The rate the synthesizer is made at (the audio device sets it when it opens).
void MidiOutSetRate(int nRate);
int MidiOutRate();
// Starts loading the synthesizer on a thread of its own unless there is a sink or a
// load under way; false when no sound font exists. Until the load has ended the
// streams hold their clocks: what they are asked to play starts when it can be heard,
// and a stop meanwhile leaves nothing to play.
bool MidiOutPrepareSynth();
// Waits for a load under way (tests, tools); true when there is a sink.
bool MidiOutWaitForSynth();
// Gives up a load under way and waits for its thread (shut-down, before the globals go).
void MidiOutCancelSynthLoad();
// Where the line naming the sound font loaded (or saying that none loads) goes, from
// the loading thread.
void MidiOutSetNoticeHandler(void (*notice)(const char* line));
// Renders nFrames interleaved stereo frames into out (zeros without a sink).
void MidiOutRender(float* out, int nFrames);
// Frames rendered since the sink was installed.
uint64_t MidiOutFramesRendered();
// Number of buffers queued on all open streams (tests wait on it).
int MidiOutQueuedBuffers();
