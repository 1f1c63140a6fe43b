// shell/music.cpp
// The manager sets up its channels and track types before it asks for the Ogg
// side, so a missing Ogg side leaves MIDI music working.
#include "shell/music.h"

#include <cstring>
#include <new>

#include "platform/music_output.h"
#include "shell/checked_access.h"
#include "shell/message_boxes.h"
#include "shell/path_util.h"
#include "shell/report_log.h"

namespace {

// "oggの初期化に失敗！"
const char kOggInitFailed[] = "ogg\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x81\x49";
// "m_Vox.Init失敗！"
const char kVoxInitFailed[] = "m_Vox.Init\x8e\xb8\x94\x73\x81\x49";

// Refuses instead of cutting short, and leaves the slot unchanged: with N = 260 the longest text
// is 259 characters plus the terminator.
template <size_t N>
bool CopyName(char (&slot)[N], const char* text) {
    size_t n = std::strlen(text);
    if (n >= N) return false;
    std::memcpy(slot, text, n + 1);
    return true;
}

bool IsMidiExtension(const char* ext) {
    return std::strcmp(ext, "mid") == 0 || std::strcmp(ext, "MID") == 0;
}

}  // namespace

bool IsMidiTrackName(const char* path) {
    char ext[MAX_PATH] = "";
    return path && PathGetExt(ext, path) && IsMidiExtension(ext);
}

// Release leaves a null array and a zero count, so running it again here after an earlier Release
// does nothing.
cVox::~cVox() {
    Release();
}

int cVox::Init() {
    m_lpCreateVox = GetCreateVox();
    if (!m_lpCreateVox) {
        ErrorBoxF("%s", kOggInitFailed);
        return 0;
    }
    return 1;
}

// Replaces the whole set. A count of zero or less, or a missing factory, leaves an empty set and
// still returns 1; Play then returns 0 for it.
int cVox::Create(int n) {
    if (m_lpPlayers) {
        for (int i = 0; i < m_nCount; ++i)
            if (m_lpPlayers[i]) m_lpPlayers[i]->Destroy();
        delete[] m_lpPlayers;
        m_lpPlayers = nullptr;
    }
    m_nCount = 0;
    m_nCurrent = -1;
    if (n <= 0 || !m_lpCreateVox) return 1;
    // The entries start as null and the count is set before the loop, so a failure halfway leaves
    // a usable array: with n = 3 and a failure at index 1, player 0 exists and Release skips the
    // other two.
    m_lpPlayers = new (std::nothrow) cVoxPlayer*[n]();
    if (!m_lpPlayers) {
        OutOfMemoryBox();
        return 0;
    }
    m_nCount = n;
    for (int i = 0; i < n; ++i) {
        m_lpPlayers[i] = m_lpCreateVox();
        if (!m_lpPlayers[i]) {
            OutOfMemoryBox();
            return 0;
        }
    }
    return 1;
}

// An empty path returns before Stop and leaves the current song playing; any later refusal has
// already stopped it.
int cVox::Play(int nChannel, const char* path, int bLoop) {
    if (!path || !path[0]) return 0;
    Stop();
    if (m_nCount == 0) return 0;  // no Ogg side: the caller falls back to MIDI
    if (nChannel < 0 || nChannel >= m_nCount || !m_lpPlayers[nChannel]) {
        ReportBadVectorIndex(nChannel, static_cast<size_t>(m_nCount), sizeof(cVoxPlayer*));
        return 0;
    }
    cVoxPlayer* player = m_lpPlayers[nChannel];
    player->Reset();
    if (!player->Load(path)) {
        // Logged as the MIDI players log theirs; the caller may still fall back to MIDI.
        const char* why = player->LoadError();
        ReportLogEc("Ogg %s %s", path, why ? why : "cannot be played");
        m_nCurrent = -1;
        return 0;
    }
    player->SetLoop(bLoop ? kVoxLoopForever : 0);
    player->Play();
    m_nCurrent = nChannel;
    return 1;
}

void cVox::Stop() {
    if (m_nCurrent != -1) {
        if (m_nCurrent < m_nCount && m_lpPlayers[m_nCurrent]) m_lpPlayers[m_nCurrent]->Stop();
        m_nCurrent = -1;
    }
}

void cVox::Release() {
    if (m_lpPlayers) {
        for (int i = 0; i < m_nCount; ++i) {
            if (m_lpPlayers[i]) m_lpPlayers[i]->Destroy();
            m_lpPlayers[i] = nullptr;
        }
        delete[] m_lpPlayers;
        m_lpPlayers = nullptr;
    }
    m_nCount = 0;
    m_nCurrent = -1;
}

int cMusic::Init(int nChannels, char (*oggNames)[kOggNameSize], char (*midiNames)[kMidiNameSize],
                 int nTracks) {
    m_bInit = 1;
    MusicOutputJoin();  // without a device the music is silent, nothing else changes
    m_Midi.m_vPlayers.clear();
    // The tables stay the caller's and are written through by SetTrack, so they must outlive their
    // use here.
    m_lpOggNames = oggNames;
    m_lpMidiNames = midiNames;
    m_vTrackType.assign(static_cast<size_t>(std::max(nTracks, 0)), 0);
    // Negative counts become 0 first, as the cast to size_t would turn them into huge sizes.
    m_Midi.m_vPlayers.resize(static_cast<size_t>(std::max(nChannels, 0)));
    m_vPlayerKind.assign(static_cast<size_t>(std::max(nChannels, 0)), 0);
    if (!m_Vox.Init()) {
        EcLog("%s", kVoxInitFailed);
        return 0;
    }
    Resize(nChannels);
    return 1;
}

// MIDI players on channels that remain are kept, while the Ogg players are all destroyed and made
// anew, which ends a playing Ogg song.
int cMusic::Resize(int nChannels) {
    if (!m_bInit) return 1;
    size_t n = static_cast<size_t>(std::max(nChannels, 0));
    m_Midi.m_vPlayers.resize(n);
    m_Vox.Create(nChannels);
    m_vPlayerKind.assign(n, 0);
    return 1;
}

// A bad index is reported and replaced by track 0: with 5 tracks, 7 becomes 0. Callers must test
// for -1, which comes back only from an empty table.
int cMusic::CheckedTrack(int nTrack) {
    if (nTrack >= 0 && static_cast<size_t>(nTrack) < m_vTrackType.size()) return nTrack;
    ReportBadVectorIndex(nTrack, m_vTrackType.size(), sizeof(int32_t));
    return m_vTrackType.empty() ? -1 : 0;
}

int cMusic::SetTrack(int nTrack, const char* path) {
    if (!m_bInit) return 1;
    int t = CheckedTrack(nTrack);
    if (t < 0 || !path) return 0;
    char(&ogg)[kOggNameSize] = m_lpOggNames[t];
    char(&midi)[kMidiNameSize] = m_lpMidiNames[t];
    // A name longer than its slot is refused and the track left as it was.
    if (std::strlen(path) >= kOggNameSize) return 0;
    char ext[MAX_PATH] = "";
    // A path without an extension clears both names, so the track has nothing to play.
    if (!PathGetExt(ext, path)) {
        ogg[0] = '\0';
        midi[0] = '\0';
        m_vTrackType[t] = 0;
        return 0;
    }
    if (IsMidiExtension(ext)) {
        char replaced[MAX_PATH];
        // Stored with a lower-case extension because cMidiChannels::Play accepts only "mid".
        if (!PathReplaceExt(replaced, path, "mid") || !CopyName(midi, replaced)) return 0;
        m_vTrackType[t] = 2;
        return 1;
    }
    if (std::strcmp(ext, "ogg") == 0 || std::strcmp(ext, "OGG") == 0) {
        CopyName(ogg, path);
        m_vTrackType[t] = 1;
        return 1;
    }
    // Any other extension goes into both slots and stays undecided, so Play tries it as Ogg, then
    // as MIDI. The 0 returned does not mean the names were left unchanged.
    CopyName(ogg, path);
    CopyName(midi, path);
    m_vTrackType[t] = 0;
    return 0;
}

// Type 1 tries only Ogg, type 2 only MIDI, and type 0 Ogg first with MIDI as the fallback; -1,
// from an empty table, tries neither. The other kind is stopped once the new song has started.
int cMusic::Play(int nChannel, int nTrack, int bLoop, int nStopMode, int bForce) {
    if (!m_bInit || (nTrack == m_nTrack && !bForce)) return 1;
    m_nTrack = nTrack;
    int t = CheckedTrack(nTrack);
    int type = t < 0 ? -1 : m_vTrackType[t];
    int32_t& kind = CheckedAt(m_vPlayerKind, nChannel);
    if (type == 1 || type == 0) {
        if (m_Vox.Play(nChannel, m_lpOggNames[t], bLoop)) {
            kind = 1;
            // For an undecided track the caller's nStopMode chooses between rewinding the MIDI
            // song (0) and pausing it; a known Ogg track rewinds it.
            m_Midi.Stop(type == 1 ? 0 : nStopMode);
            return 1;
        }
    }
    if (type == 2 || type == 0) {
        if (m_Midi.Play(nChannel, m_lpMidiNames[t], bLoop)) {
            kind = 2;
            m_Vox.Stop();
            return 1;
        }
    }
    kind = 0;
    // Forgetting the track lets the next request for it try again instead of returning early as
    // already playing.
    m_nTrack = -1;
    m_Vox.Stop();
    m_Midi.Stop(0);
    return 0;
}

// m_nTrack is kept, so asking for the same track afterwards starts it only with bForce.
void cMusic::Stop() {
    if (!m_bInit) return;
    m_Midi.Stop(0);
    m_Vox.Stop();
}

void cMusic::PrepareMidi() {
    if (m_bInit) PrepareMidiSynth();
}

// The players of both kinds go before the output is left, the counterpart of the join in Init.
// Clearing m_bInit makes a second call do nothing.
void cMusic::Release() {
    if (!m_bInit) return;
    m_Vox.Release();
    for (auto& p : m_Midi.m_vPlayers) p.reset();
    m_Midi.m_vPlayers.clear();
    MusicOutputLeave();
    m_bInit = 0;
}
