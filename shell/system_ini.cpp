// shell/system_ini.cpp
#include "shell/system_ini.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "shell/text_util.h"

// Fills the settings from a key table and a text file, then settles the screen mode from them.
// Defaults must go in first, since the reader writes only the fields whose keys it meets, and
// DecideScreenMode comes last, since it rewrites depth and VSync in the same struct. A key's
// position in the table, not its name, ties it to a field: ApplyEntry finds the index and IntField
// turns it into a pointer.
SYSTEMINI g_SystemIni{};

namespace {

int32_t* IntField(SYSTEMINI* ini, int nEntry) {
    switch (nEntry) {
        case 0:
            return &ini->nDirect3D;
        case 1:
            return &ini->nWindowMode;
        case 2:
            return &ini->nBpp;
        case 3:
            return &ini->nVSync;
        case 4:
            return &ini->nD3D_FontCache;
        case 5:
            return &ini->nDD_FontCache;
        case 6:
            return &ini->nDD_VideoStretch;
        case 7:
            return &ini->nShowFps;
        case kSystemIniEnglishKey:
            return &ini->nEnglish;
        default:
            return nullptr;
    }
}

void SetFreeStage(SYSTEMINI* ini, const char* text) {
    std::snprintf(ini->szFreeStage, sizeof ini->szFreeStage, "%s", text ? text : "");
}

// The first table entry with the name wins and unknown keys are dropped. A key repeated in the
// file overwrites its earlier value, and an empty value stores 0, not the default.
void ApplyEntry(SYSTEMINI* ini, const SYSTEMINIKEY* keys, int nKeys, const std::string& key,
                const std::string& value) {
    for (int i = 0; i < nKeys; ++i) {
        if (!keys[i].lpszKey || key != keys[i].lpszKey) continue;
        if (i == kSystemIniFreeStageKey) {
            // A text of unfit length leaves the field as it was; it is not cut to fit.
            if (value.size() >= 2 && value.size() < sizeof ini->szFreeStage) SetFreeStage(ini, value.c_str());
        } else if (int32_t* field = IntField(ini, i)) {
            *field = SaturatingAtoi(value.c_str());
        }
        return;
    }
}

// Skips the rest of an over-long key or value: up to and with the line feed, or up to
// the end of the file or a NUL byte, which stays to be read.
void SkipLine(FILE* f) {
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF || c == '\n') return;
        // The NUL goes back because the key loop of ReadSystemIni must meet it to end the read
        // with 1.
        if (c == '\0') {
            std::ungetc(c, f);
            return;
        }
    }
}

int Close(FILE* f, int result) {
    std::fclose(f);
    return result;
}

}  // namespace

void SetSystemIniDefaults(SYSTEMINI* ini, const SYSTEMINIKEY* keys, int nKeys) {
    std::memset(ini, 0, sizeof *ini);
    for (int i = 0; i < 8 && i < nKeys; ++i) *IntField(ini, i) = keys[i].nValue;
    if (kSystemIniFreeStageKey < nKeys) SetFreeStage(ini, keys[kSystemIniFreeStageKey].lpszValue);
    ini->nEnglish = 0;
}

int ReadSystemIni(const char* file, SYSTEMINI* ini, const SYSTEMINIKEY* keys, int nKeys) {
    FILE* f = OpenFile(file, "rb");
    if (!f) return 0;
    std::string key;
    std::string value;
    for (int nEntry = 0; nEntry < kSystemIniMaxEntries; ++nEntry) {
        key.clear();
        bool bValue = false;
        for (;;) {
            const int c = std::fgetc(f);
            // Fields set by earlier lines keep their new values although the result is 0.
            if (c == EOF) return Close(f, 0);
            if (c == '\r' || c == ' ' || c == '\t') continue;
            if (c == '=') {
                bValue = true;
                break;
            }
            if (c == '\0') return Close(f, 1);
            if (c == '\n') {
                // Only a line feed completes this test: "Exit" as the last bytes of the file runs
                // into the end of file and gives 0.
                if (key == "Exit") return Close(f, 1);
                break;
            }
            if (key.size() == static_cast<size_t>(kSystemIniTextMax)) {
                SkipLine(f);
                break;
            }
            key.push_back(static_cast<char>(c));
        }
        if (!bValue) continue;
        // A CR ends the value's text; the bytes up to the usual end are dropped, so a
        // CRLF line reads as one entry with the value a LF line would give.
        value.clear();
        bool bCut = false;
        for (;;) {
            const int c = std::fgetc(f);
            // The ending byte is consumed, so "A=5 B=6" gives two entries. A blank right after "="
            // ends the value too: "A= 5" stores 0, and "5" is then read as a key without a value.
            if (c == EOF || c == ' ' || c == '\t' || c == '/' || c == '\n' || c == '\0') break;
            if (c == '\r') bCut = true;
            if (bCut) continue;
            if (value.size() == static_cast<size_t>(kSystemIniTextMax)) {
                SkipLine(f);
                break;
            }
            value.push_back(static_cast<char>(c));
        }
        ApplyEntry(ini, keys, nKeys, key, value);
    }
    return Close(f, 1);
}

namespace {
struct cScreenModeOverride {
    int bOn = 0;
    int nDirect3D = 0;
    int nBpp = 0;
};
cScreenModeOverride s_ModeOverride;
}  // namespace

// Takes effect at the next DecideScreenMode, which overwrites the settings themselves; turning it
// off later does not bring the old ones back.
void SetScreenModeOverride(int bOn, int nDirect3D, int nBpp) {
    s_ModeOverride = {bOn, nDirect3D, nBpp};
}

SCREENMODE DecideScreenMode(SYSTEMINI* ini, const SCREENMODEINPUT& in) {
    if (s_ModeOverride.bOn) {
        ini->nDirect3D = s_ModeOverride.nDirect3D;
        ini->nWindowMode = 0;
        ini->nBpp = s_ModeOverride.nBpp;
        ini->nVSync = 0;
    }
    const bool bD3D = ini->nDirect3D == 1;
    SCREENMODE mode{};
    if (bD3D) {
        mode.bWindow = ini->nWindowMode != 0;
        if (ini->nVSync >= 2) ini->nVSync = 1;
    } else if (ini->nWindowMode != 0) {
        mode.bWindow = 1;
        ini->nVSync = 0;
    } else {
        mode.bWindow = 0;
        // A VSync of 2 or more leaves the choice to this function; 0 and 1 stay as set.
        if (ini->nVSync >= 2) ini->nVSync = in.bNewerWindows ? 0 : 1;
    }
    if (ini->nBpp == 0) {
        if (mode.bWindow) {
            ini->nBpp = in.nDesktopBpp;
        } else if (bD3D) {
            ini->nBpp = in.nFullScreenBppD3D == 1 ? 16 : 32;
        } else if (in.nFullScreenBppDD == 1) {
            ini->nBpp = 16;
        } else if (in.nFullScreenBppDD == 2) {
            // Eight bits needs the palette mode, so a full-colour project gets 32 here and passes
            // the check below.
            ini->nBpp = in.nColourMode == 0 ? 8 : 32;
        } else {
            ini->nBpp = 32;
        }
    }
    const int nBpp = ini->nBpp;
    bool bAllowed = nBpp == 16 || nBpp == 32 || (nBpp == 8 && !bD3D && in.nColourMode == 0);
    // A window has to share the desktop's depth: 16 on a 32-bit desktop gives the window box,
    // while an automatic depth on a 24-bit desktop becomes 24 and gives the other box.
    if (mode.bWindow && (nBpp != in.nDesktopBpp || nBpp == 8)) bAllowed = false;
    if (!bAllowed)
        mode.nBox = mode.bWindow && (nBpp == 16 || nBpp == 32) ? SCREENMODE_WINDOW_BOX : SCREENMODE_OTHER_BOX;
    return mode;
}
