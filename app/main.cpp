// app/main.cpp
// The player's entry point:
//   player [--frames N] [--save-frame FILE.bmp] [--fail-direct3d] [--script FILE] [--bmp DIR]
//          [--hash] [--renderer dd8|dd16|dd32|d3d16|d3d32] [--seed N]
//          [GAME_FOLDER [STAGE_OR_REPLAY_FILE]]
// The game folder (the one holding data\ or default\) is the first argument, else the
// current folder; the program runs in it, and a folder holding neither is refused before
// anything is written into it. A stage or replay file may follow. For unattended runs,
// --frames closes the game after N frames and --save-frame writes the last frame shown
// as a 24-bit BMP when the program ends: the first frame presented once the close was
// asked for (by the game, a signal or the frame count), as the frames run after it
// depend on how soon the game's threads stop; its name is checked before the start (a
// folder, a folder above it that is missing, a name too long, a place this process may
// not write), and a frame that still cannot be saved at the end makes the exit code 1.
// --fail-direct3d makes the textured-quad device refuse to start, so the start falls back
// to DirectDraw. The file's native name (UTF-8, "/") is handed over in the program's form
// (Shift-JIS, "\"); a relative name is looked for in the current folder, then in the game
// folder; a name without a Shift-JIS form reaches the game as a file that does not exist.
// A file that does not exist is said on standard error and in the report log, and the
// title starts. The time from the start to the first frame presented goes to standard
// error.
// The test options: --script plays player 1 from an input script (shell/input_script.h)
// without frame pacing, its "dialog" lines answering the dialogs (those before its first
// frame are queued before the start, the turn of the start's dialogs), and closes the
// window after its last frame; answers no dialog took are counted on standard error at
// the end. --bmp saves DIR/NNN_scene_TYPE.bmp at the first frame of every new
// scene (black while it fades in), DIR/NNN_scene_TYPE_shown.bmp at the frame that ends
// each of its fade-ins (the whole picture, as a user first sees it), DIR/NNN_dialog.bmp
// as each dialog ends (NNN counts every picture, so the names sort in the order they
// were taken) and DIR/last.bmp at the end: with a script, the frame shown when its last
// line ran out, else the frame --save-frame saves (pictures that cannot be saved, as on
// a full disk, are counted and said once at the end). --hash prints at the end "hash
// scene=T progress=H play=H": the type of the scene of the last frame, the hash of the
// progress record's image without its save time, and the logic-state hash of the play
// scene's last frame when that scene ran it (else 0). --renderer runs in full screen
// with that back end and depth in place of the settings'. --seed gives a recorded
// attempt that seed in place of the clock's, so a scripted run repeats. --help prints
// the usage on standard output. A bad command line (an option not named here, one that
// takes a value given none or a value it refuses, such as an empty name or a frame count
// outside 1 to 2^31 - 1, or an empty game folder or file) or an input script that cannot
// be read is named on standard error, and the player exits with 2 (with 0 when SIGTERM or
// SIGINT came while a script from a FIFO was awaited: a close). It exits with 1,
// naming the name at fault there, when the --save-frame file cannot be written, the
// game folder cannot be entered or is no game's, neither it nor the user's data folder
// can be written, the --bmp folder cannot be made or written (a read-only mount, a
// folder of another user: checked before anything is played), or no display can be
// opened for a window (looked for first, so nothing is written anywhere then: no --bmp
// folder, no write probe, no user's folder of the game); and after the run
// when a --bmp picture or the --save-frame frame could not be saved (each said with the
// write's error), or no frame was shown at all (said so): for --save-frame whatever
// ended the start, for --bmp's last.bmp when the start failed (the game refused the
// back end --renderer names), not when the user ended it (a launcher cancelled).
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "frontend/game_init.h"
#include "platform/bitmap_file.h"
#include "platform/clock.h"
#include "platform/dialog_drawing.h"
#include "platform/display.h"
#include "platform/display_watchdog.h"
#include "platform/file_system.h"
#include "platform/game_window.h"
#include "platform/message_queue.h"
#include "platform/program_name.h"
#include "platform/quad_device.h"
#include "platform/text_encoding.h"
#include "platform/user_data_folder.h"
#include "platform/user_wait.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "play/play_replay.h"
#include "play/play_scene.h"
#include "play/play_state_hash.h"
#include "records/progress_state.h"
#include "records/project_paths.h"
#include "shell/command_line.h"
#include "shell/frame_timing.h"
#include "shell/input_script.h"
#include "shell/input_state.h"
#include "shell/lost_pictures.h"
#include "shell/main_window_handle.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"
#include "shell/scene_manager.h"
#include "shell/system_ini.h"
#include "shell/win_main.h"

namespace {

namespace fs = std::filesystem;

cStartClock s_StartClock;
int (*s_pfnPresent)(int, int) = nullptr;

// The test options' state. The script, the scene and the hashes belong to the game
// thread (and the display loops it waits for); the picture count is shared with the
// window thread's dialogs.
struct cTestRun {
    bool bScript = false;
    cInputScript script;
    bool bClosing = false;
    std::string strBmpDir;
    std::atomic<int> nPicture{0};
    cLostPictures lostPictures;
    // The frame shown when the script ran out: last.bmp. The frames the game still shows
    // while it closes depend on how soon its threads stop, so they are not kept.
    std::vector<uint32_t> vLastFrame;
    int nLastWidth = 0, nLastHeight = 0;
    bool bHash = false;
    int nLastScene = -1;  // the type of the scene that ran the last frame presented
    int nLastState = -1;  // and its state after that frame
    uint64_t nPlayHash = 0;
    // --save-frame: the first frame presented once the close was asked for (noted on
    // whichever thread asks).
    std::atomic<bool> bCloseAsked{false};
    bool bCloseFrameKept = false;
    std::vector<uint32_t> vCloseFrame;
    int nCloseWidth = 0, nCloseHeight = 0;
};
cTestRun s_Test;

// Any thread: notes a close request to the main window.
void NoteCloseRequest(HWND hWnd, UINT msg) {
    if (msg == WM_CLOSE && hWnd && hWnd == g_hWnd) s_Test.bCloseAsked = true;
}

// The frame being presented, kept when it is the first since the close was asked for.
void KeepFrameOfClose() {
    cTestRun& t = s_Test;
    if (t.bCloseFrameKept || !t.bCloseAsked) return;
    t.bCloseFrameKept = DisplayLastFrame(t.vCloseFrame, t.nCloseWidth, t.nCloseHeight);
}

// The type of the scene that ran the frame being presented: the frame step keeps only
// that scene's object (a scene asking for the next one changes m_nScene only).
int SceneOfThisFrame() {
    for (int type = 0; type < kSceneTypes; ++type)
        if (g_SceneManager.SceneOf(type)) return type;
    return g_SceneManager.m_nScene;
}

const char* SceneName(int nType) {
    static constexpr const char* kNames[kSceneTypes] = {"title",       "worldmap", "mapmenu",
                                                        "stageselect", "play",     "option"};
    return nType >= 0 && nType < kSceneTypes ? kNames[nType] : "none";
}

void SavePicture(const std::string& name, const std::vector<uint32_t>& pixels, int width, int height) {
    s_Test.lostPictures.Save((fs::path(s_Test.strBmpDir) / name).string(), pixels.data(), width, height);
}

// --save-frame's frame: the one kept at the close; the last frame presented when none
// came after the request (the frame count asks only after its last frame). False when
// no frame was presented.
bool FrameOfClose(std::vector<uint32_t>& pixels, int& width, int& height) {
    const cTestRun& t = s_Test;
    if (!t.bCloseFrameKept) return DisplayLastFrame(pixels, width, height);
    pixels = t.vCloseFrame;
    width = t.nCloseWidth;
    height = t.nCloseHeight;
    return true;
}

// The reason said when the run presented no frame at all (the game refused the back end).
constexpr const char* kNoFrameShown = "no frame was shown";

void SayNoFrameSaved(const std::string& path, const char* lpWhy) {
    std::fprintf(stderr, "player: no frame could be saved to %s: %s\n", path.c_str(), lpWhy);
}

// False, said on standard error with why, when no frame could be saved.
bool SaveCloseFrameAs(const std::string& path) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (!FrameOfClose(pixels, width, height)) {
        SayNoFrameSaved(path, kNoFrameShown);
        return false;
    }
    if (SaveBitmapFile(path, pixels.data(), width, height, width)) return true;
    SayNoFrameSaved(path, std::strerror(errno));
    return false;
}

// Game thread: the frame being presented as DIR/NNN_scene_TYPE{suffix}.bmp.
void SaveScenePicture(int nScene, const char* lpSuffix) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (!DisplayLastFrame(pixels, width, height)) return;
    char name[64];
    std::snprintf(name, sizeof name, "%03d_scene_%s%s.bmp", s_Test.nPicture++, SceneName(nScene), lpSuffix);
    SavePicture(name, pixels, width, height);
}

// Window thread: each dialog's picture as it ends.
void SaveDialogPicture(HWND, const std::vector<uint32_t>& pixels, int width, int height) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d_dialog.bmp", s_Test.nPicture++);
    SavePicture(name, pixels, width, height);
}

// What the test options keep of the frame being presented.
void NoteTestFrame() {
    cTestRun& t = s_Test;
    if (t.bClosing) return;
    const int nScene = SceneOfThisFrame();
    const cSceneBase* lpScene =
        nScene >= 0 && nScene < kSceneTypes ? g_SceneManager.SceneOf(nScene) : nullptr;
    const int nState = lpScene ? lpScene->m_nState : -1;
    // A scene starts in its fade-in (state 0); the frame that ends a fade-in is the
    // first to show the whole picture.
    const bool bEntered = nScene != t.nLastScene;
    const bool bFadedIn = nState > 0 && (bEntered || t.nLastState == 0);
    if (!t.strBmpDir.empty()) {
        if (bEntered) SaveScenePicture(nScene, "");
        if (bFadedIn) SaveScenePicture(nScene, "_shown");
    }
    t.nLastScene = nScene;
    t.nLastState = nState;
    if (t.bHash) {
        auto* lpPlay =
            nScene == SCENE_PLAY ? dynamic_cast<cPlayScene*>(g_SceneManager.SceneOf(SCENE_PLAY)) : nullptr;
        t.nPlayHash = lpPlay && lpPlay->m_nState >= 0 ? PlayStateHash(*lpPlay) : 0;
    }
    if (t.bScript && t.script.Finished()) {
        t.bClosing = true;
        if (!t.strBmpDir.empty() && !DisplayLastFrame(t.vLastFrame, t.nLastWidth, t.nLastHeight))
            t.vLastFrame.clear();
        PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
    }
}

// The game's present, which notes the first frame's time once, then what the test
// options keep of the frame.
int PresentAndNoteFirstFrame(int nFps, int bNoVBlankWait) {
    static bool s_bNoted = false;
    const int result = s_pfnPresent ? s_pfnPresent(nFps, bNoVBlankWait) : 1;
    if (!s_bNoted) {
        s_bNoted = true;
        // The time the start took, without the time its dialogs and boxes waited for the user.
        std::fprintf(stderr, "player: first frame after %u ms\n",
                     static_cast<unsigned>(s_StartClock.Elapsed()));
    }
    NoteTestFrame();
    KeepFrameOfClose();
    return result;
}

// The hash of the progress record's image, its save time left out (zero in the image).
uint64_t ProgressHash() {
    const SYSTEMTIME saved = g_Progress.m_SaveTime;
    g_Progress.m_SaveTime = SYSTEMTIME{};
    std::string image;
    if (FILE* f = std::tmpfile()) {
        if (g_Progress.Write(f) && std::fflush(f) == 0) {
            std::rewind(f);
            char buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) image.append(buffer, n);
        }
        std::fclose(f);
    }
    g_Progress.m_SaveTime = saved;
    return HashBytes(image.data(), image.size());
}

// The program's form of a native file name: Shift-JIS bytes with "\" separators. A
// name with no such form keeps only what converts and so names no file.
std::string ProgramFileName(const std::string& native) {
    std::string sjis = Utf8ToCp932(native);
    const bool bWhole = Cp932ToUtf8(sjis) == native;
    for (char& c : sjis)
        if (c == '/') c = '\\';
    return bWhole ? sjis : sjis + "?";
}

// The file to play as the game will look for it: an absolute name as it is; a relative
// name from the current folder when it is there, else as given, relative to the game
// folder (which becomes the current folder).
std::string FileToPlay(const std::string& name) {
    const fs::path path = name;
    std::error_code ec;
    if (path.is_absolute() || !fs::exists(path, ec)) return name;
    return fs::absolute(path, ec).string();
}

// What the command line asks for.
struct cCommandLine {
    int64_t nFrames = 0;
    std::string strSaveFrame, strScript;
    int nDirect3D = -1, nBpp = 0;
    std::optional<int32_t> nSeed;
    std::vector<std::string> vArgs;  // the game folder and the file to play
};
cCommandLine s_CommandLine;

// The command line's options, each in one place: its name, the word that names its
// value in the usage (null for a switch) and what it does with the value. The usage
// text is made from this table, and the run script reads the options with a value from
// that text.
const cOptionTable& Options() {
    cCommandLine& line = s_CommandLine;
    static const cOptionTable kOptions = {
        FramesOption(&line.nFrames),
        OutputPathOption("--save-frame", "FILE.bmp", &line.strSaveFrame),
        {"--fail-direct3d", nullptr,
         [](const char*) {
             cQuadDeviceCaps caps = QuadDeviceCaps();
             caps.bAvailable = false;
             SetQuadDeviceCaps(caps);
             return true;
         }},
        ScriptOption(&line.strScript),
        BmpOption(&s_Test.strBmpDir),
        {"--hash", nullptr,
         [](const char*) {
             s_Test.bHash = true;
             return true;
         }},
        RendererOption(&line.nDirect3D, &line.nBpp),
        SeedOption(&line.nSeed),
    };
    return kOptions;
}

std::string Usage() {
    return OptionUsage("usage: player", Options(), {"[GAME_FOLDER [FILE]]"}, 90, 14);
}

// A bad command line: what is wrong with it, then the usage. The exit code 2.
int BadCommandLine(const std::string& what) {
    std::fprintf(stderr, "player: %s\n%s\n", what.c_str(), Usage().c_str());
    return 2;
}

// Reads the command line into s_CommandLine and the options' settings: -1 to go on,
// else the code to exit with (0 after the usage asked for, on standard output; 2 for a
// bad command line).
int TakeCommandLine(int argc, char** argv) {
    cCommandLine& line = s_CommandLine;
    std::string error;
    switch (ReadCommandLine(argc, argv, Options(), &line.vArgs, &error)) {
        case eCommandLine::HELP:
            std::printf("%s\n", Usage().c_str());
            return 0;
        case eCommandLine::REFUSED:
            return BadCommandLine(error);
        case eCommandLine::RUN:
            break;
    }
    if (line.vArgs.size() > 2)
        return BadCommandLine("one game folder and one file at most, not \"" + line.vArgs[2] + "\"");
    static constexpr const char* kNamed[2] = {"game folder", "stage or replay"};
    for (size_t i = 0; i < line.vArgs.size(); ++i)
        if (line.vArgs[i].empty())
            return BadCommandLine(std::string("an empty name \"\" is no ") + kNamed[i]);
    if (line.nSeed) SetPlaySeedOverride(1, *line.nSeed);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    SetProgramName("player");
    InstallCloseSignals();
    s_StartClock.Start();
    cCommandLine& line = s_CommandLine;
    if (const int code = TakeCommandLine(argc, argv); code >= 0) return code;
    const std::vector<std::string>& args = line.vArgs;
    std::string strFile;
    if (args.size() == 2) strFile = FileToPlay(args[1]);
    cTestRun& t = s_Test;
    if (!line.strScript.empty()) {
        std::string error;
        if (!t.script.Load(line.strScript, &error)) {
            std::fprintf(stderr, "player: %s: %s\n", line.strScript.c_str(), error.c_str());
            // SIGTERM or SIGINT while the script was awaited (a FIFO nobody writes yet): a
            // close before anything was started or written.
            return CloseSignalPending() ? 0 : 2;
        }
        t.bScript = true;
    }
    // What the run writes at its end is checked now, so that a whole run is not lost to
    // a name that cannot be written.
    if (std::string why; !line.strSaveFrame.empty() && !CanWriteOutputFile(line.strSaveFrame, &why)) {
        std::fprintf(stderr, "player: cannot save the frame to %s: %s\n", line.strSaveFrame.c_str(),
                     why.c_str());
        return 1;
    }
    if (!args.empty()) {
        std::error_code ec;
        fs::current_path(args[0], ec);
        if (ec) {
            std::fprintf(stderr, "player: cannot enter the game folder %s: %s\n", args[0].c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    // A folder that is no game would get the report log and the lock file before the
    // start found nothing to play.
    if (!HoldsGameData()) {
        std::error_code ec;
        const std::string folder = args.empty() ? fs::current_path(ec).string() : args[0];
        std::fprintf(stderr, "player: the game folder %s holds neither data/ nor default/\n", folder.c_str());
        return 1;
    }
    if (!PlatformStart()) {
        std::fprintf(stderr, "player: SDL could not be started\n");
        return 1;
    }
    // With no display to show the game on, the start ends before it writes anything: no
    // --bmp folder, no write probe in the game folder, no user's folder of the game. Up to
    // the redirect below nothing writes a file, as it would land in the game folder.
    if (!GameWindowFindDisplay()) {
        PlatformEnd();
        return 1;
    }
    if (std::string why; !t.strBmpDir.empty() && !MakeOutputFolder(t.strBmpDir, &why)) {
        std::fprintf(stderr, "player: cannot save pictures in the folder %s: %s\n", t.strBmpDir.c_str(),
                     why.c_str());
        PlatformEnd();
        return 1;
    }
    // A game installed read-only keeps what it writes in the user's data folder. The
    // redirect is set while none of the program's own threads runs; SDL's threads, which
    // its start has made by now, never name a file of the game's.
    std::string strWriteDetail;
    std::vector<std::string> vLeftOutLinks;
    const eWriteFolder writeFolder =
        RedirectWritesIfReadOnly(UserDataHome(), &strWriteDetail, &vLeftOutLinks);
    for (const std::string& link : vLeftOutLinks)
        std::fprintf(stderr, "player: %s leads outside the game's folder: not copied\n", link.c_str());
    switch (writeFolder) {
        case WRITE_USER_FOLDER:
            std::fprintf(stderr, "player: the game folder cannot be written; saves and logs go to %s\n",
                         strWriteDetail.c_str());
            break;
        case WRITE_NOWHERE:
            // No report log, save or lock file could be kept: the start ends here.
            std::fprintf(stderr, "player: nowhere to write saves and logs: %s\n", strWriteDetail.c_str());
            PlatformEnd();
            return 1;
        case WRITE_GAME_FOLDER:
            break;
    }
    // A close that a stuck thread keeps from its usual end still ends the process.
    WatchCloseRequests();
    InstallShellServices();
    cFrameGraphics graphics = FrameGraphics();
    s_pfnPresent = graphics.pfnPresent;
    graphics.pfnPresent = PresentAndNoteFirstFrame;
    SetFrameGraphics(graphics);
    SetCloseAfterFrames(static_cast<uint32_t>(line.nFrames));
    if (line.nDirect3D >= 0) SetScreenModeOverride(1, line.nDirect3D, line.nBpp);
    if (!line.strSaveFrame.empty() || !t.strBmpDir.empty()) SetWindowPostHook(NoteCloseRequest);
    if (!t.strBmpDir.empty()) SetDialogPictureSink(SaveDialogPicture);
    if (t.bScript) {
        SetFramePacing(false);
        // The answers due before the first frame are queued now, for the start's dialogs.
        FeedInputScript(&t.script);
    }
    const std::string strProgramFile = ProgramFileName(strFile);
    const int code = WinMain(GetModuleInstance(), nullptr, strProgramFile.c_str(), SW_SHOWNORMAL);
    // The start ends at once, without a word of its own, when the report log cannot be
    // made (a link the game shipped under its name that leads outside its folder).
    const bool bNoReportLog = *ReportLogPath() == '\0';
    if (bNoReportLog)
        std::fprintf(stderr, "player: the report log %s cannot be written: %s\n",
                     fs::absolute(MapPath(kReportLogName)).c_str(), ReportLogFailure());
    FeedInputScript(nullptr);
    SetDialogPictureSink(nullptr);
    SetWindowPostHook(nullptr);
    bool bFrameLost = !line.strSaveFrame.empty() && !SaveCloseFrameAs(line.strSaveFrame);
    // A run the user ended before its first frame (a launcher cancelled, a close) has no
    // last.bmp to lose; a start that failed, telling why in a box (the game refused the
    // back end), has lost it, as --save-frame's frame.
    if (!t.strBmpDir.empty() && t.vLastFrame.empty() &&
        !FrameOfClose(t.vLastFrame, t.nLastWidth, t.nLastHeight) && ErrorBoxCount() > 0) {
        SayNoFrameSaved((fs::path(t.strBmpDir) / "last.bmp").string(), kNoFrameShown);
        bFrameLost = true;
    }
    if (!t.vLastFrame.empty()) SavePicture("last.bmp", t.vLastFrame, t.nLastWidth, t.nLastHeight);
    const bool bPicturesLost = t.lostPictures.Say();
    if (t.bHash) {
        const int nScene = t.nLastScene >= 0 ? t.nLastScene : g_SceneManager.m_nScene;
        std::printf("hash scene=%d progress=%016" PRIx64 " play=%016" PRIx64 "\n", nScene, ProgressHash(),
                    nScene == SCENE_PLAY ? t.nPlayHash : uint64_t{0});
        std::fflush(stdout);
    }
    if (const std::string note = t.script.UnusedDialogsNote(); !note.empty())
        std::fprintf(stderr, "player: %s\n", note.c_str());
    PlatformEnd();
    // Without a font no box could say why the start ended; its line on standard error did.
    return StartFoundNoFont() || bNoReportLog || bFrameLost || bPicturesLost ? 1 : code;
}
