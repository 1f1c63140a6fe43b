// platform/display.h
// What the display devices share with the game window: the hand-off of finished
// frames (drawn on the game thread, shown by the window thread), the desktop's mode
// as the devices see it, the cursor count, and the video-memory budget. The desktop
// mode never changes: a request for another mode succeeds only when the desktop
// already has it. Frames can be taken without any window (headless runs and tests).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pixel_layout.h"
#include "platform/win_graphics_types.h"

// Hands a finished frame to the window thread. An indexed picture is converted
// through the palette (256 entries). Callable from any thread.
void DisplaySubmitFrame(const cPixelBuffer& picture, const PALETTEENTRY* palette);
// Called after every submitted frame (the game window wakes its thread with it).
void SetFrameReadyHook(void (*hook)());
// The newest frame not taken yet, as X8R8G8B8 rows; false when none is new. The
// pixels are lent, not copied: they stay valid and unchanged until the next take that
// answers true. One thread takes frames (the window thread).
bool DisplayTakeFrame(const uint32_t*& pixels, int& width, int& height);
// A copy of the last submitted frame, taken or not; false before the first.
bool DisplayLastFrame(std::vector<uint32_t>& pixels, int& width, int& height);
uint32_t DisplayFrameCount();

// Waits for the next vertical blank, kept as a clock at the given rate (0: the
// display's refresh rate; the window thread shows frames at the display's own pace).
// A caller that is already late starts a new beat at once instead of catching up.
void DisplayWaitForVerticalBlank(int hz = 0);

// The desktop's colour depth and refresh rate (the game window reads the real rate;
// headless the desktop is 32 bits at 60 Hz). Setters are for the window and tests.
int DisplayDesktopBpp();
void SetDisplayDesktopBpp(int bpp);
int DisplayRefreshRate();
void SetDisplayRefreshRate(int hz);

// The size of the game window's client area as the program sees it: always the
// game's own picture size (the window scales it), 640 x 480 unless set otherwise.
void DisplayClientSize(int& width, int& height);
void SetDisplayClientSize(int width, int height);

// The game asks for full screen (the window then covers the desktop at its own mode).
void DisplaySetFullScreen(bool bFullScreen);
bool DisplayIsFullScreen();

// The Windows cursor count: visible while it is 0 or more. Returns the new count.
int ShowCursor(BOOL bShow);
bool DisplayCursorVisible();

// The one display-mode request the library makes: only the refresh rate is asked for.
struct DEVMODEA {
    WORD dmSize = sizeof(DEVMODEA);
    DWORD dmFields = 0;
    DWORD dmBitsPerPel = 0;
    DWORD dmPelsWidth = 0;
    DWORD dmPelsHeight = 0;
    DWORD dmDisplayFrequency = 0;
};
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_BADMODE = -2;
// Succeeds when every field asked for already holds on the desktop; changes nothing.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

// Video memory: unlimited unless a test sets a budget in bytes (negative: unlimited).
// Video-memory surfaces and textures take from it and fail when it is spent.
void SetVideoMemoryLimit(int64_t bytes);
bool VideoMemoryAcquire(int64_t bytes);
void VideoMemoryRelease(int64_t bytes);
int64_t VideoMemoryTotal();
int64_t VideoMemoryFree();

// Back to the start state (tests).
void DisplayReset();
