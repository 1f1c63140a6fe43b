// shell/midi_player.cpp
// The player's state is shared by the window thread and its callback thread, so
// every entry takes the player's lock. The callback thread ends when the player
// closes: the stream is stopped first (no more callbacks), then the thread is asked
// to quit and joined, and only then is anything freed.
#include "shell/midi_player.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "shell/checked_access.h"
#include "shell/path_util.h"
#include "shell/report_log.h"

namespace {

// The bytes FF 2F 00 packed lowest byte first. They fill only the low 24 bits of an event word,
// which leaves the top byte free for the callback flag.
constexpr DWORD kEndOfTrackWord = 0x002FFF;

void WriteDword(char* p, DWORD v) {
    std::memcpy(p, &v, 4);
}
DWORD ReadDword(const char* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

// The line of the synthesizer's load, written from the loading thread.
void LogMidiNotice(const char* line) {
    ReportLogEc("%s", line);
}

}  // namespace

void PrepareMidiSynth() {
    MidiOutSetNoticeHandler(LogMidiNotice);
    MidiOutPrepareSynth();
}

// A player without an image opens neither thread nor stream; Play, Stop and Close test the image
// again and return at once.
cMidiPlayer::cMidiPlayer(const char* name) : cMidiFile(name) {
    if (m_lpImage) Open();
}

cMidiPlayer::~cMidiPlayer() {
    Close();
}

std::string cMidiPlayer::ErrorText(MMRESULT code) {
    char text[512];
    mciGetErrorStringA(code, text, sizeof text);
    return text;
}

// Only logs: the caller carries on after a failure unless it tests the result itself, as Open
// does.
void cMidiPlayer::Check(MMRESULT r, const char* what) {
    if (r != MMSYSERR_NOERROR) ReportLogEc("Midi %s %s %s", m_strName.c_str(), what, ErrorText(r).c_str());
}

int32_t cMidiPlayer::State() const {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_nState;
}

// Counts the buffers the stream still holds. With both queued nothing is due; with none queued the
// end's stop or restart is still to come. With one of two queued a refill is due only if the song
// loops or image bytes are left, otherwise the last buffer is just playing out.
bool cMidiPlayer::IsRefillPending() const {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_hStream || m_nState != 1 || m_bClosing) return false;
    int queued = 0;
    for (int i = 0; i < m_nBuffers; ++i)
        if (m_lpHeaders[i].dwFlags & MHDR_INQUEUE) ++queued;
    if (queued == 0) return true;
    return queued < m_nBuffers && (m_bLoop || static_cast<DWORD>(m_nPos) < ImageEnd());
}

int32_t cMidiPlayer::Position() const {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_nPos;
}

DWORD cMidiPlayer::ImageEnd() const {
    return m_lpImage ? static_cast<DWORD>(m_lpImage->size()) : 0;
}

// The order matters: the headers exist before the thread that reads them, and the thread runs
// before the stream is opened with its id. The first buffer is queued while still stopped, so Play
// finds music ready.
void cMidiPlayer::Open() {
    m_nNextBuffer = 0;
    m_nBuffers = 2;
    m_nBufferSize = kBufferSize;
    m_lpHeaders = std::make_unique<MIDIHDR[]>(m_nBuffers);
    m_vData.assign(m_nBuffers, std::vector<char>(m_nBufferSize));
    m_vLoopsAfter.assign(m_nBuffers, false);
    for (int i = 0; i < m_nBuffers; ++i) {
        m_lpHeaders[i].lpData = m_vData[i].data();
        m_lpHeaders[i].dwBufferLength = m_nBufferSize;
        // The buffer's index, by which OnPositionCallback finds its entry in m_vLoopsAfter.
        m_lpHeaders[i].dwUser = i;
    }
    // Posting fails until the new thread has a message queue, which its first PeekMessageA
    // creates. Waiting for one post to succeed ensures that the stream's callbacks can be
    // delivered; the thread ignores the WM_APP message itself.
    if (m_Thread.Start(&cMidiPlayer::CallbackThread, this)) {
        while (!PostThreadMessageA(m_Thread.ThreadId(), WM_APP, 0, 0)) Sleep(1);
    }
    UINT device = MIDI_MAPPER;
    MidiOutSetNoticeHandler(LogMidiNotice);
    MMRESULT r = midiStreamOpen(&m_hStream, &device, 1, m_Thread.ThreadId(), 0, CALLBACK_THREAD);
    Check(r, "Open");
    if (r != MMSYSERR_NOERROR) {
        m_hStream = nullptr;
    } else {
        MIDIPROPTIMEDIV div;
        // The division is stored high byte first at offsets 12 and 13: 01 E0 gives 256 + 224 =
        // 480.
        div.dwTimeDiv = (DWORD((*m_lpImage)[12]) << 8) | (*m_lpImage)[13];
        Check(midiStreamProperty(m_hStream, reinterpret_cast<BYTE*>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV),
              "Property");
    }
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_nPos = kMidiImageHeaderSize;
    m_nState = 0;
    QueueBuffer();
}

// The buffers form a ring. This fills the next one, hands it to the stream and steps on; a buffer
// the stream still holds is left alone, so a call too many does no harm.
void cMidiPlayer::QueueBuffer() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_hStream || m_bClosing) return;
    MIDIHDR* h = &m_lpHeaders[m_nNextBuffer];
    if (h->dwFlags & MHDR_INQUEUE) return;
    if (static_cast<DWORD>(m_nPos) >= ImageEnd()) {
        // The buffer before this one ends with the end-of-track. A looping song goes on
        // from its start right behind it, so the stream plays the loop without a break.
        if (!m_bLoop) return;
        // The buffer before this one in the ring: for index 0 of two it is (0 + 2 - 1) % 2 = 1.
        m_vLoopsAfter[(m_nNextBuffer + m_nBuffers - 1) % m_nBuffers] = true;
        m_nPos = kMidiImageHeaderSize;
    }
    // Drops the mark of the buffer's previous contents, which would otherwise make its next
    // end-of-track look already followed by the song's start.
    m_vLoopsAfter[m_nNextBuffer] = false;
    m_nPos += FillBuffer(h);
    // Prepared on every round, after the fill, because FillBuffer clears dwFlags and with it the
    // prepared mark.
    Check(midiOutPrepareHeader(m_hStream, h, sizeof(MIDIHDR)), "Prepare");
    Check(midiStreamOut(m_hStream, h, sizeof(MIDIHDR)), "Out");
    m_nNextBuffer = (m_nNextBuffer + 1) % m_nBuffers;
}

// An event is three DWORDs: delta, a stream id of 0 and the event word. A buffer of 24000 bytes
// holds exactly 2000 of them.
int cMidiPlayer::PutShort(DWORD delta, DWORD word) {
    if (m_nFillOffset + 12 > m_lpFill->dwBufferLength) return 0;
    char* p = m_lpFill->lpData + m_nFillOffset;
    WriteDword(p, delta);
    WriteDword(p + 4, 0);
    WriteDword(p + 8, word);
    m_nLastEvent = m_nFillOffset;
    m_nFillOffset += 12;
    return 1;
}

int cMidiPlayer::PutSysex(DWORD delta, uint8_t status, const uint8_t* data, uint32_t length) {
    // The status byte counts as data, and the sum is rounded up to a multiple of 4. A length of 5
    // gives 6 bytes padded to 8; the event word carries the unpadded 6, and the padding is zero
    // from FillBuffer's memset.
    uint64_t padded = (uint64_t(length) + 1 + 3) & ~uint64_t(3);
    if (m_nFillOffset + 12 + padded > m_lpFill->dwBufferLength) return 0;
    char* p = m_lpFill->lpData + m_nFillOffset;
    WriteDword(p, delta);
    WriteDword(p + 4, 0);
    WriteDword(p + 8, MEVT_F_LONG | (length + 1));
    p[12] = static_cast<char>(status);
    std::memcpy(p + 13, data, length);
    m_nLastEvent = m_nFillOffset;
    m_nFillOffset += static_cast<DWORD>(12 + padded);
    return 1;
}

int cMidiPlayer::PutMeta(DWORD delta, const uint8_t* meta) {
    // meta: the type byte, then the length field. Only a tempo is sent.
    if (meta[0] != 0x51 || meta[1] != 3) return -1;
    // The three tempo bytes are stored high byte first below the event type: 07 A1 20 becomes
    // 0x07A120, 500000 microseconds per quarter note.
    return PutShort(delta,
                    (DWORD(MEVT_TEMPO) << 24) | (DWORD(meta[2]) << 16) | (DWORD(meta[3]) << 8) | meta[4]);
}

int cMidiPlayer::PutEndOfTrack(DWORD delta) {
    return PutShort(delta, MEVT_F_CALLBACK | kEndOfTrackWord);
}

// Translates image events from m_nPos on until the buffer is full or the end-of-track is written.
// m_nPos is not moved here: the caller adds the returned count.
DWORD cMidiPlayer::FillBuffer(MIDIHDR* h) {
    m_lpFill = h;
    std::memset(h->lpData, 0, h->dwBufferLength);
    m_nFillOffset = 0;
    m_nLastEvent = -1;
    const uint8_t* image = m_lpImage->data();
    const DWORD end = ImageEnd();
    // consumed also runs over skipped events; consumedAtLast stands behind the last event really
    // written, the point to return to when the buffer is full.
    DWORD consumed = 0, consumedAtLast = 0;
    uint64_t carried = 0;  // delta times of meta events that are not sent
    bool bFull = false;
    while (m_nPos + consumed < end) {
        const uint8_t* p = image + m_nPos + consumed;
        const DWORD avail = end - (m_nPos + consumed);
        uint32_t delta;
        int n = ReadVlq(p, &delta, avail);
        if (n == 0 || DWORD(n) >= avail) break;
        // A skipped event's time passes to the next one sent: a text event at delta 10 and a note
        // at delta 5 give a note with delta 15.
        uint64_t sum = carried + delta;
        DWORD fullDelta = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(sum);
        const uint8_t status = p[n];
        const uint8_t* q = p + n + 1;
        const DWORD left = avail - n - 1;  // bytes after the status
        uint64_t total;
        int put;
        if (status == 0xF0 || status == 0xF7) {
            uint32_t length;
            int m = ReadVlq(q, &length, left);
            if (m == 0 || uint64_t(m) + length > left) break;
            total = uint64_t(n) + 1 + m + length;
            // The same rounding as in PutSysex. With 24000 bytes the longest that fits has length
            // 23987: 12 + 23988 = 24000.
            if (12 + ((uint64_t(length) + 4) & ~uint64_t(3)) > h->dwBufferLength) {
                // Larger than a whole buffer: it could never be sent and would stall the song.
                if (!m_bSysexSkipLogged)
                    ReportLogEc("Midi %s Sysex %u bytes skipped", m_strName.c_str(), length + 1);
                m_bSysexSkipLogged = true;
                carried = sum;
                consumed += static_cast<DWORD>(total);
                continue;
            }
            put = PutSysex(fullDelta, status, q + m, length);
        } else if (status == 0xFF) {
            if (left < 2) break;
            if (q[0] == 0x2F) {
                if (!PutEndOfTrack(fullDelta)) {
                    bFull = true;
                    break;
                }
                // The delta's bytes plus FF 2F 00. Since this is the image's last event, m_nPos
                // then reaches ImageEnd, which QueueBuffer takes as the end of the song.
                consumed += n + 3;
                consumedAtLast = consumed;
                break;
            }
            uint32_t length;
            int m = ReadVlq(q + 1, &length, left - 1);
            if (m == 0 || 1 + uint64_t(m) + length > left) break;
            total = uint64_t(n) + 2 + m + length;
            // PutMeta reads q[0] to q[4] and takes q[1] as the whole length, so it is called only
            // with a one-byte length field and five bytes left.
            put = (m == 1 && left >= 5) ? PutMeta(fullDelta, q) : -1;
            if (put < 0) {
                carried = sum;
                consumed += static_cast<DWORD>(total);
                continue;
            }
        } else {
            // Program change (C0) and channel pressure (D0) have one data byte, the others two.
            // The word is packed status first: 90 3C 64 becomes 0x00643C90.
            DWORD bytes = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
            if (bytes > left) break;
            DWORD word = status | (DWORD(q[0]) << 8);
            if (bytes == 2) word |= DWORD(q[1]) << 16;
            total = n + 1 + bytes;
            put = PutShort(fullDelta, word);
        }
        if (put == 0) {
            bFull = true;
            break;
        }
        consumed += static_cast<DWORD>(total);
        consumedAtLast = consumed;
        carried = 0;
    }
    if (bFull) {
        // The event that did not fit, and the unsent meta events before it, are read
        // again for the next buffer.
        consumed = consumedAtLast;
    }
    if (m_nLastEvent >= 0) {
        char* last = h->lpData + m_nLastEvent + 8;
        // Reaching the last event is what brings the callback, and with it the next refill;
        // without the flag the stream would run dry.
        WriteDword(last, ReadDword(last) | MEVT_F_CALLBACK);
    }
    h->dwFlags = 0;
    h->reserved = 0;
    h->dwBytesRecorded = m_nFillOffset;
    m_lpFill = nullptr;
    return consumed;
}

// From stopped, one buffer is already queued and the second is added here. A paused song still has
// its buffers in the stream, so the restart is enough. While playing, only the loop setting
// changes.
void cMidiPlayer::Play(int bLoop) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_lpImage || m_bClosing) return;
    m_bLoop = bLoop;
    if (m_nState == 1) return;
    if (m_hStream) Check(midiStreamRestart(m_hStream), "Restart");
    int32_t old = m_nState;
    m_nState = 1;
    if (old == 2) return;
    QueueBuffer();
}

void cMidiPlayer::Stop(int bPause) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_lpImage || m_bClosing) return;
    if (bPause) {
        if (m_nState == 1) {
            if (m_hStream) Check(midiStreamPause(m_hStream), "Pause");
            m_nState = 2;
        }
        return;
    }
    // The stream must give its buffers back first, as QueueBuffer refuses one still in the queue.
    // m_nNextBuffer is not reset: either buffer can hold the song's start.
    if (m_hStream) Check(midiStreamStop(m_hStream), "Stop");
    m_nState = 0;
    m_nPos = kMidiImageHeaderSize;
    m_vLoopsAfter.assign(m_nBuffers, false);
    QueueBuffer();
}

unsigned cMidiPlayer::CallbackThread(void* arg) {
    auto* player = static_cast<cMidiPlayer*>(arg);
    for (;;) {
        MSG msg;
        while (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) WaitMessage();
        if (msg.message == WM_QUIT) return 0;
        if (msg.message == MM_MOM_POSITIONCB)
            player->OnPositionCallback(reinterpret_cast<MIDIHDR*>(msg.lParam));
    }
}

void cMidiPlayer::OnPositionCallback(MIDIHDR* h) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // A header that is queued again was refilled after this callback was posted (a
    // stop or a restart came between): the event it pointed at is gone.
    if (m_bClosing || !h || (h->dwFlags & MHDR_INQUEUE)) return;
    // dwOffset is the byte offset of the event that fired; its event word lies 8 bytes further on.
    DWORD event = ReadDword(h->lpData + h->dwOffset + 8);
    if ((event & 0x00FFFFFF) == kEndOfTrackWord) {
        // Stopped since: already rewound. Paused since: rewound, and no restart behind
        // the caller's back.
        if (m_nState == 0) return;
        bool bRestart = m_nState == 1 && m_bLoop;
        if (bRestart && m_vLoopsAfter[h->dwUser]) {
            // The next pass is already playing: only the buffer that ended is refilled.
            QueueBuffer();
            return;
        }
        Stop(0);
        // Reached when looping was switched on after the last refill had found the song's end:
        // nothing is queued behind it, so the song is rewound and started again.
        if (bRestart) Play(1);
    } else {
        QueueBuffer();
    }
}

void cMidiPlayer::Close() {
    if (!m_lpImage) return;
    {
        // Held for this block only: the callback thread takes the same lock, so joining it with
        // the lock held could wait forever.
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_bClosing) return;
        m_bClosing = true;
        if (m_hStream) Check(midiOutReset(m_hStream), "Reset");
    }
    // No callback is posted after the reset; the ones pending are ignored.
    m_Thread.RequestQuit();
    m_Thread.Join();
    if (m_hStream) {
        // After the join no other thread uses the headers, so no lock is needed. They are
        // unprepared before their memory is freed below.
        for (int i = 0; i < m_nBuffers; ++i)
            Check(midiOutUnprepareHeader(m_hStream, &m_lpHeaders[i], sizeof(MIDIHDR)), "Unprepare");
        Check(midiStreamClose(m_hStream), "Close");
        m_hStream = nullptr;
    }
    m_lpHeaders.reset();
    m_vData.clear();
}

int cMidiChannels::Play(int nChannel, const char* path, int bLoop) {
    // Pausing is enough as the players are dropped next; a full stop would refill a buffer for
    // nothing. This comes before the path is checked, so a refused file still silences the old
    // song.
    Stop(1);
    for (auto& p : m_vPlayers) p.reset();
    char ext[MAX_PATH] = "";
    if (!path || !PathGetExt(ext, path) || std::strcmp(ext, "mid") != 0) return 0;
    std::unique_ptr<cMidiPlayer>& slot = CheckedAt(m_vPlayers, nChannel);
    slot = std::make_unique<cMidiPlayer>(path);
    if (!slot->Image()) return 0;
    slot->Play(bLoop);
    return 1;
}

void cMidiChannels::Stop(int bPause) {
    for (auto& p : m_vPlayers)
        if (p) p->Stop(bPause);
}
