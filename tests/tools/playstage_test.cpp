// tests/tools/playstage_test.cpp
// The playstage tool as a process on a fixture project: a scripted play gives one
// logic-state hash on all five renderers, a recorded replay played back reaches the
// state it recorded, and the run ends by itself when its input runs out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/special_files.h"
#include "tests/support/stalled_reader.h"
#include "tests/tools/playstage_run.h"

using namespace playstagefix;

namespace {

constexpr const char kWalk[] =
    "# walk right, jump onto the step, fall back, walk into the wall\n"
    "20 -\n60 R\n8 R A\n30 R\n40 L\n6 A\n60 R\n";

// The hero's second flow: after a tenth of a second, a status operation that sets
// common variable 999 (there are 256), then a wait longer than any run.
ByteWriter BadVariableFlow() {
    flowfix::Command wait;
    wait.type = 1;
    wait.duration = 1;
    flowfix::Command set;
    set.type = 22;
    set.params.assign(20, 0);
    set.params[0] = 1;  // a variable, not a status
    set.params[1] = 0;  // of the common bank
    set.params[2] = 999;
    flowfix::Command rest = wait;
    rest.duration = 9999;
    flowfix::Flow flow;
    for (const flowfix::Command* c : {&wait, &set, &rest}) flow.commands.push_back(flowfix::CommandImage(*c));
    return flowfix::FlowImage(753, flow);
}

}  // namespace

TEST(Playstage, AScriptedPlayHasOneStateHashOnEveryRenderer) {
    TempDir dir;
    WritePlayProject(dir);
    WriteScript(dir, kWalk);
    std::string state;
    for (const char* renderer : {"d3d32", "d3d16", "dd32", "dd16", "dd8"}) {
        SCOPED_TRACE(renderer);
        const ToolRun run = RunPlaystage(
            dir, std::string("play.stg4 --seed 7 --script walk.txt --dump --renderer ") + renderer);
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        const std::string hash = Line(run.sOut, "state");
        ASSERT_EQ(hash.size(), 16u) << run.sOut;
        EXPECT_EQ(Line(run.sOut, "frame").size(), 16u);
        EXPECT_NE(run.sOut.find("scene state 2 "), std::string::npos) << "the run ends in play";
        // A stage played at once has the unlimited lives the player gives a file it starts with.
        EXPECT_EQ(Line(run.sOut, "progress").rfind("lives 999999 ", 0), 0u)
            << Line(run.sOut, "progress").substr(0, 80);
        // The hero starts at x 420.5 and walks by the script.
        EXPECT_NE(Line(run.sOut, "hero"), "");
        EXPECT_EQ(Line(run.sOut, "hero").find(" x 420.5 "), std::string::npos);
        if (state.empty()) state = hash;
        EXPECT_EQ(hash, state);
    }
}

TEST(Playstage, ARecordedReplayPlaysBackToTheStateItRecorded) {
    TempDir dir;
    WritePlayProject(dir);
    WriteScript(dir, kWalk);
    const ToolRun record = RunPlaystage(
        dir, "play.stg4 --seed 11 --script walk.txt --record '" + dir.File("walk.rpl4_753") + "' --dump");
    ASSERT_EQ(record.nStatus, 0) << record.sErr;
    ASSERT_TRUE(std::filesystem::exists(dir.File("walk.rpl4_753")));
    // The stage comes from the replay; a different seed on the command line changes nothing.
    for (const char* renderer : {"d3d32", "dd16"}) {
        SCOPED_TRACE(renderer);
        const ToolRun replay =
            RunPlaystage(dir, std::string("--replay walk.rpl4_753 --seed 3 --dump --renderer ") + renderer);
        ASSERT_EQ(replay.nStatus, 0) << replay.sErr;
        EXPECT_EQ(Line(replay.sOut, "state"), Line(record.sOut, "state"));
        EXPECT_EQ(Line(replay.sOut, "scene"), Line(record.sOut, "scene"));
        EXPECT_EQ(Line(replay.sOut, "hero"), Line(record.sOut, "hero"));
    }
}

// --record writes the replay as the player writes its files: a device (made in the
// test's folder, or a link there to the machine's) is written in place and stays a
// device, and the full one's failure is the run's, said with why.
TEST(Playstage, ARecordToADeviceWritesItInPlace) {
    struct Case {
        const char* lpWhat;
        const unsigned (&number)[2];
        int nStatus;
    };
    const Case cases[] = {{"a null device", kNullDevice, 0}, {"a full device", kFullDevice, 1}};
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpWhat);
        TempDir dir;
        WritePlayProject(dir);
        const std::string device = dir.File("replay.dev");
        if (const std::string why = MakeCharDevice(device, c.number); !why.empty()) {
            skipped += std::string(" \"") + c.lpWhat + "\": " + why + ";";
            continue;
        }
        const ToolRun run = RunPlaystage(dir, "play.stg4 --frames 20 --record '" + device + "'");
        EXPECT_EQ(run.nStatus, c.nStatus) << run.sErr;
        EXPECT_TRUE(IsCharDevice(device, c.number)) << "the device was replaced";
        EXPECT_EQ(Line(run.sOut, "frames"), "20") << run.sErr;
        if (c.nStatus != 0) {
            EXPECT_NE(run.sErr.find("playstage: the replay could not be saved to " + device +
                                    ": No space left on device\n"),
                      std::string::npos)
                << run.sErr;
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << "rows not run:" << skipped;
}

// Every output the command line names is checked before any is made: a --record name
// that cannot be written ends the run with 1, and the --bmp folder asked for beside it
// is not made.
TEST(Playstage, AReplayNameRefusedAtTheStartLeavesThePictureFolderUnmade) {
    TempDir dir;
    WritePlayProject(dir);
    const struct {
        std::string record, why;
    } cases[] = {{dir.File("missing/walk.rpl4_753"), "No such file or directory"},
                 {dir.Path().string(), "Is a directory"}};
    const std::string pictures = dir.File("pictures");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const ToolRun run =
            RunPlaystage(dir, "play.stg4 --frames 3 --bmp '" + pictures + "' --record '" + c.record + "'");
        EXPECT_EQ(run.nStatus, 1) << run.sErr;
        EXPECT_NE(run.sErr.find("playstage: cannot save the replay to " + c.record + ": " + c.why + "\n"),
                  std::string::npos)
            << run.sErr;
        EXPECT_FALSE(std::filesystem::exists(pictures)) << "the --bmp folder was made";
    }
}

// A frame whose picture cannot be saved (its name a link to a full device made in the
// test's folder, written in place: far more than a stream's buffer) is counted and said
// at the end with the first one's name and why; the run goes on, and ends with 1.
TEST(Playstage, PicturesNotSavedAreSaidWithTheFirstOnesReason) {
    TempDir dir;
    WritePlayProject(dir);
    const std::string device = dir.File("full.dev");
    // Never the machine's own device: a fault that replaced the picture's file would
    // rename over it.
    if (const std::string why = MakeOwnCharDevice(device, kFullDevice); !why.empty()) GTEST_SKIP() << why;
    const struct {
        int nLinked;  // the first frames whose pictures lead to the device
        const char* lpLine;
    } cases[] = {{1, "playstage: a picture could not be saved to "},
                 {2, "playstage: 2 pictures could not be saved, the first to "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLinked);
        const std::filesystem::path frames = dir.Path() / ("frames" + std::to_string(c.nLinked));
        std::filesystem::create_directory(frames);
        for (int i = 1; i <= c.nLinked; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05d.bmp", i);
            std::filesystem::create_symlink(device, frames / name);
        }
        const ToolRun run = RunPlaystage(dir, "play.stg4 --frames 3 --bmp '" + frames.string() + "'");
        EXPECT_EQ(run.nStatus, 1) << run.sErr;
        EXPECT_NE(
            run.sErr.find(c.lpLine + (frames / "frame_00001.bmp").string() + ": No space left on device\n"),
            std::string::npos)
            << run.sErr;
        EXPECT_EQ(Line(run.sOut, "frames"), "3") << "the run went on";
        EXPECT_TRUE(IsCharDevice(device, kFullDevice)) << "the device was replaced";
        EXPECT_TRUE(std::filesystem::is_symlink(frames / "frame_00001.bmp"));
    }
}

// A replay written into a FIFO whose reader took a few bytes and then stopped reading
// holds no end: SIGTERM or SIGINT while the write waits for room ends the run, the lost
// replay named and the exit code 1.
TEST(Playstage, ACloseSignalEndsARecordThatItsReaderHolds) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        WritePlayProject(dir);
        const std::string fifo = dir.File("replay.fifo");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // The reader's end, open before the run's end writes: one page of room.
        cStalledReader reader(fifo);
        ASSERT_GT(reader.Room(), 0);
        const std::string tool = ToolPath(), project = dir.Path().string();
        const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
        const pid_t pid = child_process::StartChild();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::freopen(out.c_str(), "w", stdout);
            std::freopen(err.c_str(), "w", stderr);
            ::execl(tool.c_str(), tool.c_str(), project.c_str(), "play.stg4", "--frames", "600", "--record",
                    fifo.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The reader takes its ten bytes, then nothing more: the run's end has written
        // them and waits for room once the FIFO is full.
        if (!wait_limit::AwaitWhileRunning(
                pid, [&] { return reader.TakeThenFull(10); }, "the replay's write filling the FIFO"))
            continue;
        ::kill(pid, sig);
        const int status = wait_limit::WaitForEnd(pid, "the run's end after the close signal");
        ASSERT_TRUE(WIFEXITED(status)) << Slurp(err);
        EXPECT_EQ(WEXITSTATUS(status), 1) << Slurp(err);
        EXPECT_NE(Slurp(err).find("playstage: the replay could not be saved to " + fifo), std::string::npos)
            << Slurp(err);
    }
}

TEST(Playstage, ARunEndsByItselfAndRefusesWhatItCannotPlay) {
    TempDir dir;
    WritePlayProject(dir);
    struct Case {
        std::string args;
        int nStatus;
        const char* err;  // part of the error output, or "" for a run that plays
    };
    WriteScript(dir, "3 R\n");
    // A stage file cut short is refused as it is read; so is a stage whose map would be
    // too large to make, with the loader's box, which playstage names.
    const std::string image = Slurp(dir.File("play.stg4"));
    std::ofstream(dir.File("short.stg4"), std::ios::binary) << image.substr(0, image.size() / 2);
    WritePlayStage(dir, "huge.stg4", 60000, 60000);
    const Case cases[] = {
        {"play.stg4 --frames 5 --dump", 0, ""},
        {"play.stg4 --script walk.txt --dump", 0, ""},
        {"missing.stg4", 1, "no file"},
        {"play.stg4 --renderer vga", 2, "usage"},
        {"play.stg4 --frames 0", 2, "usage"},
        {"play.stg4 --script nothing.txt", 2, "cannot open"},
        {"short.stg4 --frames 30", 1, "cannot play the stage"},
        {"huge.stg4 --frames 30", 1, "the game showed the box エラー: ステージファイル .\\huge.stg4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = RunPlaystage(dir, c.args);
        EXPECT_EQ(run.nStatus, c.nStatus) << run.sErr;
        EXPECT_NE(run.sErr.find(c.err), std::string::npos) << run.sErr;
        if (c.nStatus == 0) {
            EXPECT_EQ(Line(run.sOut, "state").size(), 16u);
        } else {
            EXPECT_EQ(Line(run.sOut, "state"), "");
        }
    }
    // Every frame saved as a 640 x 480 picture.
    ASSERT_EQ(RunPlaystage(dir, "play.stg4 --frames 3 --bmp '" + dir.File("frames") + "'").nStatus, 0);
    for (const char* name : {"frame_00001.bmp", "frame_00002.bmp", "frame_00003.bmp"}) {
        const std::string image = Slurp(dir.File(std::string("frames/") + name));
        ASSERT_GE(image.size(), 54u) << name;
        EXPECT_EQ(image.substr(0, 2), "BM");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("frames/frame_00004.bmp")));
    // Five frames: the fade-in's first frames, before play.
    EXPECT_NE(RunPlaystage(dir, "play.stg4 --frames 5 --dump").sOut.find("scene state 0 "),
              std::string::npos);
    // A script of 3 frames runs out in the fade-in: the run goes on until play begins.
    EXPECT_NE(
        RunPlaystage(dir, "play.stg4 --script walk.txt --dump").sOut.find("scene state 2 sub 0 frame 0 "),
        std::string::npos);
}

// The game closing before the run stops it is an error whether or not a box told of
// it: a bad common variable writes "err V[999] ..." and closes the game without a box,
// and the run fails naming that line. A question answered by its default (data\ made
// from default\) is no error: it changes neither outcome.
TEST(Playstage, AGameThatClosesOnItsOwnFailsTheRunWhateverBoxesItShowed) {
    struct Case {
        bool bFromDefault, bBadVariable;
        int nStatus;
    };
    for (const Case c :
         {Case{false, false, 0}, Case{true, false, 0}, Case{false, true, 1}, Case{true, true, 1}}) {
        SCOPED_TRACE(testing::Message()
                     << "from default " << c.bFromDefault << ", bad variable " << c.bBadVariable);
        TempDir dir;
        WritePlayProject(
            dir, c.bBadVariable ? std::vector<ByteWriter>{BadVariableFlow()} : std::vector<ByteWriter>{});
        if (c.bFromDefault) std::filesystem::rename(dir.Path() / "data", dir.Path() / "default");
        const ToolRun run = RunPlaystage(dir, "play.stg4 --frames 120");
        EXPECT_EQ(run.nStatus, c.nStatus) << run.sErr;
        if (c.bBadVariable) {
            EXPECT_NE(run.sErr.find("playstage: the game closed on its own after "), std::string::npos)
                << run.sErr;
            EXPECT_NE(run.sErr.find(": err V[999] ( 256 , 4 )\n"), std::string::npos) << run.sErr;
            EXPECT_EQ(Line(run.sOut, "state"), "");
        } else {
            EXPECT_EQ(Line(run.sOut, "state").size(), 16u) << run.sErr;
        }
    }
}

// The script's dialog answers go to the dialogs as in the player. With replays on, F1
// in play opens the replay's save dialog: an answer there cancels it, so nothing is
// saved in the project's user folder; without one it ends headless as its default
// button and saves, and the answer that came too late is told at the end, the run still
// a success.
TEST(Playstage, TheScriptsDialogAnswersAnswerItsDialogsAndThoseLeftOverAreTold) {
    struct Case {
        const char* script;
        bool bSaved;
        const char* note;  // "" for none
    };
    const Case cases[] = {
        {"40 -\n1 F1\ndialog cancel\n10 -\n", false, ""},
        {"40 -\n1 F1\n10 -\ndialog cancel\n", true,
         "playstage: 1 dialog answer of the script went unused, the first \"cancel\" (line 4)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        WritePlayProject(dir);
        WriteScript(dir, c.script);
        const ToolRun run =
            RunPlaystage(dir, "play.stg4 --script walk.txt --record '" + dir.File("walk.rpl4_753") + "'");
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        std::error_code ec;
        const bool bSaved = !std::filesystem::is_empty(dir.Path() / "user_data" / "rpl4", ec) && !ec;
        EXPECT_EQ(bSaved, c.bSaved) << run.sErr;
        if (*c.note) {
            EXPECT_NE(run.sErr.find(c.note), std::string::npos) << run.sErr;
        } else {
            EXPECT_EQ(run.sErr.find("went unused"), std::string::npos) << run.sErr;
        }
    }
}
