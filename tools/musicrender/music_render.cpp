// tools/musicrender/music_render.cpp
#include "tools/musicrender/music_render.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <memory>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/file_write.h"
#include "platform/midi_stream.h"
#include "platform/midi_synth.h"
#include "platform/music_output.h"
#include "shell/music.h"

namespace {

// The errno of the listing's first failed write (0 while none failed), shared by the
// sink on the MIDI player's thread and the render that reads it.
using cListingError = std::shared_ptr<std::atomic<int>>;

// Prints each message, then hands it to the synthesizer (if there is one).
class cListingSink final : public cMidiSink {
public:
    cListingSink(std::unique_ptr<cMidiSink> inner, FILE* out, cListingError error)
        : m_pInner(std::move(inner)), m_lpOut(out), m_pError(std::move(error)) {}
    void Event(const MIDISINKEVENT& e) override {
        std::fprintf(m_lpOut, "%" PRIu64 " %" PRIu64 " %08X", e.nTick, e.nSample, e.dwEvent);
        for (DWORD i = 0; i < e.cbLong; ++i) std::fprintf(m_lpOut, " %02X", e.lpLong[i]);
        std::fputc('\n', m_lpOut);
        // Looked at after every message, so errno is still the failed write's.
        if (std::ferror(m_lpOut) && m_pError->load() == 0) m_pError->store(errno != 0 ? errno : EIO);
        if (m_pInner) m_pInner->Event(e);
    }
    void AllNotesOff() override {
        if (m_pInner) m_pInner->AllNotesOff();
    }
    void Render(float* stereo, int nFrames) override {
        if (m_pInner)
            m_pInner->Render(stereo, nFrames);
        else
            std::fill(stereo, stereo + 2 * nFrames, 0.0f);
    }

private:
    std::unique_ptr<cMidiSink> m_pInner;
    FILE* m_lpOut;
    cListingError m_pError;
};

bool MidiBusy(cMidiPlayer* p) {
    return p && p->State() == 1;
}

bool OggBusy() {
    const cVox& vox = g_Music.m_Vox;
    return vox.m_nCurrent >= 0 && vox.m_nCurrent < vox.m_nCount &&
           static_cast<cOggVoxPlayer*>(vox.m_lpPlayers[vox.m_nCurrent])->IsPlaying();
}

}  // namespace

bool RenderMusicFile(const std::string& path, const cMusicRenderOptions& options,
                     std::vector<int16_t>* frames, std::string* error) {
    // The tool alone pulls the music, at its own rate: the audio device the music
    // manager opens is held still.
    AudioDevicePause(true);
    g_Music.Init(1, BgmTrackTable.szOgg, BgmTrackTable.szMidi, kBgmTrackCount);
    const cListingError listingError = std::make_shared<std::atomic<int>>(0);
    auto fail = [&](const std::string& text) {
        *error = text;
        g_Music.Release();
        MidiOutSetSink(nullptr, 0);
        AudioDevicePause(false);
        return false;
    };
    // Only a MIDI file needs the synthesizer. It is made here at the tool's rate and
    // installed before the player opens its stream, so the device's rate (set when the
    // manager joined it) cannot drop it and the song starts on the first frame.
    if (g_Music.SetTrack(0, path.c_str()) && g_Music.m_vTrackType[0] == 2) {
        std::unique_ptr<cMidiSink> synth = options.soundFont.empty()
                                               ? CreateSynthSink(options.nRate, nullptr)
                                               : CreateSynthSinkFrom(options.nRate, options.soundFont);
        if (!synth && !options.soundFont.empty() && !options.lpListing)
            return fail("the sound font cannot be loaded: " + options.soundFont);
        if (options.lpListing)
            synth = std::make_unique<cListingSink>(std::move(synth), options.lpListing, listingError);
        // Without a sound font anywhere the MIDI player's open reports it.
        if (synth) MidiOutSetSink(std::move(synth), options.nRate);
    }
    if (!g_Music.Play(0, 0, options.bLoop ? 1 : 0, 0, 1))
        return fail("neither the Ogg nor the MIDI player can play " + path);
    const double seconds = options.dSeconds > 0 ? options.dSeconds : options.dMaxSeconds;
    const size_t total = static_cast<size_t>(seconds * options.nRate);
    const int kBlock = 1024;
    std::vector<int32_t> mix(2 * kBlock);
    frames->clear();
    frames->reserve(2 * std::min<size_t>(total, size_t(options.nRate) * 60));
    for (size_t done = 0; done < total;) {
        cMidiPlayer* midi = g_Music.m_Midi.m_vPlayers.empty() ? nullptr : g_Music.m_Midi.m_vPlayers[0].get();
        while (midi && midi->IsRefillPending()) Sleep(0);
        if (options.dSeconds <= 0 && !MidiBusy(midi) && !OggBusy()) break;
        if (listingError->load() != 0) break;
        int n = static_cast<int>(std::min<size_t>(kBlock, total - done));
        std::fill(mix.begin(), mix.begin() + 2 * n, 0);
        MusicRenderAdd(mix.data(), n, options.nRate);
        for (int i = 0; i < 2 * n; ++i)
            frames->push_back(static_cast<int16_t>(std::clamp(mix[i], -32768, 32767)));
        done += n;
    }
    g_Music.Release();
    MidiOutSetSink(nullptr, 0);
    AudioDevicePause(false);
    // What the listing's stream still holds is written now, so that its failure is this
    // render's.
    if (options.lpListing && std::fflush(options.lpListing) != 0 && listingError->load() == 0)
        listingError->store(errno != 0 ? errno : EIO);
    if (const int nError = listingError->load(); nError != 0) {
        *error = std::string("the MIDI listing cannot be written: ") + std::strerror(nError);
        return false;
    }
    return true;
}

bool FinishWav(cFileWrite& write, const std::vector<int16_t>& frames, int nRate) {
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + frames.size() * 2);
    auto put = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + std::strlen(text)); };
    auto u16 = [&bytes](uint16_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto u32 = [&u16](uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); };
    const uint32_t dataBytes = static_cast<uint32_t>(frames.size() * 2);
    put("RIFF");
    u32(36 + dataBytes);
    put("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(static_cast<uint32_t>(nRate));
    u32(static_cast<uint32_t>(nRate) * 4);
    u16(4);
    u16(16);
    put("data");
    u32(dataBytes);
    for (int16_t s : frames) u16(static_cast<uint16_t>(s));
    return write.FinishWith(bytes.data(), bytes.size());
}
