// bench/music_render.cpp
// Renders a generated MIDI song (8 channels, chords every eighth note) and a
// generated Ogg file (44.1 kHz stereo, resampled to 48 kHz) through the music manager
// as the musicrender tool does, and prints their real-time factors beside the bare
// paths: the synthesizer fed the same notes directly, and the Ogg decoder at its own
// rate. Best of several rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/midi_synth.h"
#include "platform/vox_player.h"
#include "tests/support/midi_writer.h"
#include "tests/support/ogg_writer.h"
#include "tools/musicrender/music_render.h"

namespace {

// Writes a song and a sine tone to a temporary folder, then times each through RenderMusicFile and
// through a bare path. The three timing functions return seconds of sound per second of work, so
// higher is better and 0 stands for a failed render or synthesizer. main keeps the highest figure
// of each over the rounds. Song and BareSynth must play the same notes, or their ratio means
// nothing.
constexpr int kRate = 48000;
constexpr int kChannels = 8;
constexpr double kSeconds = 60;
constexpr int kRounds = 3;

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// 120 beats a minute at 96 ticks a beat: an eighth note is 48 ticks, 0.25 s.
MidiTrackWriter Song() {
    MidiTrackWriter t;
    t.Tempo(0, 500000);
    for (int ch = 0; ch < kChannels; ++ch) t.Event(0, {uint8_t(0xC0 | ch), uint8_t(ch * 7)});
    // Four steps a second for 60 seconds make 240 steps.
    const int steps = static_cast<int>(kSeconds * 4);
    for (int s = 0; s < steps; ++s) {
        // Notes stay within 48 to 83: step 10 on channel 2 gives (50 + 6) % 36 = 20, so note 68.
        // The note-off below must use the same formula to end the same note.
        for (int ch = 0; ch < kChannels; ++ch)
            t.Event(0, {uint8_t(0x90 | ch), uint8_t(48 + (s * 5 + ch * 3) % 36), 90});
        // Event times are relative to the event before, so the first note-off carries the 48 ticks
        // and the rest follow at once, ending the chord together.
        for (int ch = 0; ch < kChannels; ++ch)
            t.Event(ch ? 0 : 48, {uint8_t(0x80 | ch), uint8_t(48 + (s * 5 + ch * 3) % 36), 0});
    }
    return t.End(0);
}

// The same notes straight into a synthesizer, one block per eighth note.
double BareSynth(const std::string& soundFont) {
    auto synth = CreateSynthSinkFrom(kRate, soundFont);
    if (!synth) return 0;
    // A quarter of a second in stereo: 12,000 frames, 24,000 floats.
    std::vector<float> out(2 * kRate / 4);
    auto t0 = std::chrono::steady_clock::now();
    // A message is packed with the status in the low byte, the first data byte at bit 8 and the
    // second at bit 16.
    for (int ch = 0; ch < kChannels; ++ch)
        synth->Event({0, 0, DWORD(0xC0 | ch) | DWORD(ch * 7) << 8, nullptr, 0});
    for (int s = 0; s < kSeconds * 4; ++s) {
        for (int ch = 0; ch < kChannels; ++ch)
            synth->Event(
                {0, 0, DWORD(0x90 | ch) | DWORD(48 + (s * 5 + ch * 3) % 36) << 8 | 90u << 16, nullptr, 0});
        // Rendering between the note-ons and the note-offs is what lets the chord sound for its
        // quarter second.
        synth->Render(out.data(), kRate / 4);
        for (int ch = 0; ch < kChannels; ++ch)
            synth->Event({0, 0, DWORD(0x80 | ch) | DWORD(48 + (s * 5 + ch * 3) % 36) << 8, nullptr, 0});
    }
    return kSeconds / Since(t0);
}

// Decodes the file to its end in blocks of 1024 frames. Looping is turned off because the loop
// below stops only when the player does.
double BareOgg(const std::string& path) {
    auto* player = new cOggVoxPlayer();
    player->Load(path.c_str());
    player->SetLoop(0);
    player->Play();
    std::vector<int32_t> mix(2 * 1024);
    // Asking for output at the file's own rate leaves resampling out of this figure.
    const int rate = player->SourceRate();
    auto t0 = std::chrono::steady_clock::now();
    size_t frames = 0;
    while (player->IsPlaying()) {
        player->RenderAdd(mix.data(), 1024, rate);
        // Whole blocks are counted, so the last may add up to 1023 frames too many, little beside
        // about 2.6 million.
        frames += 1024;
    }
    double seconds = double(frames) / rate / Since(t0);
    player->Destroy();
    return seconds;
}

double Managed(const std::string& path, const std::string& soundFont) {
    cMusicRenderOptions options;
    options.nRate = kRate;
    options.dSeconds = kSeconds;
    options.soundFont = soundFont;
    std::vector<int16_t> frames;
    std::string error;
    auto t0 = std::chrono::steady_clock::now();
    if (!RenderMusicFile(path, options, &frames, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 0;
    }
    // The length is taken from the frames really rendered, two samples each, not from the length
    // asked for. The time covers the whole call to RenderMusicFile, while the bare paths start
    // their clock after their set-up.
    return double(frames.size() / 2) / kRate / Since(t0);
}

}  // namespace

int main() {
    auto dir = std::filesystem::temp_directory_path() / "bench_music_render";
    std::filesystem::create_directories(dir);
    const std::string mid = (dir / "song.mid").string(), ogg = (dir / "song.ogg").string();
    MidiFile(0, 96, {Song()}).WriteTo(mid);
    WriteOggSine(ogg, 44100, 2, 440.0, static_cast<long>(44100 * kSeconds));
    std::string soundFont = FindSoundFont();
    if (soundFont.empty()) {
        std::fprintf(stderr, "no General MIDI sound font: MIDI figures skipped\n");
    }
    double midiBest = 0, bareSynthBest = 0, oggBest = 0, bareOggBest = 0;
    // The paths take turns within a round, so a slow spell of the machine is less likely to fall
    // on one alone.
    for (int r = 0; r < kRounds; ++r) {
        if (!soundFont.empty()) {
            midiBest = std::max(midiBest, Managed(mid, soundFont));
            bareSynthBest = std::max(bareSynthBest, BareSynth(soundFont));
        }
        oggBest = std::max(oggBest, Managed(ogg, ""));
        bareOggBest = std::max(bareOggBest, BareOgg(ogg));
    }
    std::printf("sound font: %s\n", soundFont.empty() ? "(none)" : soundFont.c_str());
    // Without a sound font the bare figure stays 0, so the ratio is printed as 0 instead of
    // dividing by it.
    std::printf("MIDI  %4.0f s at %d Hz: %7.1fx real time (bare synthesizer %7.1fx, ratio %.2f)\n", kSeconds,
                kRate, midiBest, bareSynthBest, bareSynthBest > 0 ? midiBest / bareSynthBest : 0.0);
    std::printf("Ogg   %4.0f s at %d Hz: %7.1fx real time (bare decoder at 44100 Hz %7.1fx, ratio %.2f)\n",
                kSeconds, kRate, oggBest, bareOggBest, bareOggBest > 0 ? oggBest / bareOggBest : 0.0);
    std::filesystem::remove_all(dir);
    return 0;
}
