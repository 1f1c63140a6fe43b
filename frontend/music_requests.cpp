// frontend/music_requests.cpp
#include "frontend/music_requests.h"

#include "content/database.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/music.h"

// Turns the window's music requests into calls on g_Music. Slots 0 to 3 find their Bgm entry in
// the project settings, while slot 4 takes it from lParam and records it in g_Progress. In both
// cases entry 0 stops the music.
void PlayBgmRequest(int slot, LPARAM lParam) {
    if (slot >= 0 && slot <= 3) {
        int32_t entry = CheckedAt(g_SystemData.m_vecSceneBgm, slot);
        if (entry == 0) {
            g_Music.Stop();
            return;
        }
        g_Music.SetTrack(slot, CheckedAt(g_Database.m_vBgm, entry).m_strFile.c_str());
        g_Music.Play(0, slot, CheckedAt(g_SystemData.m_vecSceneBgmLoop, slot), 0, 1);
    } else if (slot == 4) {
        const int32_t entry = static_cast<int32_t>(lParam);
        g_Progress.m_nBgm = entry;
        g_Music.SetTrack(4, CheckedAt(g_Database.m_vBgm, entry).m_strFile.c_str());
        if (entry == 0)
            g_Music.Stop();
        else
            g_Music.Play(0, 4, g_Progress.m_nBgmValue, 0, 1);
    }
}

void StopMusicRequest() {
    g_Music.Stop();
}

void PrepareMidiMusic() {
    for (const cBgmRecord& bgm : g_Database.m_vBgm) {
        // One MIDI name is enough, so the scan ends at the first match; a database without one
        // never calls PrepareMidi.
        if (IsMidiTrackName(bgm.m_strFile.c_str())) {
            g_Music.PrepareMidi();
            return;
        }
    }
}
