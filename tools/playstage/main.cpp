// tools/playstage/main.cpp
//   playstage PROJECT STAGE [--frames N] [--renderer dd8|dd16|dd32|d3d16|d3d32]
//             [--seed N] [--script FILE] [--replay FILE] [--record FILE] [--dump]
//             [--bmp DIR]
//   playstage --help   prints the usage on standard output
// Plays one stage of a project with the player's own threads, without a screen or a
// sound device (the dummy drivers), from an input script in place of the devices, and
// prints at the end:
//   state <hash>   the logic state of the last frame (the same on every renderer)
//   frame <hash>   the last picture handed to the window
//   frames <n>     the frames presented (a script played with --frames n stops where
//                  the replay recorded from it stops)
// --dump prints the hashed text of the state before them; --bmp DIR saves every frame
// as DIR/frame_NNNNN.bmp (those that cannot be saved, as on a full disk, are counted
// and said once at the end). --replay plays a replay file (its stage image in place of
// STAGE, which may then be left out) and --record saves the play's replay at the end.
// The run ends after N frames, once the script or the replay has no input left (in any
// state from play on: a stage clear waits for a key no input holds), or when the game
// closes. Without --frames, a script or a replay, it plays 600 frames. Once the run has
// stopped, the game must close within a minute of frames and a minute of time. A
// relative STAGE (or script, or replay) that is not in the current folder is looked up
// in the project folder. The script's "dialog" lines answer the dialogs as in the
// player; those no dialog took are counted on standard error at the end.
// Exit code: 0 after a run that played until it stopped itself (hashes printed); 1 when
// the game could not be set up or closed on its own (asked to close before the run
// stopped, however late that close was taken; an error: the report log's last failure
// line and each box the game showed are named on standard error), when it did not close
// once the run had stopped or it had asked to, or when a file is missing, the --bmp
// folder cannot be made or written (checked before the run, made only once every other
// check has passed), or the replay could not be saved (its name is checked before the
// run as the player checks --save-frame's; said with the write's error); 1 also after a
// run whose --bmp frames could not all be saved (the hashes still printed); 2
// for bad arguments (the option or value that is wrong named, with the usage) or
// script. A box answered by its default (the question that makes data\ from default\)
// is no error.
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "content/stage_data.h"
#include "content/stage_file.h"
#include "frontend/game_init.h"
#include "frontend/game_start.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/program_name.h"
#include "platform/program_thread.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "play/play_replay.h"
#include "play/play_scene.h"
#include "play/play_state_hash.h"
#include "records/progress_state.h"
#include "records/replay.h"
#include "records/replay_file.h"
#include "records/system_data.h"
#include "shell/command_line.h"
#include "shell/frame_timing.h"
#include "shell/input_script.h"
#include "shell/lost_pictures.h"
#include "shell/main_window_handle.h"
#include "shell/report_log.h"
#include "shell/run_end.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "shell/win_main.h"

namespace {

namespace fs = std::filesystem;

struct cOptions {
    std::string strProject, strStage, strScript, strReplay, strRecord, strBmpDir;
    int64_t nFrames = 0;  // 0: until the input runs out
    int nDirect3D = 1, nBpp = 32;
    std::optional<int32_t> nSeed;
    bool bDump = false;
};

struct cRun {
    cOptions opt;
    std::string strStageProgram;  // the program's form of the stage or replay path
    cInputScript script;
    int64_t nLimit = 0;   // frames before the run ends whatever happens
    int64_t nFrames = 0;  // frames presented before the run ended (run_end.h counts them)
    int64_t nFramesAfterEnd = 0;
    bool bCaptured = false;
    bool bRecordFailed = false;
    int nRecordError = 0;        // the errno the replay's failed save left
    cLostPictures lostPictures;  // the --bmp frames
    std::string strState;
    uint64_t nFrameHash = 0;
};
cRun s_Run;

// The boxes the game showed ("caption: text" in UTF-8). A box is shown on whichever
// thread met the trouble; the list is read once every thread has ended.
std::mutex s_BoxMutex;
std::vector<std::string> s_vBoxes;

void NoteBox(const char* text, const char* caption) {
    std::string box = Cp932ToUtf8(caption) + ": " + Cp932ToUtf8(text);
    std::lock_guard<std::mutex> lock(s_BoxMutex);
    s_vBoxes.push_back(std::move(box));
}

// What lies behind a close the run did not ask for: the boxes the game showed, one line
// each, and the report log's last failure line (a bad index closes the game without a
// box), on one line.
void ReportClose(const std::string& how) {
    {
        std::lock_guard<std::mutex> lock(s_BoxMutex);
        for (const std::string& box : s_vBoxes)
            std::fprintf(stderr, "playstage: the game showed the box %s\n", box.c_str());
    }
    std::string failure = Cp932ToUtf8(LastFailure());
    for (char& c : failure)
        if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(stderr, "playstage: the game closed %s%s%s\n", how.c_str(), failure.empty() ? "" : ": ",
                 failure.c_str());
}

// Once the run has stopped and asked the game to close, or the game asked to close
// first, the game has this many frames, and this long, to do so: a game that goes on
// playing has lost the close, one that presents nothing is stuck. Either ends the
// process as a failure.
constexpr int64_t kFramesToClose = 60 * 60;
constexpr std::chrono::seconds kTimeToClose{60};

[[noreturn]] void GiveUpClose(const char* lpAfter) {
    const cRunEnd end = RunEnd();
    std::fprintf(stderr, "playstage: %s after %" PRId64 " frames, but the game did not close %s\n",
                 end.bByRun ? "the run stopped" : "the game asked to close", end.nFrames, lpAfter);
    std::fflush(stderr);
    std::_Exit(1);
}

// The time bound: a thread that waits from the run's end for the game to have closed.
class cCloseWatch {
public:
    cCloseWatch() : m_Thread([this] { Watch(); }) {}
    ~cCloseWatch() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bClosed = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }
    // The run stopped, or the game asked to close first (on the thread that asked).
    void Stopped() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bStopped = true;
        }
        m_Wake.notify_all();
    }

private:
    void Watch() {
        MarkProgramThread();
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Wake.wait(lock, [this] { return m_bStopped || m_bClosed; });
        if (!m_Wake.wait_for(lock, kTimeToClose, [this] { return m_bClosed; }))
            GiveUpClose("within a minute");
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_bStopped = false, m_bClosed = false;
    std::thread m_Thread;
};
cCloseWatch* s_lpCloseWatch = nullptr;

void GameAskedToClose() {
    if (s_lpCloseWatch) s_lpCloseWatch->Stopped();
}

bool (*s_pfnInitGame)(const char*, int) = nullptr;
int (*s_pfnPresent)(int, int) = nullptr;

// The options, each in one place: its name, the word that names its value in the usage
// (null for a switch) and what it does with the value. The usage is made from this
// table.
cOptionTable Options(cOptions& o) {
    return {
        FramesOption(&o.nFrames),
        RendererOption(&o.nDirect3D, &o.nBpp),
        SeedOption(&o.nSeed),
        ScriptOption(&o.strScript),
        {"--replay", "FILE",
         [&o](const char* v) {
             o.strReplay = v;
             return !o.strReplay.empty();
         }},
        OutputPathOption("--record", "FILE", &o.strRecord),
        {"--dump", nullptr,
         [&o](const char*) {
             o.bDump = true;
             return true;
         }},
        BmpOption(&o.strBmpDir),
    };
}

std::string Usage() {
    cOptions unused;
    return OptionUsage("usage: playstage PROJECT STAGE", Options(unused), {}, 100, 17);
}

// A bad command line: what is wrong with it, then the usage; false.
bool BadArgs(const std::string& what) {
    std::fprintf(stderr, "playstage: %s\n%s\n", what.c_str(), Usage().c_str());
    return false;
}

// The command line into o: RUN to play, HELP after the usage was printed on standard
// output, REFUSED after a bad command line was named with the usage.
eCommandLine ParseArgs(int argc, char** argv, cOptions& o) {
    std::vector<std::string> positional;
    std::string error;
    const eCommandLine read = ReadCommandLine(argc, argv, Options(o), &positional, &error);
    if (read == eCommandLine::HELP) {
        std::printf("%s\n", Usage().c_str());
        return read;
    }
    const auto refuse = [](const std::string& what) {
        BadArgs(what);
        return eCommandLine::REFUSED;
    };
    if (read == eCommandLine::REFUSED) return refuse(error);
    if (positional.empty()) return refuse("no project named");
    if (positional.size() > 2)
        return refuse("one project and one stage at most, not \"" + positional[2] + "\"");
    if (positional.size() == 1 && o.strReplay.empty()) return refuse("no stage named, nor a replay");
    for (const std::string& name : positional)
        if (name.empty()) return refuse("an empty name is no project or stage");
    o.strProject = positional[0];
    if (positional.size() == 2) o.strStage = positional[1];
    return eCommandLine::RUN;
}

// A relative name not in the current folder is taken from the project folder.
std::string ResolveInProject(const std::string& name, const std::string& project) {
    const fs::path p(name);
    std::error_code ec;
    if (p.is_absolute() || fs::exists(p, ec)) return fs::absolute(p).string();
    return fs::absolute(fs::path(project) / p).string();
}

// The program's form of a native path: Shift-JIS bytes.
std::string ProgramPath(const std::string& native) {
    return Utf8ToCp932(native);
}

cPlayScene* RunningPlayScene() {
    if (g_SceneManager.m_nScene != SCENE_PLAY) return nullptr;
    return dynamic_cast<cPlayScene*>(g_SceneManager.SceneOf(SCENE_PLAY));
}

bool ReplayRanOut() {
    return g_Replay.m_nDirPos >= static_cast<int>(g_Replay.m_vecDir.size()) ||
           g_Replay.m_nButtonPos >= static_cast<int>(g_Replay.m_vecButton.size());
}

// The game's start on the window thread, then the stage or replay as a file played at once.
bool InitAndStartPlay(const char* lpCmdLine, int nCmdShow) {
    if (!s_pfnInitGame || !s_pfnInitGame(lpCmdLine, nCmdShow)) return false;
    cRun& run = s_Run;
    if (!run.opt.strRecord.empty()) g_SystemData.m_bReplay = 1;
    const char* path = run.strStageProgram.c_str();
    if (!run.opt.strReplay.empty()) {
        if (!OpenReplayFile(path)) {
            std::fprintf(stderr, "playstage: cannot read the replay %s\n", run.opt.strReplay.c_str());
            return false;
        }
        g_SceneManager.m_nPlayMode = 3;
        g_SceneManager.m_nTitleChoice = 4;
    } else {
        // As the player opens a file named at its start: the progress record afresh,
        // the unlimited lives of a direct play, the first stage and the stage's base name.
        g_bDirectPlay = 1;
        if (!OpenPlayFile(path, 0)) {
            std::fprintf(stderr, "playstage: cannot play the stage %s\n", run.opt.strStage.c_str());
            return false;
        }
        g_SceneManager.m_nPlayMode = 2;
        g_SceneManager.m_nTitleChoice = 3;
    }
    g_bDirectPlay = 1;
    g_Progress.m_bSeriesStart = 0;
    // No ranking is kept, so a run writes nothing into the project's user folder.
    g_SceneManager.m_bRanking = 0;
    g_SceneManager.m_nScene = SCENE_PLAY;
    g_SceneManager.m_nPrevScene = 0;
    return true;
}

// The hash of the last picture handed to the window.
uint64_t LastFrameHash() {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!DisplayLastFrame(pixels, w, h)) return 0;
    return HashBytes(pixels.data(), pixels.size() * sizeof(uint32_t));
}

// The run's own end, unless the game asked to close before it: then the game ended the
// run and nothing is kept or saved.
void Stop() {
    if (!EndRun()) return;
    cRun& run = s_Run;
    run.nFrameHash = LastFrameHash();
    if (!run.opt.strRecord.empty() && !g_Replay.SaveReplayFile(ProgramPath(run.opt.strRecord).c_str(),
                                                               g_Stage, g_StageStart, g_ReplayProgress)) {
        run.bRecordFailed = true;
        run.nRecordError = errno;
    }
    if (s_lpCloseWatch) s_lpCloseWatch->Stopped();
    PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
}

// The game's present, then the frame's state kept and the end of the run decided.
int PresentAndCheck(int nFps, int bNoVBlankWait) {
    const int result = s_pfnPresent ? s_pfnPresent(nFps, bNoVBlankWait) : 1;
    cRun& run = s_Run;
    // A frame presented once the run ended, by its own stop or by a close the game asked
    // for however long ago the window thread has still to take it, is not the run's.
    const int64_t nFrames = CountRunFrame();
    if (nFrames < 0) {
        if (++run.nFramesAfterEnd >= kFramesToClose) GiveUpClose("within a minute of frames");
        return result;
    }
    run.nFrames = nFrames;
    if (!run.opt.strBmpDir.empty()) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        if (DisplayLastFrame(pixels, w, h)) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05" PRId64 ".bmp", run.nFrames);
            run.lostPictures.Save((fs::path(run.opt.strBmpDir) / name).string(), pixels.data(), w, h);
        }
    }
    cPlayScene* lpScene = RunningPlayScene();
    if (lpScene && lpScene->m_nState >= 0) {
        run.strState = PlayStateText(*lpScene);
        run.bCaptured = true;
    }
    const int nState = lpScene ? lpScene->m_nState : -1;
    bool bEnd = run.nFrames >= run.nLimit;
    if (run.opt.nFrames == 0 && nState >= 2) {
        if (!run.opt.strReplay.empty()) bEnd = bEnd || ReplayRanOut();
        if (!run.opt.strScript.empty()) bEnd = bEnd || run.script.Finished();
    }
    if (bEnd) Stop();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    SetProgramName("playstage");
    cRun& run = s_Run;
    switch (ParseArgs(argc, argv, run.opt)) {
        case eCommandLine::HELP:
            return 0;
        case eCommandLine::REFUSED:
            return 2;
        case eCommandLine::RUN:
            break;
    }
    cOptions& o = run.opt;
    const std::string strFile = o.strReplay.empty() ? ResolveInProject(o.strStage, o.strProject)
                                                    : ResolveInProject(o.strReplay, o.strProject);
    std::error_code ec;
    if (!fs::exists(strFile, ec)) {
        std::fprintf(stderr, "playstage: no file %s\n", strFile.c_str());
        return 1;
    }
    run.strStageProgram = ProgramPath(strFile);
    if (!o.strScript.empty()) {
        o.strScript = ResolveInProject(o.strScript, o.strProject);
        std::string error;
        if (!run.script.Load(o.strScript, &error)) {
            std::fprintf(stderr, "playstage: %s: %s\n", o.strScript.c_str(), error.c_str());
            return 2;
        }
    }
    // The replay is written at the end: a name that cannot take it fails now, not after
    // the whole run.
    if (std::string why; !o.strRecord.empty() && !CanWriteOutputFile(o.strRecord, &why)) {
        std::fprintf(stderr, "playstage: cannot save the replay to %s: %s\n", o.strRecord.c_str(),
                     why.c_str());
        return 1;
    }
    // Never a hang: without a frame count the input's length and an hour of frames
    // after it bound the run.
    if (o.nFrames > 0) {
        run.nLimit = o.nFrames;
    } else if (!o.strScript.empty() || !o.strReplay.empty()) {
        int64_t nInput = run.script.TotalFrames();
        run.nLimit = nInput + 60 * 60 * 60;
    } else {
        run.nLimit = 600;
    }
    fs::current_path(o.strProject, ec);
    if (ec) {
        std::fprintf(stderr, "playstage: cannot enter the project folder %s: %s\n", o.strProject.c_str(),
                     ec.message().c_str());
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!PlatformStart()) {
        std::fprintf(stderr, "playstage: SDL could not be started\n");
        return 1;
    }
    // Made last, once every other check has passed: a run refused at its start leaves
    // nothing behind.
    if (std::string why; !o.strBmpDir.empty() && !MakeOutputFolder(o.strBmpDir, &why)) {
        std::fprintf(stderr, "playstage: cannot save pictures in the folder %s: %s\n", o.strBmpDir.c_str(),
                     why.c_str());
        PlatformEnd();
        return 1;
    }
    InstallShellServices();
    cGameStartHooks& hooks = GameStartHooks();
    s_pfnInitGame = hooks.pfnInitGame;
    hooks.pfnInitGame = InitAndStartPlay;
    cFrameGraphics graphics = FrameGraphics();
    s_pfnPresent = graphics.pfnPresent;
    graphics.pfnPresent = PresentAndCheck;
    SetFrameGraphics(graphics);
    SetFramePacing(false);
    SetScreenModeOverride(1, o.nDirect3D, o.nBpp);
    SetPlaySeedOverride(1, o.nSeed.value_or(0));
    FeedInputScript(&run.script);
    SetHeadlessBoxSink(NoteBox);
    {
        cCloseWatch watch;
        s_lpCloseWatch = &watch;
        StartNotingRunEnd(GameAskedToClose);
        WinMain(GetModuleInstance(), nullptr, "", SW_SHOWNORMAL);
        StopNotingRunEnd();
        s_lpCloseWatch = nullptr;
    }
    SetHeadlessBoxSink(nullptr);
    FeedInputScript(nullptr);
    if (const std::string note = run.script.UnusedDialogsNote(); !note.empty())
        std::fprintf(stderr, "playstage: %s\n", note.c_str());
    const cRunEnd end = RunEnd();
    PlatformEnd();
    const bool bPicturesLost = run.lostPictures.Say();
    if (!run.bCaptured) {
        ReportClose("before the stage was played");
        return 1;
    }
    if (run.bRecordFailed)
        std::fprintf(stderr, "playstage: the replay could not be saved to %s: %s\n", o.strRecord.c_str(),
                     std::strerror(run.nRecordError));
    // The game asking to close before the run stopped it (its frames, its script or its
    // replay) is the game giving up, whichever close the window thread took first: no
    // hashes then, and the frames are those presented before it asked.
    if (!end.bByRun) {
        ReportClose("on its own after " + std::to_string(end.nFrames) + " frames");
        return 1;
    }
    if (o.bDump) std::fputs(run.strState.c_str(), stdout);
    std::printf("state %016" PRIx64 "\n", HashBytes(run.strState.data(), run.strState.size()));
    std::printf("frame %016" PRIx64 "\n", run.nFrameHash);
    std::printf("frames %" PRId64 "\n", run.nFrames);
    return run.bRecordFailed || bPicturesLost ? 1 : 0;
}
