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

bool CopyFolderOnce(const std::string& nativeFrom, const std::string& nativeTo, std::string* lpError) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(nativeTo, ec))) {
        GiveOwnersBits(nativeTo, nativeFrom);
        return true;
    }
    const std::string staging = nativeTo + ".partial";
    fs::remove_all(staging, ec);
    if (!ec) CopyOwnedTree(nativeFrom, staging, ec);
    if (!ec) fs::rename(staging, nativeTo, ec);
    if (ec) {
        if (lpError) *lpError = nativeTo + ": " + ec.message();
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return false;
    }
    return true;
}
