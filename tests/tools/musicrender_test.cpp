// tests/tools/musicrender_test.cpp
// The musicrender tool renders a MIDI file through a byte-written sound font into a
// WAV file that is not silent, at its own rate whatever rate the audio device has; a
// WAV file or a listing that cannot be written ends it with 1, saying why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/midi_writer.h"
#include "tests/support/sf2_writer.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"
#include "tests/tools/datadump_run.h"

namespace {

std::string MusicrenderPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
            "musicrender" / "musicrender")
        .string();
}

// A run whose standard output goes to the file named (out.txt in the folder when none).
ToolRun RunMusicrender(const TempDir& dir, const std::string& env, const std::string& args,
                       const std::string& out = "") {
    const std::string outFile = out.empty() ? dir.File("out.txt") : out;
    const std::string command = "env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " + env + " '" +
                                MusicrenderPath() + "' " + args + " >'" + outFile + "' 2>'" +
                                dir.File("err.txt") + "'";
    const int nRaw = wait_limit::RunCommand(command);
    return {WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1, out.empty() ? Slurp(outFile) : "",
            Slurp(dir.File("err.txt"))};
}

// A run whose standard output is a pipe whose reader has gone before the tool starts,
// so that its every write fails (a reader that leaves at some moment would make the
// failure a matter of timing).
ToolRun RunMusicrenderIntoAGoneReader(const TempDir& dir, const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, "", "no pipe"};
    ::close(fds[0]);
    const std::string tool = MusicrenderPath(), err = dir.File("err.txt");
    const pid_t pid = child_process::StartChild();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        std::freopen(err.c_str(), "w", stderr);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) return {-1, "", "no child"};
    const int status = wait_limit::WaitForEnd(pid, "the end of musicrender");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", Slurp(err)};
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

// The WAV file goes through the one write of a whole file, begun before the render: a
// FIFO that nobody reads, a missing folder or a folder's name fails at once, before the
// song is looked at (a song that cannot be played is not named then), and a song that
// cannot be played leaves nothing under a name that could be written; each ends with 1.
TEST(Musicrender, AnOutputThatCannotBeWrittenEndsWithOneBeforeTheRender) {
    TempDir dir;
    WriteTune(dir);
    const std::string fifo = dir.File("tune.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = dir.File("missing.mid");
    const auto cannot = [](const std::string& out, const char* lpWhy) {
        return out + ": cannot be written: " + lpWhy + "\n";
    };
    // The render's line is not said when the output failed first, nor the output's when
    // the render failed.
    const std::string render = "neither the Ogg nor the MIDI player can play ";
    const struct {
        std::string song, out, line, unsaid;
    } cases[] = {
        {dir.File("tune.mid"), fifo, cannot(fifo, "No such device or address"), render},
        {missing, fifo, cannot(fifo, "No such device or address"), render},
        {missing, dir.File("none/tune.wav"), cannot(dir.File("none/tune.wav"), "No such file or directory"),
         render},
        {missing, dir.Path().string(), cannot(dir.Path().string(), "Is a directory"), render},
        {missing, dir.File("tune.wav"), render + missing + "\n", "cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out + " from " + c.song);
        const ToolRun run = RunMusicrender(dir, "PLAYER_SOUNDFONT='" + dir.File("tiny.sf2") + "'",
                                           "--seconds 1 '" + c.song + "' '" + c.out + "'");
        EXPECT_EQ(run.nStatus, 1) << run.sErr;
        EXPECT_NE(run.sErr.find(c.line), std::string::npos) << run.sErr;
        EXPECT_EQ(run.sErr.find(c.unsaid), std::string::npos) << run.sErr;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 5)
        << "the tune, the sound font, the FIFO and the run's out.txt and err.txt, nothing else";
}

// A full device made in the test's folder is written in place, a 1 s song far more than
// a stream's buffer: the run ends with 1, saying why, and the device stays.
TEST(Musicrender, AFullDeviceEndsTheWriteWithItsReason) {
    TempDir dir;
    WriteTune(dir);
    const std::string device = dir.File("tune.dev");
    // Never the machine's own device: a fault that replaced the WAV file would rename
    // over it.
    if (const std::string why = MakeOwnCharDevice(device, kFullDevice); !why.empty()) GTEST_SKIP() << why;
    const ToolRun run = RunMusicrender(dir, "PLAYER_SOUNDFONT='" + dir.File("tiny.sf2") + "'",
                                       "--seconds 1 '" + dir.File("tune.mid") + "' '" + device + "'");
    EXPECT_EQ(run.nStatus, 1) << run.sErr;
    EXPECT_NE(run.sErr.find(device + ": cannot be written: No space left on device\n"), std::string::npos)
        << run.sErr;
    EXPECT_TRUE(IsCharDevice(device, kFullDevice)) << "the device was replaced";
}

// The listing goes to standard output: one that cannot take it (a reader that has gone,
// a full device) fails the run with 1 and a line that says why, and no WAV file is left.
TEST(Musicrender, AListingThatCannotBeWrittenEndsWithOne) {
    TempDir dir;
    WriteTune(dir);
    const std::string wav = dir.File("tune.wav");
    const std::vector<std::string> args = {
        "--list", "--seconds", "1", "--soundfont", dir.File("tiny.sf2"), dir.File("tune.mid"), wav};
    std::string argLine;
    for (const std::string& a : args) argLine += " '" + a + "'";
    // The shell's redirection opens the device in place, never renaming over it: a link
    // to the machine's own does here.
    const std::string device = dir.File("listing.dev");
    const std::string noDevice = MakeCharDevice(device, kFullDevice);
    const struct {
        bool bPipe;
        const char* lpWhy;
    } cases[] = {{true, "Broken pipe"}, {false, "No space left on device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpWhy);
        if (!c.bPipe && !noDevice.empty()) continue;
        const ToolRun run =
            c.bPipe ? RunMusicrenderIntoAGoneReader(dir, args) : RunMusicrender(dir, "", argLine, device);
        EXPECT_EQ(run.nStatus, 1) << run.sErr;
        EXPECT_NE(run.sErr.find(std::string("the MIDI listing cannot be written: ") + c.lpWhy + "\n"),
                  std::string::npos)
            << run.sErr;
        EXPECT_FALSE(std::filesystem::exists(wav));
    }
    if (!noDevice.empty()) GTEST_SKIP() << "the full device's row not run: " << noDevice;
}

// The line of a sound device that cannot be opened names the tool, not the player.
TEST(Musicrender, TheSoundDeviceLineNamesTheTool) {
    TempDir dir;
    WriteTune(dir);
    const ToolRun run = RunMusicrender(dir, "SDL_AUDIODRIVER=no-such-driver",
                                       "--seconds 1 --soundfont '" + dir.File("tiny.sf2") + "' '" +
                                           dir.File("tune.mid") + "' '" + dir.File("tune.wav") + "'");
    EXPECT_EQ(run.nStatus, 0) << run.sErr;
    EXPECT_NE(run.sErr.find("musicrender: no sound device could be opened ("), std::string::npos) << run.sErr;
    EXPECT_EQ(run.sErr.find("player: "), std::string::npos) << run.sErr;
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
    EXPECT_NE(run.sErr.find(fifo + ": cannot be written: Broken pipe\n"), std::string::npos) << run.sErr;
    const int status = wait_limit::WaitForEnd(reader, "the end of the FIFO's reader");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
