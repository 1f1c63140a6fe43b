// platform/audio_device.cpp
#include "platform/audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/program_name.h"
#include "platform/program_thread.h"

namespace {

std::mutex s_DeviceMutex;
SDL_AudioDeviceID s_Device = 0;
int s_nUsers = 0;
bool s_bPaused = false;

// The report sink, and the line said while there was none (the music may open the
// device before the sound effects set the sink); it is forgotten when the device closes.
std::mutex s_ReportMutex;
AudioReportSink s_pfnReportSink = nullptr;
std::string s_strPendingReport;

void Report(const std::string& text) {
    std::lock_guard lock(s_ReportMutex);
    if (s_pfnReportSink)
        s_pfnReportSink(text.c_str());
    else
        s_strPendingReport = text;
}

// ALSA prints its own errors on standard error (eight lines on a machine without a
// sound card, as SDL tries it) unless the program installs a handler. SDL loads ALSA at
// run time, so the handler is installed through the same library, loaded here first
// and kept, so that it stays in place whenever SDL loads ALSA. The program says in its
// own words when there is no sound.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool s_bAlsaQuiet = false;  // under s_DeviceMutex

void QuietAlsa() {
    if (s_bAlsaQuiet) return;
    s_bAlsaQuiet = true;
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    void* set = lib ? dlsym(lib, "snd_lib_error_set_handler") : nullptr;
    if (set) reinterpret_cast<AlsaSetErrorHandler>(set)(DropAlsaError);
}

void SDLCALL AudioCallback(void* userdata, Uint8* stream, int len) {
    // SDL's thread, running the program's mixer and decoders.
    MarkProgramThread();
    static_cast<cAudioMixer*>(userdata)->Mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

// Opens a device of the current driver; 0 when none opens. The mixer's rate follows.
SDL_AudioDeviceID OpenWithCurrentDriver() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = AudioCallback;
    want.userdata = &AudioDeviceMixer();
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev != 0 && have.freq != 48000 && have.freq != 44100) {
        // Another rate of the hardware: let SDL convert from 48 kHz.
        SDL_CloseAudioDevice(dev);
        dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (dev == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    AudioDeviceMixer().SetRate(have.freq);
    return dev;
}

}  // namespace

cAudioMixer& AudioDeviceMixer() {
    // Never destroyed: the device's thread and buffers released late may still use it.
    static cAudioMixer* s_pMixer = new cAudioMixer(48000);
    return *s_pMixer;
}

bool AudioDeviceOpen() {
    std::lock_guard lock(s_DeviceMutex);
    if (s_nUsers > 0) {
        ++s_nUsers;
        return true;
    }
    QuietAlsa();
    SDL_AudioDeviceID dev = OpenWithCurrentDriver();
    if (dev == 0) {
        const std::string why = SDL_GetError();
        // The override beats the environment's choice; later opens try the real one again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        dev = OpenWithCurrentDriver();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (dev == 0) return false;
        // Once for the device: the users that come while it is open take it as it is.
        const std::string text =
            "no sound device could be opened (" + why + "); the game plays without sound";
        std::fprintf(stderr, "%s: %s\n", ProgramName(), text.c_str());
        Report("Sound : " + text);
    }
    s_Device = dev;
    s_nUsers = 1;
    SDL_PauseAudioDevice(s_Device, s_bPaused ? 1 : 0);
    return true;
}

void AudioDeviceClose() {
    std::lock_guard lock(s_DeviceMutex);
    if (s_nUsers == 0 || --s_nUsers > 0) return;
    SDL_CloseAudioDevice(s_Device);
    s_Device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard reportLock(s_ReportMutex);
    s_strPendingReport.clear();
}

bool AudioDeviceIsOpen() {
    std::lock_guard lock(s_DeviceMutex);
    return s_nUsers > 0;
}

int AudioDeviceRate() {
    return AudioDeviceMixer().Rate();
}

void AudioDevicePause(bool bPause) {
    std::lock_guard lock(s_DeviceMutex);
    s_bPaused = bPause;
    if (s_Device != 0) SDL_PauseAudioDevice(s_Device, bPause ? 1 : 0);
}

void SetAudioReportSink(AudioReportSink sink) {
    std::lock_guard lock(s_ReportMutex);
    s_pfnReportSink = sink;
    if (sink && !s_strPendingReport.empty()) {
        sink(s_strPendingReport.c_str());
        s_strPendingReport.clear();
    }
}
