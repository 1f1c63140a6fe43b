// platform/game_window.cpp
#include "platform/game_window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/display_loss.h"
#include "platform/display_watchdog.h"
#include "platform/game_window_x11.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"

namespace {

struct cGameWindow {
    SDL_Window* pWindow = nullptr;
    SDL_Renderer* pRenderer = nullptr;
    SDL_Texture* pTexture = nullptr;
    int nTextureWidth = 0, nTextureHeight = 0;
    bool bFullScreen = false;
    bool bCovering = false;           // full screen as a window laid over the display
    SDL_Rect rcWindowed{0, 0, 0, 0};  // where the window was before it covered the display
    bool bCursorVisible = true;
    bool bShowAsked = false;           // the server has not shown the window yet
    DWORD dwShowAsked = 0;             // when it was last asked to
    const uint32_t* pFrame = nullptr;  // lent by the display until the next take
    int nFrameWidth = 0, nFrameHeight = 0;
};

cGameWindow s_Window;
// SDL's video part, once this file started it, stays to GameWindowEnd: its connection
// kept between two windows (a box of the start, then the launcher) keeps a display server
// that resets when its last client leaves from resetting under the next window.
bool s_bStartedVideo = false;
std::string s_strOpenFault;  // why the last open failed
GameWindowOverlay s_pfnOverlay = nullptr;
GameWindowShowHook s_pfnShowHook = nullptr;
GameWindowReportSink s_pfnReportSink = nullptr;
Uint32 s_nFrameEvent = 0;
// Set while a frame event waits in SDL's queue (the game thread sets it as it pushes one,
// the window thread clears it as it takes one). A game that hands frames over faster than
// the window shows them, as an unpaced script does, would otherwise fill the queue to
// SDL's cap: the keys and the close box that come after would be dropped, and the pump,
// which a full queue leaves polling for as long as events come, would not return.
std::atomic<bool> s_bFrameEventWaiting{false};

// A server shows a window in milliseconds; one not shown after this long is held by
// something (a window manager that is itself starting, or one that does not answer).
// The game then goes on, and asks for it again now and then.
constexpr DWORD kShowMs = 5000;

void PushFrameEvent() {
    if (!s_nFrameEvent || s_bFrameEventWaiting.exchange(true)) return;
    SDL_Event event{};
    event.type = s_nFrameEvent;
    if (SDL_PushEvent(&event) != 1) s_bFrameEventWaiting = false;
}

void ReadDesktopMode() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
    if (mode.refresh_rate > 0) SetDisplayRefreshRate(mode.refresh_rate);
    if (SDL_BITSPERPIXEL(mode.format) == 16) SetDisplayDesktopBpp(16);
}

SDL_Rect PictureRect(int outW, int outH, int pw, int ph);

// The picture's rows into the locked texture's, which may lie further apart than ours.
void CopyPictureRows(const uint32_t* picture, int width, int height, void* pixels, int pitch) {
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    auto* to = static_cast<unsigned char*>(pixels);
    if (static_cast<size_t>(pitch) == rowBytes) {
        std::memcpy(to, picture, rowBytes * static_cast<size_t>(height));
        return;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(to + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                    picture + static_cast<size_t>(y) * static_cast<size_t>(width), rowBytes);
}

void Show() {
    cGameWindow& w = s_Window;
    if (!w.pRenderer || DisplayLost()) return;
    // The running dialogs over the frame, in a copy: the frame itself stays as it was.
    std::vector<uint32_t> composed;
    int width = w.nFrameWidth, height = w.nFrameHeight;
    const uint32_t* picture = w.pFrame;
    if (s_pfnOverlay && s_pfnOverlay(composed, width, height) && width > 0 && height > 0 &&
        composed.size() == static_cast<size_t>(width) * static_cast<size_t>(height)) {
        picture = composed.data();
    } else {
        width = w.nFrameWidth;
        height = w.nFrameHeight;
    }
    const bool bPicture = picture && width > 0 && height > 0;
    if (bPicture && s_pfnShowHook) s_pfnShowHook(picture, width, height);
    // With a GL renderer a display lost in the middle of SDL's calls can keep them from
    // returning, so they are marked as the driver's. The program's own work stays outside
    // the marks: the dialogs, the hook and the copy of the picture into the texture, which
    // reads our own frame. A fault of its own is no driver's.
    void* pixels = nullptr;
    int pitch = 0;
    if (bPicture) {
        const cDriverCall inDriver;
        if (!w.pTexture || w.nTextureWidth != width || w.nTextureHeight != height) {
            if (w.pTexture) SDL_DestroyTexture(w.pTexture);
            w.pTexture = SDL_CreateTexture(w.pRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                           width, height);
            w.nTextureWidth = width;
            w.nTextureHeight = height;
        }
        if (w.pTexture && SDL_LockTexture(w.pTexture, nullptr, &pixels, &pitch) != 0) pixels = nullptr;
    }
    if (pixels) CopyPictureRows(picture, width, height, pixels, pitch);
    const cDriverCall inDriver;
    if (pixels) SDL_UnlockTexture(w.pTexture);
    SDL_SetRenderDrawColor(w.pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(w.pRenderer);
    if (bPicture && w.pTexture) {
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(w.pRenderer, &outW, &outH);
        // The largest whole factor that fits; a smaller window shrinks the picture.
        const SDL_Rect dst = PictureRect(outW, outH, width, height);
        SDL_RenderCopy(w.pRenderer, w.pTexture, nullptr, &dst);
    }
    SDL_RenderPresent(w.pRenderer);
}

// The picture's place in a window of the given size (as Show places it).
SDL_Rect PictureRect(int outW, int outH, int pw, int ph) {
    SDL_Rect dst{0, 0, pw, ph};
    const int factor = std::min(outW / pw, outH / ph);
    if (factor >= 1) {
        dst.w = pw * factor;
        dst.h = ph * factor;
    } else {
        const double scale = std::min(double(outW) / pw, double(outH) / ph);
        dst.w = std::max(1, static_cast<int>(pw * scale));
        dst.h = std::max(1, static_cast<int>(ph * scale));
    }
    dst.x = (outW - dst.w) / 2;
    dst.y = (outH - dst.h) / 2;
    return dst;
}

bool WindowPictureRect(SDL_Rect& dst, int& pw, int& ph) {
    if (!s_Window.pWindow) return false;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s_Window.pWindow, &ww, &wh);
    DisplayClientSize(pw, ph);
    if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return false;
    dst = PictureRect(ww, wh, pw, ph);
    return true;
}

// Full screen at the desktop's own mode: through the window manager where one does it,
// else as a window laid over the whole display outside any manager's care, which the
// display server makes as asked; leaving it puts the window back where and as large as
// it was.
void SetFullScreen(bool full) {
    cGameWindow& w = s_Window;
    if (full && !w.bCovering && !ManagerMakesFullScreen(w.pWindow)) {
        SDL_Rect bounds;
        const int index = SDL_GetWindowDisplayIndex(w.pWindow);
        SDL_Rect windowed{0, 0, 0, 0};
        SDL_GetWindowPosition(w.pWindow, &windowed.x, &windowed.y);
        SDL_GetWindowSize(w.pWindow, &windowed.w, &windowed.h);
        if (index >= 0 && SDL_GetDisplayBounds(index, &bounds) == 0 &&
            SetWindowCoversDisplay(w.pWindow, true, bounds.x, bounds.y, bounds.w, bounds.h)) {
            w.rcWindowed = windowed;
            w.bCovering = true;
            return;
        }
    }
    if (!full && w.bCovering) {
        const SDL_Rect& rc = w.rcWindowed;
        SetWindowCoversDisplay(w.pWindow, false, rc.x, rc.y, rc.w, rc.h);
        w.bCovering = false;
        return;
    }
    if (!w.bCovering) SDL_SetWindowFullscreen(w.pWindow, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// For the line that says no display could be opened: the X display named, or that none
// was (a text console, or a remote shell without X).
std::string WhereDisplayWasSought() {
    const char* display = std::getenv("DISPLAY");
    return display && *display ? std::string(" at DISPLAY=") + display : std::string(" with DISPLAY unset");
}

// Standard error and the report log.
void Report(const std::string& text) {
    std::fprintf(stderr, "player: %s\n", text.c_str());
    if (s_pfnReportSink) s_pfnReportSink(("Window : " + text).c_str());
}

// SDL's video part, when it is not running yet, and a display found for it: false, with
// s_strOpenFault saying why, when none can be opened.
bool StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        s_strOpenFault = "no display could be opened" + WhereDisplayWasSought() + " (" + SDL_GetError() + ")";
        return false;
    }
    s_bStartedVideo = true;
    // With no display to reach, SDL falls through to its drivers that show nothing: a
    // window there would be one nobody sees or answers.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!IsHeadless() && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0)) {
        s_strOpenFault = "no display could be opened" + WhereDisplayWasSought() + " (SDL found only its " +
                         driver + " driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s_bStartedVideo = false;
        return false;
    }
    return true;
}

std::string OpenFaultLine() {
    return "the game window could not be opened: " + s_strOpenFault + "; the game cannot go on without it";
}

void FollowDisplayState() {
    cGameWindow& w = s_Window;
    if (DisplayLost()) return;
    const bool full = DisplayIsFullScreen();
    if (full != w.bFullScreen) {
        SetFullScreen(full);
        w.bFullScreen = full;
    }
    const bool cursor = DisplayCursorVisible();
    if (cursor != w.bCursorVisible) {
        SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
        w.bCursorVisible = cursor;
    }
}

}  // namespace

bool GameWindowOpen(const char* titleSjis, int width, int height) {
    cGameWindow& w = s_Window;
    if (w.pWindow) return true;
    if (DisplayLost()) {
        s_strOpenFault = "the display was lost";
        return false;
    }
    if (!StartVideo()) return false;
    ReadDesktopMode();
    // Full screen follows once the window is there (FollowDisplayState below): whether a
    // window manager makes it so can only be asked with a window. The window is shown
    // after that, full screen or not from its first picture.
    w.bFullScreen = false;
    const std::string title = Cp932ToUtf8(titleSjis ? titleSjis : "");
    {
        // On a connection that a window before this one had watched, a loss meanwhile leaves
        // SDL going on with the answers it could not have.
        const cDriverCall inDriver;
        w.pWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    }
    if (!w.pWindow) {
        s_strOpenFault = std::string("the window could not be made (") + SDL_GetError() + ")";
        GameWindowClose();
        return false;
    }
    // Watched before the renderer: a GL driver that starts while the server goes away may
    // never return.
    WatchDisplayOf(w.pWindow);
    {
        const cDriverCall inDriver;
        // VSync only where the display runs at the game's 60 frames per second.
        const Uint32 vsync = DisplayRefreshRate() == 60 ? SDL_RENDERER_PRESENTVSYNC : 0;
        w.pRenderer = SDL_CreateRenderer(w.pWindow, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!w.pRenderer) w.pRenderer = SDL_CreateRenderer(w.pWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w.pRenderer) {
        s_strOpenFault = std::string("no renderer could be made (") + SDL_GetError() + ")";
        GameWindowClose();
        return false;
    }
    // Again: a renderer may make the system window anew with another visual.
    WatchDisplayOf(w.pWindow);
    if (!s_nFrameEvent) {
        Uint32 type = SDL_RegisterEvents(1);
        if (type != static_cast<Uint32>(-1)) s_nFrameEvent = type;
    }
    // An event that nobody took (SDL's event part stopped while it waited) must not keep
    // this window's frames from pushing theirs.
    s_bFrameEventWaiting = false;
    SetFrameReadyHook(PushFrameEvent);
    w.bCursorVisible = true;
    FollowDisplayState();
    if (ShowWindowWithin(w.pWindow, kShowMs) == WINDOW_NOT_SHOWN) {
        Report("the display server did not show the game window within " + std::to_string(kShowMs / 1000) +
               " s of asking (a window manager that holds it?); the game goes on and appears once it is "
               "shown");
        w.bShowAsked = true;
        w.dwShowAsked = timeGetTime();
    }
    Show();
    return true;
}

void GameWindowClose() {
    cGameWindow& w = s_Window;
    SetFrameReadyHook(nullptr);
    if (DisplayLost()) {
        // The window, its renderer and SDL's video part are left to the process's end:
        // closing them puts Xlib's own handlers back (see platform/display_loss.cpp).
        s_Window = cGameWindow{};
        return;
    }
    UnwatchDisplay();
    {
        // The GL renderer's end talks to the server too, which may go away meanwhile.
        const cDriverCall inDriver;
        if (w.pTexture) SDL_DestroyTexture(w.pTexture);
        if (w.pRenderer) SDL_DestroyRenderer(w.pRenderer);
        if (w.pWindow) SDL_DestroyWindow(w.pWindow);
    }
    s_Window = cGameWindow{};
}

void GameWindowEnd() {
    GameWindowClose();
    if (!s_bStartedVideo || DisplayLost()) return;
    ForgetDisplayConnection();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_bStartedVideo = false;
}

bool GameWindowOpenOrEnd(const char* titleSjis, int width, int height) {
    if (GameWindowOpen(titleSjis, width, height)) return true;
    if (DisplayLost()) {
        EndForLostDisplay();
        return false;
    }
    Report(OpenFaultLine());
    EndStartWithCode(1);
    return false;
}

bool GameWindowFindDisplay() {
    // Headless, the window opens on SDL's driver that shows nothing, when it can.
    if (IsHeadless() || StartVideo()) return true;
    std::fprintf(stderr, "player: %s\n", OpenFaultLine().c_str());
    return false;
}

bool GameWindowIsOpen() {
    return s_Window.pWindow != nullptr;
}

void GameWindowSetTitle(const char* titleSjis) {
    if (!s_Window.pWindow || DisplayLost()) return;
    SDL_SetWindowTitle(s_Window.pWindow, Cp932ToUtf8(titleSjis ? titleSjis : "").c_str());
}

bool GameWindowPresentPendingFrame() {
    cGameWindow& w = s_Window;
    if (!w.pWindow) return false;
    FollowDisplayState();
    if (w.bShowAsked && timeGetTime() - w.dwShowAsked >= kWindowAskAgainMs) {
        w.dwShowAsked = timeGetTime();
        w.bShowAsked = ShowWindowWithin(w.pWindow, 0) == WINDOW_NOT_SHOWN;
    }
    if (!DisplayTakeFrame(w.pFrame, w.nFrameWidth, w.nFrameHeight)) return false;
    Show();
    return true;
}

void GameWindowRedraw() {
    if (s_Window.pWindow) Show();
}

unsigned GameWindowFrameEventType() {
    return s_nFrameEvent;
}

bool GameWindowHandleEvent(const SDL_Event& event) {
    if (s_nFrameEvent && event.type == s_nFrameEvent) {
        // Before the frame is taken: one handed over from here on pushes an event of its own.
        s_bFrameEventWaiting = false;
        if (!s_Window.pWindow) return false;
        GameWindowPresentPendingFrame();
        return true;
    }
    if (!s_Window.pWindow) return false;
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(s_Window.pWindow) &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
         event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        GameWindowRedraw();
        return true;
    }
    return false;
}

void SetGameWindowOverlay(GameWindowOverlay overlay) {
    s_pfnOverlay = overlay;
}

void SetGameWindowShowHook(GameWindowShowHook hook) {
    s_pfnShowHook = hook;
}

void SetGameWindowReportSink(GameWindowReportSink sink) {
    s_pfnReportSink = sink;
}

bool GameWindowPointToPicture(int wx, int wy, int& px, int& py) {
    SDL_Rect dst;
    int pw = 0, ph = 0;
    if (!WindowPictureRect(dst, pw, ph)) return false;
    if (wx < dst.x || wy < dst.y || wx >= dst.x + dst.w || wy >= dst.y + dst.h) return false;
    px = static_cast<int>(static_cast<int64_t>(wx - dst.x) * pw / dst.w);
    py = static_cast<int>(static_cast<int64_t>(wy - dst.y) * ph / dst.h);
    return true;
}

bool GameWindowPictureToPoint(int px, int py, int& wx, int& wy) {
    SDL_Rect dst;
    int pw = 0, ph = 0;
    if (!WindowPictureRect(dst, pw, ph)) return false;
    px = std::clamp(px, 0, pw - 1);
    py = std::clamp(py, 0, ph - 1);
    // The centre of the picture dot.
    wx = dst.x + static_cast<int>((static_cast<int64_t>(px) * 2 + 1) * dst.w / (2 * pw));
    wy = dst.y + static_cast<int>((static_cast<int64_t>(py) * 2 + 1) * dst.h / (2 * ph));
    return true;
}

void GameWindowWarpPointer(int px, int py) {
    int wx = 0, wy = 0;
    if (!s_Window.pWindow || DisplayLost() || SDL_GetKeyboardFocus() != s_Window.pWindow) return;
    if (GameWindowPictureToPoint(px, py, wx, wy)) SDL_WarpMouseInWindow(s_Window.pWindow, wx, wy);
}

bool GameWindowReadBackForTests(std::vector<uint32_t>& pixels, int& width, int& height) {
    cGameWindow& w = s_Window;
    if (!w.pRenderer || SDL_GetRendererOutputSize(w.pRenderer, &width, &height) != 0 || width <= 0 ||
        height <= 0)
        return false;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (SDL_RenderReadPixels(w.pRenderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) != 0)
        return false;
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return true;
}
