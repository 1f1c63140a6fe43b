// tests/app/player_process.h
// The built player run as a process on a temporary copy of the bundled game
// (build/game), for the tests of its test options and of the walk through the game.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/wait_limit.h"

namespace player_process {

namespace fs = std::filesystem;

// The bounded waits for a child, which the process tests take from here too.
using wait_limit::AwaitWhileRunning;
using wait_limit::KillChild;
using wait_limit::ProcessEnded;
using wait_limit::RunCommand;
using wait_limit::WaitForEnd;

inline fs::path BuildDir() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

inline std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The bundled game as the build made it, without what a player run there left behind
// (data\, user_data\, the report): a fresh game whose first start makes data\.
inline bool CopyBundledGame(const fs::path& to) {
    const fs::path from = BuildDir() / "game";
    std::error_code ec;
    fs::create_directories(to, ec);
    for (const char* name : {"default", "bmp", "wave", "bgm", "System.ini"}) {
        fs::copy(from / name, to / name, fs::copy_options::recursive, ec);
        if (ec) return false;
    }
    return true;
}

// The start of a scripted run (see shell/input_script.h): the launcher, a new game,
// the world-map menu's save into slot 1; it ends in that menu.
inline constexpr const char* kSaveIntoSlot1 = R"(dialog ok   # the launcher starts the game
40 -        # title fades in
1 A         # new game
80 -
1 B         # world map -> world-map menu
80 -
1 A         # save
10 -
1 A         # slot 1
10 -
1 U         # "save" instead of "cancel"
5 -
1 A
10 -
)";

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct cPlayerResult {
    int nCode = -1;  // the exit code; -1 when the player did not end by itself
    std::string strOut, strErr;
};

// Runs a program with the arguments, headless; its output is kept in the folder. A run
// not ended within the wait limit is killed, and the test fails naming its command. A
// launcher, when given, is the command that starts the program (its own arguments, then
// the program's command line).
inline cPlayerResult RunProgram(const fs::path& program, const std::vector<std::string>& args,
                                const fs::path& outDir, const std::vector<std::string>& launcher = {}) {
    std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
    for (const std::string& word : launcher) command += " " + Quote(word);
    command += " " + Quote(program.string());
    for (const std::string& a : args) command += " " + Quote(a);
    const fs::path out = outDir / "player.out", err = outDir / "player.err";
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    const int raw = RunCommand(command);
    cPlayerResult r;
    r.nCode = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.strOut = Slurp(out);
    r.strErr = Slurp(err);
    return r;
}

inline cPlayerResult RunPlayer(const std::vector<std::string>& args, const fs::path& outDir,
                               const std::vector<std::string>& launcher = {}) {
    return RunProgram(BuildDir() / "app" / "player", args, outDir, launcher);
}

// The stage player of the tools, run the same way.
inline cPlayerResult RunPlaystage(const std::vector<std::string>& args, const fs::path& outDir,
                                  const std::vector<std::string>& launcher = {}) {
    return RunProgram(BuildDir() / "tools" / "playstage" / "playstage", args, outDir, launcher);
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Takes every write bit off a tree, as "chmod -R a-w" does (folders of mode 755 become
// 555, files of 644 become 444: a game installed read-only), or gives the owner's back,
// so that a user whom the modes stop can remove the test's folder again. Links are left.
inline void SetTreeWritable(const fs::path& root, bool bWritable) {
    const fs::perms bits = bWritable
                               ? fs::perms::owner_write
                               : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const fs::perm_options how = bWritable ? fs::perm_options::add : fs::perm_options::remove;
    std::error_code ec;
    fs::permissions(root, bits, how, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_symlink()) fs::permissions(it->path(), bits, how, ec);
}

// An ordinary user, whom permission bits stop, to run a program as: the test's own user
// when it is one, else (for root) uid and gid 65534 through setpriv.
struct cOrdinaryUser {
    std::vector<std::string> vLauncher;  // the words that run a program as that user
    bool bAvailable = true;              // false: root cannot run a program as another user here
    cOrdinaryUser() {
        if (::geteuid() != 0) return;
        vLauncher = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        bAvailable =
            RunCommand("setpriv --reuid=65534 --regid=65534 --clear-groups true >/dev/null 2>&1") == 0;
    }
    // Makes the folder that user's own.
    static bool Own(const fs::path& folder) {
        return ::geteuid() != 0 || ::chown(folder.c_str(), 65534, 65534) == 0;
    }
};

// Waits for the line of the player's first frame in its standard error (the file err),
// or for its end, which the wait for its end that follows looks at; false when neither
// came within the limit, the player given up on.
inline bool AwaitFirstFrame(pid_t pid, const fs::path& err) {
    return AwaitWhileRunning(
        pid, [&] { return Slurp(err).find("first frame after") != std::string::npos; },
        "the player's first frame");
}

}  // namespace player_process
