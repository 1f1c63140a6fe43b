// shell/system_ini.h
// The settings of "System.ini" (renderer, window mode, colour depth, VSync, font
// caches, stretching, frame-rate display, English captions, a file to play at once).
// All zero until the start-up reads the file.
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
