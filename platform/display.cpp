// platform/display.cpp
#include "platform/display.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <algorithm>
#include <mutex>

#include "platform/frame_rows.h"

namespace {

// Headless, and for a budget that is not set, the devices report this much.
constexpr int64_t kReportedVideoMemory = int64_t{512} << 20;

std::mutex s_FrameMutex;
std::vector<uint32_t> s_Frame;
int s_nFrameWidth = 0, s_nFrameHeight = 0;
bool s_bFrameNew = false;
std::atomic<uint32_t> s_nFrames{0};
std::atomic<void (*)()> s_pfnFrameReady{nullptr};

std::atomic<int> s_nDesktopBpp{32};
std::atomic<int> s_nRefreshRate{60};
std::atomic<bool> s_bFullScreen{false};
std::atomic<int> s_nClientWidth{640}, s_nClientHeight{480};
std::atomic<int> s_nCursorCount{0};

std::mutex s_MemoryMutex;
int64_t s_nMemoryLimit = -1;
int64_t s_nMemoryUsed = 0;

}  // namespace

void DisplaySubmitFrame(const cPixelBuffer& picture, const PALETTEENTRY* palette) {
    const int w = picture.Width(), h = picture.Height();
    {
        // Converted straight into the shared frame: its memory is kept from frame to frame.
        std::lock_guard<std::mutex> lock(s_FrameMutex);
        s_Frame.resize(static_cast<size_t>(w) * h);
        ConvertFrameRows(picture, palette, s_Frame.data());
        s_nFrameWidth = w;
        s_nFrameHeight = h;
        s_bFrameNew = true;
    }
    ++s_nFrames;
    if (auto hook = s_pfnFrameReady.load()) hook();
}

void SetFrameReadyHook(void (*hook)()) {
    s_pfnFrameReady = hook;
}

bool DisplayTakeFrame(std::vector<uint32_t>& pixels, int& width, int& height) {
    std::lock_guard<std::mutex> lock(s_FrameMutex);
    if (!s_bFrameNew) return false;
    s_bFrameNew = false;
    pixels = s_Frame;
    width = s_nFrameWidth;
    height = s_nFrameHeight;
    return true;
}

bool DisplayLastFrame(std::vector<uint32_t>& pixels, int& width, int& height) {
    std::lock_guard<std::mutex> lock(s_FrameMutex);
    if (s_Frame.empty()) return false;
    pixels = s_Frame;
    width = s_nFrameWidth;
    height = s_nFrameHeight;
    return true;
}

uint32_t DisplayFrameCount() {
    return s_nFrames;
}

void DisplayWaitForVerticalBlank(int hz) {
    using Clock = std::chrono::steady_clock;
    static thread_local Clock::time_point s_Next{};
    const auto period = std::chrono::microseconds(1000000 / std::max(1, hz > 0 ? hz : DisplayRefreshRate()));
    const auto now = Clock::now();
    if (s_Next <= now || s_Next - now > period) {
        s_Next = now + period;
        return;
    }
    std::this_thread::sleep_until(s_Next);
    s_Next += period;
}

int DisplayDesktopBpp() {
    return s_nDesktopBpp;
}
void SetDisplayDesktopBpp(int bpp) {
    s_nDesktopBpp = bpp;
}
int DisplayRefreshRate() {
    return s_nRefreshRate;
}
void SetDisplayRefreshRate(int hz) {
    s_nRefreshRate = hz;
}
void DisplayClientSize(int& width, int& height) {
    width = s_nClientWidth;
    height = s_nClientHeight;
}
void SetDisplayClientSize(int width, int height) {
    s_nClientWidth = width;
    s_nClientHeight = height;
}
void DisplaySetFullScreen(bool bFullScreen) {
    s_bFullScreen = bFullScreen;
}
bool DisplayIsFullScreen() {
    return s_bFullScreen;
}

int ShowCursor(BOOL bShow) {
    return bShow ? ++s_nCursorCount : --s_nCursorCount;
}
bool DisplayCursorVisible() {
    return s_nCursorCount >= 0;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (!mode) return DISP_CHANGE_SUCCESSFUL;
    if ((mode->dmFields & DM_DISPLAYFREQUENCY) &&
        mode->dmDisplayFrequency != static_cast<DWORD>(DisplayRefreshRate()))
        return DISP_CHANGE_BADMODE;
    if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel != static_cast<DWORD>(DisplayDesktopBpp()))
        return DISP_CHANGE_BADMODE;
    return DISP_CHANGE_SUCCESSFUL;
}

void SetVideoMemoryLimit(int64_t bytes) {
    std::lock_guard<std::mutex> lock(s_MemoryMutex);
    s_nMemoryLimit = bytes;
}

bool VideoMemoryAcquire(int64_t bytes) {
    std::lock_guard<std::mutex> lock(s_MemoryMutex);
    if (s_nMemoryLimit >= 0 && s_nMemoryUsed + bytes > s_nMemoryLimit) return false;
    s_nMemoryUsed += bytes;
    return true;
}

void VideoMemoryRelease(int64_t bytes) {
    std::lock_guard<std::mutex> lock(s_MemoryMutex);
    s_nMemoryUsed -= bytes;
    if (s_nMemoryUsed < 0) s_nMemoryUsed = 0;
}

int64_t VideoMemoryTotal() {
    std::lock_guard<std::mutex> lock(s_MemoryMutex);
    return s_nMemoryLimit >= 0 ? s_nMemoryLimit : kReportedVideoMemory;
}

int64_t VideoMemoryFree() {
    std::lock_guard<std::mutex> lock(s_MemoryMutex);
    int64_t total = s_nMemoryLimit >= 0 ? s_nMemoryLimit : kReportedVideoMemory;
    return total > s_nMemoryUsed ? total - s_nMemoryUsed : 0;
}

void DisplayReset() {
    {
        std::lock_guard<std::mutex> lock(s_FrameMutex);
        s_Frame.clear();
        s_nFrameWidth = s_nFrameHeight = 0;
        s_bFrameNew = false;
    }
    s_nFrames = 0;
    s_nDesktopBpp = 32;
    s_nRefreshRate = 60;
    s_bFullScreen = false;
    s_nClientWidth = 640;
    s_nClientHeight = 480;
    s_nCursorCount = 0;
    std::lock_guard<std::mutex> lock(s_MemoryMutex);
    s_nMemoryLimit = -1;
    s_nMemoryUsed = 0;
}
