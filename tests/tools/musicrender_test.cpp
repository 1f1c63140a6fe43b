// tests/tools/musicrender_test.cpp
// The musicrender tool renders a MIDI file through a byte-written sound font into a
// WAV file that is not silent, at its own rate whatever rate the audio device has.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/midi_writer.h"
#include "tests/support/sf2_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"
#include "tests/tools/datadump_run.h"

namespace {

ToolRun RunMusicrender(const TempDir& dir, const std::string& env, const std::string& args) {
    const auto tool = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
                      "musicrender" / "musicrender";
    const std::string command = "env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " + env + " '" +
                                tool.string() + "' " + args + " >'" + dir.File("out.txt") + "' 2>'" +
                                dir.File("err.txt") + "'";
    const int nRaw = wait_limit::RunCommand(command);
    return {WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1, Slurp(dir.File("out.txt")), Slurp(dir.File("err.txt"))};
}

// The WAV file's rate and the largest magnitude of its 16-bit samples.
void ReadWav(const std::string& path, uint32_t* lpRate, int* lpPeak) {
    const std::string bytes = Slurp(path);
    *lpRate = 0;
    *lpPeak = -1;
    if (bytes.size() < 44) return;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    *lpRate = p[24] | p[25] << 8 | p[26] << 16 | static_cast<uint32_t>(p[27]) << 24;
    int nPeak = 0;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const int16_t s = static_cast<int16_t>(p[i] | p[i + 1] << 8);
        nPeak = std::max(nPeak, std::abs(static_cast<int>(s)));
    }
    *lpPeak = nPeak;
}

// One note as "tune.mid" and the sound font that plays it as "tiny.sf2".
void WriteTune(const TempDir& dir) {
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x7F}).End(192);
    ASSERT_TRUE(MidiFile(0, 96, {t}).WriteTo(dir.File("tune.mid")));
    ASSERT_TRUE(TinySoundFont().WriteTo(dir.File("tiny.sf2")));
}

}  // namespace

TEST(Musicrender, AMidiFileIsHeardAtTheToolsRateWhateverTheDevicesRate) {
    TempDir dir;
    WriteTune(dir);
    struct Case {
        const char* what;
        const char* env;
        const char* args;
        uint32_t nRate;
    };
    const std::string sf = dir.File("tiny.sf2");
    const std::string inOut = " '" + dir.File("tune.mid") + "' '" + dir.File("tune.wav") + "'";
    const Case kCases[] = {
        {"the sound font found, 44100", "PLAYER_SOUNDFONT=", "--rate 44100", 44100},
        {"the sound font found, 48000", "PLAYER_SOUNDFONT=", "--rate 48000", 48000},
        {"the sound font given, 44100", "", "--rate 44100 --soundfont", 44100},
        {"the messages listed, 22050", "PLAYER_SOUNDFONT=", "--rate 22050 --list", 22050},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.File("tune.wav"));
        std::string env = c.env;
        if (!env.empty()) env += "'" + sf + "'";
        std::string args = c.args;
        if (args.find("--soundfont") != std::string::npos) args += " '" + sf + "'";
        const ToolRun run = RunMusicrender(dir, env, args + " --seconds 1" + inOut);
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        uint32_t nRate = 0;
        int nPeak = 0;
        ReadWav(dir.File("tune.wav"), &nRate, &nPeak);
        EXPECT_EQ(nRate, c.nRate);
        EXPECT_GT(nPeak, 1000) << "the rendered file is silent";
    }
}

// The WAV file goes through the one write of a whole file: a FIFO that nobody reads
// fails at once rather than hold the tool for ever, and a file that cannot be made
// leaves nothing; both end with 1, naming the file.
TEST(Musicrender, AnOutputThatCannotBeWrittenEndsWithOne) {
    TempDir dir;
    WriteTune(dir);
    const std::string fifo = dir.File("tune.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& out : {fifo, dir.File("missing/tune.wav")}) {
        SCOPED_TRACE(out);
        const ToolRun run = RunMusicrender(dir, "PLAYER_SOUNDFONT='" + dir.File("tiny.sf2") + "'",
                                           "--seconds 1 '" + dir.File("tune.mid") + "' '" + out + "'");
        EXPECT_EQ(run.nStatus, 1) << run.sErr;
        EXPECT_NE(run.sErr.find(out + ": cannot be written\n"), std::string::npos) << run.sErr;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 5)
        << "the tune, the sound font, the FIFO and the run's out.txt and err.txt, nothing else";
}

// A reader of the FIFO that takes a few bytes and leaves: the rest of the write fails, and
// the tool says so and ends with 1 rather than being ended by SIGPIPE without a word.
TEST(Musicrender, AReaderThatLeavesEndsTheWriteWithOne) {
    TempDir dir;
    WriteTune(dir);
    const std::string fifo = dir.File("tune.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The reader holds the FIFO open before the tool opens it, then takes the first bytes
    // the tool writes (a 1 s tune is far more than a pipe holds) and leaves.
    const pid_t reader = child_process::StartChild();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        const char c = fd >= 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        pollfd p{fd, POLLIN, 0};
        char bytes[10];
        while (::poll(&p, 1, -1) >= 0 && !(p.revents & POLLIN)) {
        }
        (void)!::read(fd, bytes, sizeof bytes);
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 'n';
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(c, 'y') << "the reader could not open the FIFO";
    const ToolRun run = RunMusicrender(dir, "PLAYER_SOUNDFONT='" + dir.File("tiny.sf2") + "'",
                                       "--seconds 1 '" + dir.File("tune.mid") + "' '" + fifo + "'");
    EXPECT_EQ(run.nStatus, 1) << run.sErr;
    EXPECT_NE(run.sErr.find(fifo + ": cannot be written\n"), std::string::npos) << run.sErr;
    const int status = wait_limit::WaitForEnd(reader, "the end of the FIFO's reader");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
