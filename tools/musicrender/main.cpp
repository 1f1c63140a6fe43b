// tools/musicrender/main.cpp
// musicrender: plays a MIDI or Ogg file through the player's music manager into a
// WAV file, faster than real time, and prints the real-time factor. With --list the
// MIDI messages played go to standard output as "tick frame word [long bytes]".
// Exit code: 0 once the WAV file (and the listing) is written whole; 1 when the file
// cannot be played, the WAV file cannot be written (said as "OUT: cannot be written:
// WHY", the name checked and its write begun before the render) or the listing cannot
// be written to standard output (a reader that left, a full device); 2 for a bad
// command line.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_write.h"
#include "platform/program_name.h"
#include "tools/musicrender/music_render.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: musicrender [--rate HZ] [--seconds S] [--loop] [--list] [--soundfont FILE] IN OUT.wav\n"
        "  IN is a program path (\"bgm\\Title.mid\") or a native one; without --seconds the\n"
        "  render ends with the music (at most 600 s).\n");
    return 2;
}

// The WAV file not written, and why (an errno); the exit code 1.
int CannotWrite(const std::string& out, int nError) {
    std::fprintf(stderr, "%s: cannot be written: %s\n", out.c_str(), std::strerror(nError));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    SetProgramName("musicrender");
    // A reader of the output (a FIFO) that leaves before the end makes the write fail,
    // which is said, instead of ending the tool by the signal without a word.
    std::signal(SIGPIPE, SIG_IGN);
    cMusicRenderOptions options;
    std::string in, out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--rate" && i + 1 < argc) {
            options.nRate = std::atoi(argv[++i]);
        } else if (a == "--seconds" && i + 1 < argc) {
            options.dSeconds = std::atof(argv[++i]);
        } else if (a == "--loop") {
            options.bLoop = true;
        } else if (a == "--list") {
            options.lpListing = stdout;
        } else if (a == "--soundfont" && i + 1 < argc) {
            options.soundFont = argv[++i];
        } else if (in.empty()) {
            in = a;
        } else if (out.empty()) {
            out = a;
        } else {
            return Usage();
        }
    }
    if (in.empty() || out.empty() || options.nRate < 8000 || options.nRate > 192000) return Usage();
    // Begun before the render, which may take seconds: a name the write refuses, or a
    // FIFO nobody reads (found only by opening it), fails at once. A regular file is
    // still written whole or not at all: the bytes go to a temporary file beside it,
    // renamed over it once whole, and a render that fails leaves nothing.
    cFileWrite wav;
    if (!wav.Begin(out)) return CannotWrite(out, errno);
    std::vector<int16_t> frames;
    std::string error;
    auto start = std::chrono::steady_clock::now();
    if (!RenderMusicFile(in, options, &frames, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!FinishWav(wav, frames, options.nRate)) return CannotWrite(out, errno);
    double seconds = double(frames.size() / 2) / options.nRate;
    std::fprintf(stderr, "%zu frames, %.2f s of music in %.3f s: %.1fx real time\n", frames.size() / 2,
                 seconds, wall, wall > 0 ? seconds / wall : 0.0);
    return 0;
}
