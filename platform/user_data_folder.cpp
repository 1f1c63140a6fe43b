// platform/user_data_folder.cpp
#include "platform/user_data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/owned_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramFolder = "player";

bool ProbeByFile(const std::string& nativeFolder) {
    // A name no game uses; a left-over probe of another process is stepped over.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string probe = nativeFolder + "/.player_write_probe_" + std::to_string(::getpid()) + "_" +
                                  std::to_string(attempt);
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return true;
        }
        if (errno == EROFS || errno == EACCES || errno == EPERM) return false;
        if (errno != EEXIST) return true;
    }
    return true;
}

WritableProbe s_pfnProbe = nullptr;

// FNV-1a, 64 bits: the folder names depend on it, so it never changes.
uint64_t Fnv1a64(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The mark that this version made or mended the copy at `copy`: ".NAME.owned" beside it,
// in the user's folder of the game. Beside and not inside, so the game, which lists the
// copy's folders (its saves and replays), never meets a file it did not make; the
// user's folder of the game itself is never listed by the game.
fs::path MarkOfCopy(const fs::path& copy) {
    return copy.parent_path() / ("." + copy.filename().string() + ".owned");
}

constexpr const char kMarkText[] =
    "The player made or mended the copy beside this file and changes none of its modes again.\n";

// Makes the mark; one that cannot be made only means the mending runs again next time.
void Mark(const fs::path& mark) {
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t n = ::write(fd, kMarkText, sizeof kMarkText - 1);
    ::close(fd);
}

// A path of the staging folder as the same path in the target it was to become.
fs::path InTarget(const fs::path& path, const fs::path& staging, const fs::path& target) {
    const fs::path relative = path.lexically_relative(staging);
    if (relative.empty() || *relative.begin() == "..") return path;
    return relative == "." ? target : target / relative;
}

}  // namespace

bool FolderWritable(const std::string& nativeFolder) {
    return s_pfnProbe ? s_pfnProbe(nativeFolder) : ProbeByFile(nativeFolder);
}

void SetWritableProbe(WritableProbe probe) {
    s_pfnProbe = probe;
}

std::string UserDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return {};
}

std::string UserFolderOfGame(const std::string& nativeGameFolder, const std::string& dataHome) {
    std::string folder = nativeGameFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string leaf = folder.substr(folder.rfind('/') + 1);
    for (char& c : leaf) {
        const bool bKept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        if (!bKept) c = '_';
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a64(folder)));
    return dataHome + "/" + kProgramFolder + "/" + leaf + "-" + hash;
}

std::string CurrentNativeFolder() {
    std::error_code ec;
    const fs::path folder = fs::current_path(ec);
    return ec ? std::string() : folder.string();
}

bool MakeFolders(const std::string& nativeFolder, std::string* lpError) {
    std::error_code ec;
    fs::create_directories(nativeFolder, ec);
    if (!ec) return true;
    if (lpError) *lpError = nativeFolder + ": " + ec.message();
    return false;
}

bool CopyFolderOnce(const std::string& nativeFrom, const std::string& nativeTo, const std::string& nativeGame,
                    std::vector<std::string>* lpLeftOutLinks, std::string* lpError) {
    std::error_code ec;
    // Absolute, so what is reported (a file that failed, a link left out) can be found.
    const fs::path from = fs::absolute(nativeFrom, ec);
    fs::path target = fs::path(nativeTo).lexically_normal();
    if (!target.has_filename()) target = target.parent_path();
    const fs::path mark = MarkOfCopy(target);
    if (fs::exists(fs::symlink_status(target, ec))) {
        if (!fs::exists(fs::symlink_status(mark, ec))) {
            GiveOwnersBits(target, from);
            Mark(mark);
        }
        return true;
    }
    // A mark without its copy is one whose copy was removed: the new copy is marked anew.
    fs::remove(mark, ec);
    const fs::path staging = target.string() + ".partial";
    if (fs::remove_all(staging, ec); ec) {
        if (lpError) *lpError = staging.string() + ": " + ec.message();
        return false;
    }
    cCopyReport report;
    CopyOwnedTree(from, staging, nativeGame, report, ec);
    if (!ec) fs::rename(staging, target, ec);
    if (ec && report.failedPath.empty()) report.failedPath = target;
    if (lpLeftOutLinks)
        lpLeftOutLinks->insert(lpLeftOutLinks->end(), report.leftOutLinks.begin(), report.leftOutLinks.end());
    if (ec) {
        if (lpError) *lpError = InTarget(report.failedPath, staging, target).string() + ": " + ec.message();
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return false;
    }
    // Marked right after the rename: a kill in between leaves a copy of this version
    // unmarked, and its mending at the next start changes nothing, as each of its entries
    // has the mode the mending would give it (unless its user changed one in between).
    Mark(mark);
    return true;
}
