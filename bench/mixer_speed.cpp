// bench/mixer_speed.cpp
// Real-time factor of the sound mixer with 32 sounds playing at once (seconds of
// 48 kHz stereo mixed per second of one core), against SDL2's own mixing call doing
// the same sums (SDL_MixAudioFormat, one call per sound and block). Half the sounds
// play at full volume, half attenuated; blocks are 1024 frames, as the device asks.
// The same sounds at 22,050 Hz, resampled as they are mixed, are timed too.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio_mixer.h"

namespace {

constexpr int kRate = 48000, kSounds = 32, kBlock = 1024, kSeconds = 20, kRounds = 5;
constexpr int kBlocks = kRate * kSeconds / kBlock;

std::vector<int16_t> Noise(int nFrames, uint32_t seed) {
    std::vector<int16_t> v(static_cast<size_t>(nFrames) * 2);
    for (auto& s : v) {
        seed = seed * 214013u + 2531011u;
        s = static_cast<int16_t>(static_cast<int>((seed >> 16) & 0x7FFF) - 16384);
    }
    return v;
}

using Clock = std::chrono::steady_clock;

double Best(const std::function<void()>& round) {
    double best = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = Clock::now();
        round();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    std::vector<std::vector<int16_t>> sounds;
    for (int i = 0; i < kSounds; ++i)
        sounds.push_back(Noise(kRate / 2 + i * 997, static_cast<uint32_t>(i + 1)));

    cAudioMixer mixer(kRate);
    std::vector<std::unique_ptr<cSoundVoice>> voices;
    for (int i = 0; i < kSounds; ++i) {
        auto samples = std::make_shared<cSoundSamples>();
        samples->vFrames = sounds[static_cast<size_t>(i)];
        voices.push_back(std::make_unique<cSoundVoice>(mixer, samples));
        voices.back()->SetVolume(i % 2 ? -150 * (i % 7) : 0);
        voices.back()->Play(true);
    }
    std::vector<int16_t> out(kBlock * 2);
    const double ours = Best([&] {
        for (int b = 0; b < kBlocks; ++b) mixer.Mix(out.data(), kBlock);
    });

    // SDL: the same sums, each sound from its own looping position.
    std::vector<size_t> pos(kSounds, 0);
    std::vector<int16_t> sdlOut(kBlock * 2);
    const double sdl = Best([&] {
        for (int b = 0; b < kBlocks; ++b) {
            std::fill(sdlOut.begin(), sdlOut.end(), 0);
            for (int i = 0; i < kSounds; ++i) {
                const auto& s = sounds[static_cast<size_t>(i)];
                const size_t frames = s.size() / 2;
                size_t done = 0;
                while (done < kBlock) {
                    const size_t n = std::min<size_t>(kBlock - done, frames - pos[i]);
                    SDL_MixAudioFormat(reinterpret_cast<Uint8*>(sdlOut.data() + 2 * done),
                                       reinterpret_cast<const Uint8*>(s.data() + 2 * pos[i]), AUDIO_S16SYS,
                                       static_cast<Uint32>(n * 4), i % 2 ? 100 : SDL_MIX_MAXVOLUME);
                    done += n;
                    pos[i] = (pos[i] + n) % frames;
                }
            }
        }
    });

    // The same sounds kept at 22,050 Hz: every block resamples them to the mixer's rate.
    constexpr int kSoundRate = 22050;
    for (int i = 0; i < kSounds; ++i)
        voices[static_cast<size_t>(i)]->SetSamples(sounds[static_cast<size_t>(i)], kSoundRate);
    const double resampled = Best([&] {
        for (int b = 0; b < kBlocks; ++b) mixer.Mix(out.data(), kBlock);
    });

    std::printf("mixer, %d sounds, %d s of %d Hz stereo: %.3f s, real-time factor %.0fx\n", kSounds, kSeconds,
                kRate, ours, kSeconds / ours);
    std::printf(
        "SDL_MixAudioFormat, same work:          %.3f s, real-time factor %.0fx (ratio SDL / ours %.2f)\n",
        sdl, kSeconds / sdl, sdl / ours);
    std::printf("mixer, the same sounds at %d Hz resampled as mixed: %.3f s, real-time factor %.0fx\n",
                kSoundRate, resampled, kSeconds / resampled);
    return 0;
}
