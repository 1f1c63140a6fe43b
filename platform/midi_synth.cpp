// platform/midi_synth.cpp
// FluidSynth takes the stream's words apart by status; system messages other than
// exclusive ones are not played (the end-of-track word FF 2F 00 would otherwise be
// a system reset). The end-of-track releases the notes still held, so a looping song
// that leaves a note on does not carry it into its next pass.
#include "platform/midi_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

class cFluidSink final : public cMidiSink {
public:
    cFluidSink(fluid_settings_t* settings, fluid_synth_t* synth) : m_lpSettings(settings), m_lpSynth(synth) {}
    ~cFluidSink() override {
        delete_fluid_synth(m_lpSynth);
        delete_fluid_settings(m_lpSettings);
    }

    void Event(const MIDISINKEVENT& e) override {
        if (e.lpLong) {
            // The synth takes the bytes between F0 and F7.
            const BYTE* p = e.lpLong;
            int n = static_cast<int>(e.cbLong);
            if (n > 0 && (p[0] == 0xF0 || p[0] == 0xF7)) ++p, --n;
            if (n > 0 && p[n - 1] == 0xF7) --n;
            if (n > 0)
                fluid_synth_sysex(m_lpSynth, reinterpret_cast<const char*>(p), n, nullptr, nullptr, nullptr,
                                  0);
            return;
        }
        DWORD w = MEVT_EVENTPARM(e.dwEvent);
        int status = w & 0xFF, d1 = (w >> 8) & 0x7F, d2 = (w >> 16) & 0x7F, ch = status & 0x0F;
        switch (status & 0xF0) {
            case 0x80:
                fluid_synth_noteoff(m_lpSynth, ch, d1);
                break;
            case 0x90:
                fluid_synth_noteon(m_lpSynth, ch, d1, d2);
                break;
            case 0xA0:
                fluid_synth_key_pressure(m_lpSynth, ch, d1, d2);
                break;
            case 0xB0:
                fluid_synth_cc(m_lpSynth, ch, d1, d2);
                break;
            case 0xC0:
                fluid_synth_program_change(m_lpSynth, ch, d1);
                break;
            case 0xD0:
                fluid_synth_channel_pressure(m_lpSynth, ch, d1);
                break;
            case 0xE0:
                fluid_synth_pitch_bend(m_lpSynth, ch, d1 | (d2 << 7));
                break;
            case 0xF0:
                if (status == 0xFF && d1 == 0x2F) fluid_synth_all_notes_off(m_lpSynth, -1);
                break;
            default:
                break;
        }
    }

    void AllNotesOff() override { fluid_synth_all_sounds_off(m_lpSynth, -1); }

    void Render(float* stereo, int nFrames) override {
        if (nFrames > 0) fluid_synth_write_float(m_lpSynth, nFrames, stereo, 0, 2, stereo, 1, 2);
    }

private:
    fluid_settings_t* m_lpSettings;
    fluid_synth_t* m_lpSynth;
};

// The sound font is read through the loader's file calls, so that a load can be
// given up between two steps of its one large read of the samples. The synth tries
// its own loaders after this one with the same name; the name this loader is given
// carries a leading byte no file name starts with, so a load given up here is not
// started again by them.
constexpr char kCancellableMark = '\x01';
constexpr long long kReadStep = 1 << 20;
thread_local const std::atomic<bool>* t_lpCancel = nullptr;

void* OpenFont(const char* name) {
    if (name[0] != kCancellableMark) return nullptr;
    return std::fopen(name + 1, "rb");
}

int ReadFont(void* buffer, fluid_long_long_t count, void* handle) {
    char* p = static_cast<char*>(buffer);
    while (count > 0) {
        if (t_lpCancel && t_lpCancel->load()) return FLUID_FAILED;
        const size_t n = static_cast<size_t>(std::min<fluid_long_long_t>(count, kReadStep));
        if (std::fread(p, 1, n, static_cast<FILE*>(handle)) != n) return FLUID_FAILED;
        p += n;
        count -= static_cast<fluid_long_long_t>(n);
    }
    return FLUID_OK;
}

int SeekFont(void* handle, fluid_long_long_t offset, int origin) {
    return fseeko(static_cast<FILE*>(handle), static_cast<off_t>(offset), origin) == 0 ? FLUID_OK : FLUID_FAILED;
}

fluid_long_long_t TellFont(void* handle) {
    return ftello(static_cast<FILE*>(handle));
}

int CloseFont(void* handle) {
    return std::fclose(static_cast<FILE*>(handle)) == 0 ? FLUID_OK : FLUID_FAILED;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

const std::vector<std::string>* g_lpSearchForTests = nullptr;

std::vector<std::string> SoundFontCandidates() {
    std::vector<std::string> list;
    if (const char* env = std::getenv("PLAYER_SOUNDFONT")) list.emplace_back(env);
    if (g_lpSearchForTests) {
        list.insert(list.end(), g_lpSearchForTests->begin(), g_lpSearchForTests->end());
        return list;
    }
    for (const char* p : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                          "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf3/FluidR3_GM.sf3",
                          "/usr/share/soundfonts/default.sf2", "/usr/share/soundfonts/FluidR3_GM.sf2",
                          "/usr/share/soundfonts/default.sf3", "/usr/share/soundfonts/FluidR3_GM.sf3"})
        list.emplace_back(p);
    return list;
}

// FluidSynth prints its warnings and errors itself; the player reports through its
// own error path instead.
void QuietFluidLog() {
    static const bool s_bDone = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)s_bDone;
}

}  // namespace

void SetSoundFontSearchForTests(const std::vector<std::string>* list) {
    g_lpSearchForTests = list;
}

std::vector<std::string> SoundFontFiles() {
    std::vector<std::string> files;
    for (const std::string& path : SoundFontCandidates())
        if (IsFile(path)) files.push_back(path);
    return files;
}

std::string FindSoundFont() {
    std::vector<std::string> files = SoundFontFiles();
    return files.empty() ? std::string() : files.front();
}

std::unique_ptr<cMidiSink> CreateSynthSinkFrom(int nRate, const std::string& soundFont,
                                               const std::atomic<bool>* lpCancel) {
    if (!IsFile(soundFont)) return nullptr;
    QuietFluidLog();
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", nRate);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);  // the stream lock guards it
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) {
        delete_fluid_settings(settings);
        return nullptr;
    }
    if (fluid_sfloader_t* loader = new_fluid_defsfloader(settings)) {
        fluid_sfloader_set_callbacks(loader, OpenFont, ReadFont, SeekFont, TellFont, CloseFont);
        fluid_synth_add_sfloader(synth, loader);  // tried first; the synth frees it
    }
    t_lpCancel = lpCancel;
    const int id = fluid_synth_sfload(synth, (kCancellableMark + soundFont).c_str(), 1);
    t_lpCancel = nullptr;
    if (id == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return nullptr;
    }
    return std::make_unique<cFluidSink>(settings, synth);
}

std::unique_ptr<cMidiSink> CreateSynthSink(int nRate, std::string* soundFont) {
    for (const std::string& path : SoundFontCandidates()) {
        if (auto sink = CreateSynthSinkFrom(nRate, path)) {
            if (soundFont) *soundFont = path;
            return sink;
        }
    }
    return nullptr;
}
