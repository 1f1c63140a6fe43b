// frontend/sound_table.cpp
#include "frontend/sound_table.h"

#include <algorithm>
#include <cstdio>

#include "shell/checked_access.h"
#include "shell/report_log.h"
#include "shell/sound.h"

namespace {

// Builds the table of sound effects, loads it into the device and serves the play and volume
// requests. g_SoundDefs and g_Sounds have the same size and order, so one index means the same
// sound in both.
constexpr int kSystemSounds = 17;

void SetDef(SOUNDDEF& def, const std::string& file) {
    // A file name longer than the field is cut, and snprintf still ends it with a zero.
    std::snprintf(def.szFile, sizeof def.szFile, "%s", file.c_str());
    def.nCopies = 1;
    def.nVolume = 0;
}

}  // namespace

void BuildSoundTable(const std::vector<std::string>& vecSystemSound,
                     const std::vector<cSoundRecord>& vSound) {
    // Record k goes to entry k + 16: three records give 19 entries, with records 1 and 2 at 17 and
    // 18. Record 0 is skipped, as its place, 16, belongs to the last system sound.
    const size_t n = 16 + vSound.size();
    g_Sounds.resize(n);
    g_SoundDefs.resize(n);
    for (int i = 0; i < kSystemSounds; ++i) SetDef(CheckedAt(g_SoundDefs, i), CheckedAt(vecSystemSound, i));
    for (size_t k = 1; k < vSound.size(); ++k)
        SetDef(CheckedAt(g_SoundDefs, k + 16), CheckedAt(vSound, k).m_strFile);
}

bool InitSoundTable(HWND hwnd, const std::vector<std::string>& vecSystemSound,
                    const std::vector<cSoundRecord>& vSound, int nSeVolumeLevel) {
    BuildSoundTable(vecSystemSound, vSound);
    if (!DS_Init(hwnd, 22050, 8, 1)) {
        EcLogWrite("DS_Init\x8e\xb8\x94\x73\x81\x49");  // DS_Init失敗！
        return false;
    }
    DS_LoadSounds(g_Sounds, g_SoundDefs, SeVolumeTable[std::clamp(nSeVolumeLevel, 0, kSeVolumeLevels - 1)]);
    return true;
}

void PlaySoundRequest(int index) {
    DS_Play(&CheckedAt(g_Sounds, index), 0);
}

void ApplySeVolumeLevel(int nLevel) {
    const int volume = SeVolumeTable[std::clamp(nLevel, 0, kSeVolumeLevels - 1)];
    for (SOUNDENTRY& entry : g_Sounds) DS_SetVolume(&entry, 0, volume, false);
}
