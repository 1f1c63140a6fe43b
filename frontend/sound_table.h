// frontend/sound_table.h
// The start-up's sound table: the 17 system sounds named by the project settings,
// then the Sound records from 1 (record 0 means no sound), each with one buffer at
// full volume; then the device opens and the table loads at the option's level.
#pragma once

#include <string>
#include <vector>

#include "content/media_records.h"
#include "platform/win_types.h"

// Sizes g_Sounds and g_SoundDefs to 16 + the record count and fills g_SoundDefs.
void BuildSoundTable(const std::vector<std::string>& vecSystemSound, const std::vector<cSoundRecord>& vSound);
// BuildSoundTable, DS_Init(hwnd, 22050, 8, 1) and DS_LoadSounds at the volume of
// nSeVolumeLevel. False (with a trace line) only when DS_Init fails.
bool InitSoundTable(HWND hwnd, const std::vector<std::string>& vecSystemSound,
                    const std::vector<cSoundRecord>& vSound, int nSeVolumeLevel);

// The main window's play request: entry index of g_Sounds, through the checked access.
void PlaySoundRequest(int index);
// The option scene's volume change: buffer 0 of every entry to the level's volume.
// Levels outside 0..10 are taken as the nearest level.
void ApplySeVolumeLevel(int nLevel);
