// records/save_slots.cpp
// The story slot files, the challenge save, and the slot list of the continue and
// save menus.
#include <cstdarg>
#include <cstdio>

#include "records/progress_state.h"
#include "records/project_paths.h"
#include "records/system_data.h"
#include "records/user_file_save.h"
#include "shell/checked_access.h"

void StorySlotPath(char* out, int slot) {
    std::snprintf(out, MAX_PATH, "%s%02d.dat", ProjectPathTable[PATH_STORY_SLOT], slot + 1);
}

void cSaveSlotInfo::SetTime(const cProgressState& p) {
    m_bPresent = 1;
    m_Time = p.m_SaveTime;
}

void cProgressState::WriteStorySlot(int slot) {
    char path[MAX_PATH];
    StorySlotPath(path, slot);
    GetLocalTime(&m_SaveTime);
    // A failed save is told to the player; the slot list stays as it was.
    if (!SaveUserFile(*this, path)) return;
    CheckedAt(g_SaveSlots, slot).SetTime(*this);
}

int cProgressState::ReadStorySlot(int slot) {
    char path[MAX_PATH];
    StorySlotPath(path, slot);
    // The state is taken only when the whole slot was read.
    cProgressState loaded;
    if (loaded.Load(path)) *this = loaded;
    ApplyLivesRule(0);
    return 1;
}

int cProgressState::ReadChallengeSave() {
    cProgressState loaded;
    if (!loaded.Load(ProjectPathTable[PATH_CHALLENGE_SAVE])) return 0;
    *this = loaded;
    ApplyLivesRule(1);
    return 1;
}

void ScanSaveSlots(std::vector<cSaveSlotInfo>& slots) {
    cProgressState state;
    char path[MAX_PATH];
    for (size_t i = 0; i < slots.size(); ++i) {
        StorySlotPath(path, static_cast<int>(i));
        slots[i].m_bPresent = 0;
        if (state.Load(path)) slots[i].SetTime(state);
    }
}

void AppendFormat(std::string& s, const char* fmt, ...) {
    char buffer[5120];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    s += buffer;
}
