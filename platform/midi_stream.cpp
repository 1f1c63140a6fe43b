// platform/midi_stream.cpp
// The stream scheduler. Every open stream keeps its queue of buffers and the frames
// left until its next event; the render plays the events that are due, renders the
// sink up to the next one, and so on to the end of the block. One lock guards the
// streams and the sink: the render holds it for a whole block, so a buffer that a
// callback thread queues lands between blocks, never inside one. The synthesizer is
// loaded on a thread of its own; until it is there the streams hold their clocks, so
// a song asked for meanwhile starts from its beginning once it can be heard.
#include "platform/midi_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/message_queue.h"
#include "platform/midi_synth.h"
#include "platform/synth_loader.h"

struct HMIDISTRM__ {
    DWORD dwCallback = 0;
    DWORD fdwOpen = 0;
    DWORD dwTimeDiv = 96;
    DWORD dwTempo = 500000;
    std::deque<MIDIHDR*> queue;
    bool bPlaying = false;
    // The next event: at nOffset of the front buffer, due after nWait frames.
    bool bHasEvent = false;
    DWORD nOffset = 0;
    DWORD nDelta = 0;
    uint64_t nWait = 0;
    uint64_t nRemainder = 0;  // the frame fraction carried between events, in 1/den frames
    uint64_t nTick = 0;
};

namespace {

struct cMidiOut {
    std::mutex mutex;
    std::vector<std::unique_ptr<HMIDISTRM__>> streams;
    std::unique_ptr<cMidiSink> sink;
    bool bInstalled = false;  // a sink given by MidiOutSetSink: never replaced by the synthesizer
    int nRate = 44100;
    uint64_t nFrames = 0;
    cSynthLoader loader;
    std::atomic<cSynthLoader::NoticeProc> lpNotice{nullptr};
};

cMidiOut& Out() {
    // Never destroyed: players held by globals may still close streams at exit.
    static cMidiOut* s_Out = new cMidiOut;
    return *s_Out;
}

// The load's thread ends before the program's globals go, whatever way it exits.
struct cLoadEndsAtExit {
    ~cLoadEndsAtExit() { MidiOutCancelSynthLoad(); }
} s_LoadEndsAtExit;

// Caller holds the lock. A load that has ended gives its synthesizer to the streams.
void TakeLoadedSynth(cMidiOut& out) {
    if (!out.sink && out.loader.HasEnded()) out.sink = out.loader.Take();
}

// Caller holds the lock: the synthesizer is there or being loaded; false when no
// sound font exists.
bool PrepareSynth(cMidiOut& out) {
    TakeLoadedSynth(out);
    if (out.sink || out.loader.IsPending()) return true;
    return out.loader.Start(out.nRate, out.lpNotice.load());
}

// Caller holds the lock.
HMIDISTRM__* Find(HMIDISTRM h) {
    for (auto& s : Out().streams)
        if (s.get() == h) return s.get();
    return nullptr;
}

DWORD ReadDword(const char* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

// Frames per tick as num / den at the stream's division, tempo and the output rate.
void TickRatio(const HMIDISTRM__* s, int nRate, unsigned __int128* num, unsigned __int128* den) {
    if (s->dwTimeDiv & 0x8000) {
        int fps = -static_cast<int8_t>(s->dwTimeDiv >> 8);
        uint32_t tpf = s->dwTimeDiv & 0xFF;
        if (fps == 29) {  // 29.97 frames a second
            *num = static_cast<unsigned __int128>(nRate) * 1001;
            *den = static_cast<unsigned __int128>(30000) * tpf;
        } else {
            *num = static_cast<unsigned>(nRate);
            *den = static_cast<unsigned __int128>(fps) * tpf;
        }
    } else {
        *num = static_cast<unsigned __int128>(s->dwTempo) * static_cast<unsigned>(nRate);
        *den = static_cast<unsigned __int128>(s->dwTimeDiv) * 1000000u;
    }
}

void FinishFrontBuffer(HMIDISTRM__* s) {
    MIDIHDR* h = s->queue.front();
    s->queue.pop_front();
    h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    s->nOffset = 0;
}

// Finds the next event and the frames until it; a starved stream holds its clock.
void LoadNext(HMIDISTRM__* s, int nRate) {
    s->bHasEvent = false;
    while (!s->queue.empty()) {
        MIDIHDR* h = s->queue.front();
        if (s->nOffset + 12 > h->dwBytesRecorded || s->nOffset + 12 > h->dwBufferLength) {
            FinishFrontBuffer(s);
            continue;
        }
        s->nDelta = ReadDword(h->lpData + s->nOffset);
        unsigned __int128 num, den;
        TickRatio(s, nRate, &num, &den);
        unsigned __int128 total = s->nRemainder + num * s->nDelta;
        s->nWait = static_cast<uint64_t>(total / den);
        s->nRemainder = static_cast<uint64_t>(total % den);
        s->bHasEvent = true;
        return;
    }
}

void Dispatch(HMIDISTRM__* s, cMidiOut& out) {
    MIDIHDR* h = s->queue.front();
    DWORD offset = s->nOffset;
    DWORD event = ReadDword(h->lpData + offset + 8);
    DWORD size = 12;
    DWORD limit = std::min(h->dwBytesRecorded, h->dwBufferLength);
    s->nTick += s->nDelta;
    BYTE type = MEVT_EVENTTYPE(event);
    if (event & MEVT_F_LONG) {
        DWORD length = MEVT_EVENTPARM(event);
        DWORD padded = (length + 3) & ~3u;
        if (padded > limit - offset - 12) {  // a damaged buffer: drop what is left of it
            FinishFrontBuffer(s);
            LoadNext(s, out.nRate);
            return;
        }
        size += padded;
        if (type == MEVT_LONGMSG && out.sink && length > 0)
            out.sink->Event(
                {s->nTick, out.nFrames, event, reinterpret_cast<BYTE*>(h->lpData + offset + 12), length});
    } else if (type == MEVT_TEMPO) {
        s->dwTempo = std::max<DWORD>(MEVT_EVENTPARM(event), 1);
        if (out.sink) out.sink->Event({s->nTick, out.nFrames, event, nullptr, 0});
    } else if (type == MEVT_SHORTMSG && out.sink) {
        out.sink->Event({s->nTick, out.nFrames, event, nullptr, 0});
    }
    s->nOffset += size;
    // The buffer is returned before its last event's callback is posted, so the
    // refill that the callback starts finds it free.
    if (s->nOffset + 12 > limit) FinishFrontBuffer(s);
    if ((event & MEVT_F_CALLBACK) && (s->fdwOpen & CALLBACK_THREAD)) {
        h->dwOffset = offset;
        PostThreadMessageA(s->dwCallback, MM_MOM_POSITIONCB, reinterpret_cast<WPARAM>(s),
                           reinterpret_cast<LPARAM>(h));
    }
    LoadNext(s, out.nRate);
}

void ReturnAllBuffers(HMIDISTRM__* s) {
    for (MIDIHDR* h : s->queue) h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    s->queue.clear();
    s->bHasEvent = false;
    s->nOffset = 0;
    s->nRemainder = 0;
    s->nTick = 0;
}

// Pause and stop: the clock held and every note silenced; a stop also returns the
// buffers and rewinds.
MMRESULT HaltStream(HMIDISTRM hStream, bool bRewind) {
    cMidiOut& out = Out();
    std::lock_guard<std::mutex> lock(out.mutex);
    HMIDISTRM__* s = Find(hStream);
    if (!s) return MMSYSERR_INVALHANDLE;
    s->bPlaying = false;
    if (bRewind) ReturnAllBuffers(s);
    if (out.sink) out.sink->AllNotesOff();
    return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT midiStreamOpen(HMIDISTRM* phStream, UINT* puDeviceID, DWORD cMidi, DWORD_PTR dwCallback,
                        DWORD_PTR dwInstance, DWORD fdwOpen) {
    if (!phStream) return MMSYSERR_INVALPARAM;
    *phStream = nullptr;
    if (cMidi != 1) return MMSYSERR_INVALPARAM;
    if (puDeviceID && *puDeviceID != MIDI_MAPPER && *puDeviceID != 0) return MMSYSERR_BADDEVICEID;
    cMidiOut& out = Out();
    std::lock_guard<std::mutex> lock(out.mutex);
    if (!PrepareSynth(out)) return MIDIERR_NODEVICE;
    auto s = std::make_unique<HMIDISTRM__>();
    s->dwCallback = static_cast<DWORD>(dwCallback);
    s->fdwOpen = fdwOpen;
    *phStream = s.get();
    out.streams.push_back(std::move(s));
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM hStream) {
    cMidiOut& out = Out();
    std::lock_guard<std::mutex> lock(out.mutex);
    HMIDISTRM__* s = Find(hStream);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!s->queue.empty()) return MIDIERR_STILLPLAYING;
    if (out.sink) out.sink->AllNotesOff();
    std::erase_if(out.streams, [s](const auto& p) { return p.get() == s; });
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM hStream, BYTE* lppropdata, DWORD dwProperty) {
    std::lock_guard<std::mutex> lock(Out().mutex);
    HMIDISTRM__* s = Find(hStream);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!lppropdata) return MMSYSERR_INVALPARAM;
    bool bSet = dwProperty & MIDIPROP_SET;
    if (bSet == bool(dwProperty & MIDIPROP_GET)) return MMSYSERR_INVALFLAG;
    if (dwProperty & MIDIPROP_TIMEDIV) {
        auto* p = reinterpret_cast<MIDIPROPTIMEDIV*>(lppropdata);
        if (!bSet) {
            p->dwTimeDiv = s->dwTimeDiv;
            return MMSYSERR_NOERROR;
        }
        DWORD div = p->dwTimeDiv & 0xFFFF;
        bool bZero = (div & 0x8000) ? ((div & 0xFF) == 0 || (div >> 8) == 0x80) : div == 0;
        if (bZero) return MMSYSERR_INVALPARAM;
        s->dwTimeDiv = div;
        s->nRemainder = 0;
        return MMSYSERR_NOERROR;
    }
    if (dwProperty & MIDIPROP_TEMPO) {
        auto* p = reinterpret_cast<MIDIPROPTEMPO*>(lppropdata);
        if (!bSet)
            p->dwTempo = s->dwTempo;
        else
            s->dwTempo = std::max<DWORD>(p->dwTempo, 1);
        return MMSYSERR_NOERROR;
    }
    return MMSYSERR_INVALPARAM;
}

MMRESULT midiStreamOut(HMIDISTRM hStream, MIDIHDR* pmh, UINT cbmh) {
    cMidiOut& out = Out();
    std::lock_guard<std::mutex> lock(out.mutex);
    HMIDISTRM__* s = Find(hStream);
    if (!s) return MMSYSERR_INVALHANDLE;
    if (!pmh || cbmh < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
    if (!(pmh->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
    if (pmh->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    pmh->dwFlags = (pmh->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE | MHDR_ISSTRM;
    s->queue.push_back(pmh);
    if (!s->bHasEvent) LoadNext(s, out.nRate);
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamRestart(HMIDISTRM hStream) {
    std::lock_guard<std::mutex> lock(Out().mutex);
    HMIDISTRM__* s = Find(hStream);
    if (!s) return MMSYSERR_INVALHANDLE;
    s->bPlaying = true;
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamPause(HMIDISTRM hStream) {
    return HaltStream(hStream, false);
}

MMRESULT midiStreamStop(HMIDISTRM hStream) {
    return HaltStream(hStream, true);
}

MMRESULT midiOutReset(HMIDIOUT hmo) {
    return midiStreamStop(hmo);
}

MMRESULT midiOutPrepareHeader(HMIDIOUT hmo, MIDIHDR* pmh, UINT cbmh) {
    std::lock_guard<std::mutex> lock(Out().mutex);
    if (!Find(hmo)) return MMSYSERR_INVALHANDLE;
    if (!pmh || cbmh < sizeof(MIDIHDR) || !pmh->lpData) return MMSYSERR_INVALPARAM;
    pmh->dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT hmo, MIDIHDR* pmh, UINT cbmh) {
    std::lock_guard<std::mutex> lock(Out().mutex);
    if (!Find(hmo)) return MMSYSERR_INVALHANDLE;
    if (!pmh || cbmh < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
    if (pmh->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    pmh->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

BOOL mciGetErrorStringA(DWORD mcierr, char* pszText, UINT cchText) {
    const char* text = nullptr;
    switch (mcierr) {
        case MMSYSERR_NOERROR:
            text = "The operation completed successfully.";
            break;
        case MMSYSERR_ERROR:
            text = "Unspecified error.";
            break;
        case MMSYSERR_BADDEVICEID:
            text = "The device identifier is out of range.";
            break;
        case MMSYSERR_INVALHANDLE:
            text = "The handle is not valid.";
            break;
        case MMSYSERR_NOMEM:
            text = "There is not enough memory.";
            break;
        case MMSYSERR_INVALFLAG:
            text = "An invalid flag was passed.";
            break;
        case MMSYSERR_INVALPARAM:
            text = "An invalid parameter was passed.";
            break;
        case MIDIERR_UNPREPARED:
            text = "The header was not prepared.";
            break;
        case MIDIERR_STILLPLAYING:
            text = "The buffer is still in the queue.";
            break;
        case MIDIERR_NODEVICE:
            text =
                "No General MIDI sound font was found (PLAYER_SOUNDFONT, /usr/share/sounds/sf2, "
                "/usr/share/sounds/sf3, /usr/share/soundfonts); MIDI music is silent.";
            break;
        default:
            break;
    }
    if (!pszText || cchText == 0) return text != nullptr;
    std::snprintf(pszText, cchText, "%s", text ? text : "Unknown error.");
    return text != nullptr;
}

void MidiOutSetSink(std::unique_ptr<cMidiSink> sink, int nRate) {
    cMidiOut& out = Out();
    std::lock_guard<std::mutex> lock(out.mutex);
    out.loader.Cancel();
    out.sink = std::move(sink);
    out.bInstalled = out.sink != nullptr;
    if (nRate > 0) out.nRate = nRate;
    out.nFrames = 0;
}

void MidiOutSetRate(int nRate) {
    cMidiOut& out = Out();
    std::lock_guard<std::mutex> lock(out.mutex);
    if (nRate > 0 && nRate != out.nRate && !out.bInstalled) {
        // The synthesizer is made again at the new rate: at once when one was there or
        // on its way, else by the next open.
        const bool bWanted = out.sink || out.loader.IsPending();
        out.loader.Cancel();
        out.sink.reset();
        out.nRate = nRate;
        if (bWanted) out.loader.Start(nRate, out.lpNotice.load());
    }
}

bool MidiOutPrepareSynth() {
    cMidiOut& out = Out();
    std::lock_guard<std::mutex> lock(out.mutex);
    return PrepareSynth(out);
}

bool MidiOutWaitForSynth() {
    cMidiOut& out = Out();
    out.loader.Wait();
    std::lock_guard<std::mutex> lock(out.mutex);
    TakeLoadedSynth(out);
    return out.sink != nullptr;
}

void MidiOutCancelSynthLoad() {
    cMidiOut& out = Out();
    std::lock_guard<std::mutex> lock(out.mutex);
    out.loader.Cancel();
}

void MidiOutSetNoticeHandler(void (*notice)(const char* line)) {
    Out().lpNotice = notice;
}

int MidiOutRate() {
    std::lock_guard<std::mutex> lock(Out().mutex);
    return Out().nRate;
}

void MidiOutRender(float* stereo, int nFrames) {
    cMidiOut& out = Out();
    std::lock_guard<std::mutex> lock(out.mutex);
    TakeLoadedSynth(out);
    if (!out.sink) {
        std::fill(stereo, stereo + 2 * std::max(nFrames, 0), 0.0f);
        return;
    }
    int done = 0;
    while (done < nFrames) {
        uint64_t step = static_cast<uint64_t>(nFrames - done);
        for (auto& p : out.streams) {
            HMIDISTRM__* s = p.get();
            if (!s->bPlaying) continue;
            while (s->bHasEvent && s->nWait == 0) Dispatch(s, out);
            if (s->bHasEvent) step = std::min(step, s->nWait);
        }
        out.sink->Render(stereo + 2 * done, static_cast<int>(step));
        for (auto& p : out.streams)
            if (p->bPlaying && p->bHasEvent) p->nWait -= step;
        done += static_cast<int>(step);
        out.nFrames += step;
    }
}

uint64_t MidiOutFramesRendered() {
    std::lock_guard<std::mutex> lock(Out().mutex);
    return Out().nFrames;
}

int MidiOutQueuedBuffers() {
    std::lock_guard<std::mutex> lock(Out().mutex);
    int n = 0;
    for (auto& s : Out().streams) n += static_cast<int>(s->queue.size());
    return n;
}

