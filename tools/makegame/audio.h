// tools/makegame/audio.h
// The sounds and music of the bundled game, made from numbers: 16-bit mono wave
// files at 22,050 Hz (tones, sweeps and noise with envelopes), format-1 MIDI tunes
// and one tune as Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kSampleRate = 22050;

// One sound as a program path under "wave\" and its samples.
struct cSoundFile {
    std::string strPath;
    std::vector<int16_t> vSample;
};
// The 17 system sounds in sound-table order, then the user sounds (Sound records 1..).
std::vector<cSoundFile> SystemSounds();
std::vector<cSoundFile> UserSounds();
// A RIFF wave image of 16-bit mono samples at kSampleRate.
std::vector<uint8_t> WaveImage(const std::vector<int16_t>& samples);

// One tune: its program path under "bgm\" and its file image.
struct cTuneFile {
    std::string strName;  // the Bgm record's name
    std::string strPath;
    std::vector<uint8_t> vImage;
};
// The tunes in Bgm record order from record 1: title, map, select, option (Ogg),
// stage, castle and clear.
std::vector<cTuneFile> Tunes();

// Writes OUT/wave/ and OUT/bgm/. False at the first file that fails.
bool WriteAudio(const std::string& outDir);
