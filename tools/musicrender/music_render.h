// tools/musicrender/music_render.h
// Renders a MIDI or Ogg file through the music manager and the music output into
// 16-bit stereo frames, faster than real time: before each block it waits for the
// MIDI player's callback thread to have refilled what a real device would have had
// in time. Optionally lists the MIDI messages played (tick, frame, event word).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct cMusicRenderOptions {
    int nRate = 44100;
    double dSeconds = 0;  // 0: until the music ends (at most dMaxSeconds)
    double dMaxSeconds = 600;
    bool bLoop = false;
    FILE* lpListing = nullptr;  // MIDI messages, one a line; flushed before the render returns
    std::string soundFont;      // empty: the search
};

class cFileWrite;

// Frames rendered (interleaved left, right); false with a message when the file cannot
// be played or the listing cannot be written (the render then stops at once: its run
// has failed).
bool RenderMusicFile(const std::string& path, const cMusicRenderOptions& options,
                     std::vector<int16_t>* frames, std::string* error);
// The 16-bit stereo WAV file of the frames through a write begun with cFileWrite::Begin
// (platform/file_write.h), then the write finished; false, errno telling why, when any
// of it failed (a regular file is then left as it was). The write is begun before the
// render, so that a name that cannot take it fails at once rather than after the whole
// song.
bool FinishWav(cFileWrite& write, const std::vector<int16_t>& frames, int nRate);
