// platform/game_window.cpp
#include "platform/game_window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/display.h"
#include "platform/text_encoding.h"

namespace {

struct cGameWindow {
    SDL_Window* pWindow = nullptr;
    SDL_Renderer* pRenderer = nullptr;
    SDL_Texture* pTexture = nullptr;
    int nTextureWidth = 0, nTextureHeight = 0;
    bool bFullScreen = false;
    bool bCursorVisible = true;
    bool bStartedVideo = false;
    std::vector<uint32_t> Frame;
    int nFrameWidth = 0, nFrameHeight = 0;
};

cGameWindow s_Window;
Uint32 s_nFrameEvent = 0;

void PushFrameEvent() {
    if (!s_nFrameEvent) return;
    SDL_Event event{};
    event.type = s_nFrameEvent;
    SDL_PushEvent(&event);
}

void ReadDesktopMode() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
    if (mode.refresh_rate > 0) SetDisplayRefreshRate(mode.refresh_rate);
    if (SDL_BITSPERPIXEL(mode.format) == 16) SetDisplayDesktopBpp(16);
}

void Show() {
    cGameWindow& w = s_Window;
    if (!w.pRenderer) return;
    SDL_SetRenderDrawColor(w.pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(w.pRenderer);
    if (!w.Frame.empty()) {
        if (!w.pTexture || w.nTextureWidth != w.nFrameWidth || w.nTextureHeight != w.nFrameHeight) {
            if (w.pTexture) SDL_DestroyTexture(w.pTexture);
            w.pTexture = SDL_CreateTexture(w.pRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                           w.nFrameWidth, w.nFrameHeight);
            w.nTextureWidth = w.nFrameWidth;
            w.nTextureHeight = w.nFrameHeight;
        }
        if (w.pTexture) {
            SDL_UpdateTexture(w.pTexture, nullptr, w.Frame.data(), w.nFrameWidth * 4);
            int outW = 0, outH = 0;
            SDL_GetRendererOutputSize(w.pRenderer, &outW, &outH);
            // The largest whole factor that fits; a smaller window shrinks the picture.
            int factor = std::min(outW / w.nFrameWidth, outH / w.nFrameHeight);
            SDL_Rect dst;
            if (factor >= 1) {
                dst.w = w.nFrameWidth * factor;
                dst.h = w.nFrameHeight * factor;
            } else {
                double scale = std::min(double(outW) / w.nFrameWidth, double(outH) / w.nFrameHeight);
                dst.w = std::max(1, static_cast<int>(w.nFrameWidth * scale));
                dst.h = std::max(1, static_cast<int>(w.nFrameHeight * scale));
            }
            dst.x = (outW - dst.w) / 2;
            dst.y = (outH - dst.h) / 2;
            SDL_RenderCopy(w.pRenderer, w.pTexture, nullptr, &dst);
        }
    }
    SDL_RenderPresent(w.pRenderer);
}

void FollowDisplayState() {
    cGameWindow& w = s_Window;
    const bool full = DisplayIsFullScreen();
    if (full != w.bFullScreen) {
        SDL_SetWindowFullscreen(w.pWindow, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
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
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        w.bStartedVideo = true;
    }
    ReadDesktopMode();
    w.bFullScreen = DisplayIsFullScreen();
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (w.bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    const std::string title = Cp932ToUtf8(titleSjis ? titleSjis : "");
    w.pWindow =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w.pWindow) {
        GameWindowClose();
        return false;
    }
    // VSync only where the display runs at the game's 60 frames per second.
    const Uint32 vsync = DisplayRefreshRate() == 60 ? SDL_RENDERER_PRESENTVSYNC : 0;
    w.pRenderer = SDL_CreateRenderer(w.pWindow, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!w.pRenderer) w.pRenderer = SDL_CreateRenderer(w.pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!w.pRenderer) {
        GameWindowClose();
        return false;
    }
    if (!s_nFrameEvent) {
        Uint32 type = SDL_RegisterEvents(1);
        if (type != static_cast<Uint32>(-1)) s_nFrameEvent = type;
    }
    SetFrameReadyHook(PushFrameEvent);
    w.bCursorVisible = true;
    FollowDisplayState();
    Show();
    return true;
}

void GameWindowClose() {
    cGameWindow& w = s_Window;
    SetFrameReadyHook(nullptr);
    if (w.pTexture) SDL_DestroyTexture(w.pTexture);
    if (w.pRenderer) SDL_DestroyRenderer(w.pRenderer);
    if (w.pWindow) SDL_DestroyWindow(w.pWindow);
    if (w.bStartedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_Window = cGameWindow{};
}

bool GameWindowIsOpen() {
    return s_Window.pWindow != nullptr;
}

void GameWindowSetTitle(const char* titleSjis) {
    if (!s_Window.pWindow) return;
    SDL_SetWindowTitle(s_Window.pWindow, Cp932ToUtf8(titleSjis ? titleSjis : "").c_str());
}

bool GameWindowPresentPendingFrame() {
    cGameWindow& w = s_Window;
    if (!w.pWindow) return false;
    FollowDisplayState();
    if (!DisplayTakeFrame(w.Frame, w.nFrameWidth, w.nFrameHeight)) return false;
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
    if (!s_Window.pWindow) return false;
    if (s_nFrameEvent && event.type == s_nFrameEvent) {
        GameWindowPresentPendingFrame();
        return true;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(s_Window.pWindow) &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
         event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        GameWindowRedraw();
        return true;
    }
    return false;
}
