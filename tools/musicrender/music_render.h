// tools/musicrender/music_render.h
// Renders a MIDI or Ogg file through the music manager and the music output into
// 16-bit stereo frames, faster than real time: before each block it waits for the
// MIDI player's callback thread to have refilled what a real device would have had
// in time. Optionally lists the MIDI messages played (tick, frame, event word).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct cMusicRenderOptions {
    int nRate = 44100;
    double dSeconds = 0;  // 0: until the music ends (at most dMaxSeconds)
    double dMaxSeconds = 600;
    bool bLoop = false;
    FILE* lpListing = nullptr;  // MIDI messages, one a line
    std::string soundFont;      // empty: the search
};

// Frames rendered (interleaved left, right); false with a message when the file cannot
// be played.
bool RenderMusicFile(const std::string& path, const cMusicRenderOptions& options,
                     std::vector<int16_t>* frames, std::string* error);
// A 16-bit stereo WAV file of the frames, through the one write of a whole file
// (platform/file_write.h).
bool WriteWav(const std::string& nativePath, const std::vector<int16_t>& frames, int nRate);
