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

// Three frames turn about, so a frame is converted once and never copied again: the
// newest submitted one, the one the window thread took last (it shows it while the
// game draws on), and the one being converted. The indices change under the mutex;
// the pixels are written outside it, into the frame that is neither of the others.
struct cFrame {
    std::vector<uint32_t> Pixels;
    int nWidth = 0, nHeight = 0;
};
std::mutex s_FrameMutex;
std::mutex s_SubmitMutex;  // one submitter at a time: both would pick the same frame
cFrame s_Frames[3];
int s_nLatest = -1;  // the newest submitted frame
int s_nTaken = -1;   // the frame the window thread took last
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
        std::lock_guard<std::mutex> submit(s_SubmitMutex);
        int free = 0;
        {
            std::lock_guard<std::mutex> lock(s_FrameMutex);
            while (free == s_nLatest || free == s_nTaken) ++free;
        }
        // Converted straight into the frame: its memory is kept from frame to frame.
        cFrame& frame = s_Frames[free];
        frame.Pixels.resize(static_cast<size_t>(w) * h);
        ConvertFrameRows(picture, palette, frame.Pixels.data());
        frame.nWidth = w;
        frame.nHeight = h;
        std::lock_guard<std::mutex> lock(s_FrameMutex);
        s_nLatest = free;
        s_bFrameNew = true;
    }
    ++s_nFrames;
    if (auto hook = s_pfnFrameReady.load()) hook();
}

void SetFrameReadyHook(void (*hook)()) {
    s_pfnFrameReady = hook;
}

bool DisplayTakeFrame(const uint32_t*& pixels, int& width, int& height) {
    std::lock_guard<std::mutex> lock(s_FrameMutex);
    if (!s_bFrameNew) return false;
    s_bFrameNew = false;
    s_nTaken = s_nLatest;
    const cFrame& frame = s_Frames[s_nTaken];
    pixels = frame.Pixels.data();
    width = frame.nWidth;
    height = frame.nHeight;
    return true;
}

bool DisplayLastFrame(std::vector<uint32_t>& pixels, int& width, int& height) {
    std::lock_guard<std::mutex> lock(s_FrameMutex);
    if (s_nLatest < 0) return false;
    const cFrame& frame = s_Frames[s_nLatest];
    pixels = frame.Pixels;
    width = frame.nWidth;
    height = frame.nHeight;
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
        // The frame the window thread took stays as it is: it may still show it.
        std::lock_guard<std::mutex> lock(s_FrameMutex);
        s_nLatest = -1;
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
