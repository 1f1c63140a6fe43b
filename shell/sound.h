// shell/sound.h
// The sound effects: a table of short wave files loaded whole into sound buffers at
// start and played by index. Entries 0..16 are the 17 system sounds, entry n + 16 is
// user sound n. The window thread opens, loads and releases; DS_Play runs on the
// window thread (a play request) and on the game thread (the menu cursor sound). While
// no device is open every function returns at once, the creating ones with success.
// Failures go to the trace log, and each sound left out (a file that cannot be read, a
// layout, rate or size no buffer takes, memory that cannot hold it) is named once in
// the report log with the reason; the game plays on without it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/direct_sound.h"
#include "platform/win_types.h"

struct SOUNDDEF {
    char szFile[MAX_PATH];  // relative to the game folder
    int32_t nCopies;        // buffers for the sound (copies that can sound at once)
    int32_t nVolume;        // initial volume, -10000..0; 0 leaves the buffer at full volume
};

struct SOUNDENTRY {
    char szName[MAX_PATH];           // the file it was loaded from
    IDirectSoundBuffer** lpBuffers;  // owned; 0 the file's buffer, 1.. its duplicates; null: not loaded
    int32_t nCount;
    int32_t nNext;  // the buffer the next play uses (round robin)
};

// Sound-effect volume of the option levels 0..10, in hundredths of a decibel.
constexpr int kSeVolumeLevels = 11;
constexpr int kDefaultSeVolumeLevel = 7;
extern const int SeVolumeTable[kSeVolumeLevels];

// The program's sound table (both 16 + the Sound record count long) and the module
// state: the device, its primary buffer and the table last given to DS_LoadSounds.
extern std::vector<SOUNDENTRY> g_Sounds;
extern std::vector<SOUNDDEF> g_SoundDefs;
extern IDirectSound* g_lpDS;
extern IDirectSoundBuffer* g_lpDSPrimary;
extern std::vector<SOUNDENTRY>* g_lpDSSoundTable;

// Opens the device; the rate, bits and channels become the primary buffer's format
// (the output itself is the mixer's). A report-log line says when no sound device
// could be opened and the game plays without sound, also when the music opened the
// device before.
bool DS_Init(HWND hwnd, int nRate, int nBits, int nChannels);
void DS_Release();
// Loads every entry whose buffers are null; nVolume 0 takes each definition's own.
int DS_LoadSounds(std::vector<SOUNDENTRY>& sounds, const std::vector<SOUNDDEF>& defs, int nVolume);
bool DS_CreateSound(SOUNDENTRY* entry, const char* file, int nCopies, int nVolume);
void DS_ReleaseSound(SOUNDENTRY* entry);
bool DS_LoadWavBuffer(IDirectSoundBuffer** out, const char* file);
bool DS_DuplicateBuffer(IDirectSoundBuffer** out, IDirectSoundBuffer* source);
// Stops, rewinds and plays the entry's next buffer. Plays from two threads are
// serialised, so the round robin never loses a step.
void DS_Play(SOUNDENTRY* entry, DWORD dwFlags);
// Returns the volume set (clamped to -10000..0), 0 without a device or such a buffer.
int DS_SetVolume(SOUNDENTRY* entry, int index, int nVolume, bool bRelative);
int DS_GetVolume(SOUNDENTRY* entry, int index);
// Plays nSound of the loaded table for a horizontal move (nAxes bit 1, direction bits
// 1|2) and again for a vertical one (bit 2, direction bits 4|8).
void DS_PlayCursorSound(const uint16_t* pDir, int nAxes, int nSound);
