// tests/support/mix_peak.h
// The loudest sample of the next tenth of a second of the audio device's mix, which
// the test renders itself (the device held still).
#pragma once

#include <cstdlib>
#include <vector>

#include "platform/audio_device.h"

inline int MixPeak() {
    const int frames = AudioDeviceRate() / 10;
    std::vector<int16_t> mix(2 * frames, 0);
    AudioDeviceMixer().Mix(mix.data(), frames);
    int peak = 0;
    for (int16_t v : mix) peak = std::max(peak, std::abs(int(v)));
    return peak;
}
