// shell/system_ini.h
// The settings of "System.ini" (renderer, window mode, colour depth, VSync, font
// caches, stretching, frame-rate display, English captions, a file to play at once),
// their reader and the screen mode the start chooses from them. All zero until the
// start-up reads the file. The key names and defaults are the project's: the caller
// hands them over as a table of ten entries (fields 0..7 in order, "FreeStage",
// "English").
#pragma once

#include <cstdint>

struct SYSTEMINI {
    int32_t nDirect3D;
    int32_t nWindowMode;
    int32_t nBpp;
    int32_t nVSync;
    int32_t nD3D_FontCache;
    int32_t nDD_FontCache;
    int32_t nDD_VideoStretch;
    int32_t nShowFps;
    int32_t nEnglish;
    char szFreeStage[260];
};

extern SYSTEMINI g_SystemIni;

// One key of the table: its name, its integer default and its text default.
struct SYSTEMINIKEY {
    const char* lpszKey;
    int32_t nValue;
    const char* lpszValue;
};

constexpr int kSystemIniKeys = 10;
constexpr int kSystemIniFreeStageKey = 8;
constexpr int kSystemIniEnglishKey = 9;
// Longest key or value kept; longer ones are cut and the rest of their line skipped.
constexpr int kSystemIniTextMax = 2047;
// Entries (lines or "key=value" pieces) read at most.
constexpr int kSystemIniMaxEntries = 10000;

// Fields 0..7 from the integer defaults of entries 0..7, szFreeStage from entry 8's
// text, nEnglish 0. Entries missing from a short table leave their field 0.
void SetSystemIniDefaults(SYSTEMINI* ini, const SYSTEMINIKEY* keys, int nKeys);

// Reads "key=value" lines from a program path. 1 when the file ends with an "Exit"
// line or a NUL byte (or after the 10,000th entry), 0 when it cannot be opened or
// ends without either. Keys are case-sensitive and may hold no blank, tab or CR; a
// value ends at a blank, tab, "/", CR, line feed or NUL, and what follows it on the
// line is read as another entry. Integers saturate at the int range; "FreeStage"
// takes 2 to 259 characters.
int ReadSystemIni(const char* file, SYSTEMINI* ini, const SYSTEMINIKEY* keys, int nKeys);

// What the start needs to choose the screen mode, besides the settings themselves.
struct SCREENMODEINPUT {
    int32_t nColourMode;        // the project's: 0 palette, 1 full colour
    int32_t nFullScreenBppD3D;  // the project's: 1 16-bit, else 32-bit
    int32_t nFullScreenBppDD;   // the project's: 1 16-bit, 2 8-bit, else 32-bit
    int nDesktopBpp;
    int bNewerWindows;  // automatic VSync in DirectDraw full screen turns off
};

enum { SCREENMODE_OK = 0, SCREENMODE_WINDOW_BOX = 1, SCREENMODE_OTHER_BOX = 2 };

struct SCREENMODE {
    int bWindow;
    int nBox;  // SCREENMODE_*: which "invalid screen mode" box, or none
};

// Resolves nVSync and nBpp of the settings in place (nDirect3D 1 is Direct3D, any
// other value DirectDraw) and says whether the mode runs in a window and is allowed.
SCREENMODE DecideScreenMode(SYSTEMINI* ini, const SCREENMODEINPUT& in);
// An unattended run's renderer in place of the settings': full screen with that back
// end (nDirect3D 1 Direct3D, 0 DirectDraw) and depth, without the vertical-blank
// wait, applied by DecideScreenMode.
// bOn 0 leaves the settings alone again.
void SetScreenModeOverride(int bOn, int nDirect3D, int nBpp);
