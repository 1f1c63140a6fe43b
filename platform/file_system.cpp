// platform/file_system.cpp
// Program paths to native paths. Each component is looked up in a cached listing of
// its folder: first as stored, then with ASCII case folded, trying both the CP932
// bytes converted to UTF-8 and the raw bytes, because projects made on Windows name
// the same file in any case and files copied by other tools may keep either spelling.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/file_write.h"
#include "platform/text_encoding.h"

namespace {

struct cDirListing {
    struct timespec tModified {};
    off_t nSize = 0;
    dev_t nDevice = 0;
    ino_t nInode = 0;
    std::unordered_map<std::string, std::string> mapExact;   // name -> name
    std::unordered_map<std::string, std::string> mapFolded;  // folded name -> first name
};

std::mutex g_DirCacheMutex;
std::unordered_map<std::string, cDirListing> g_DirCache;

std::string FoldAscii(const std::string& s) {
    std::string r = s;
    for (char& c : r) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return r;
}

// Bytes of the character at i: 2 for a lead byte with its trail byte, else 1. A "\"
// can be a trail byte; "/" never is.
size_t CharBytesAt(const std::string& path, size_t i) {
    const bool bPair = i + 1 < path.size() && IsSjisLeadByte(static_cast<unsigned char>(path[i])) &&
                       IsSjisTrailByte(static_cast<unsigned char>(path[i + 1]));
    return bPair ? 2 : 1;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Finds the entry of the folder that the component names; empty when there is none.
std::string LookUp(const std::string& folder, const std::string& rawName, const std::string& utf8Name) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    // The folder's identity and modification time tell a stale listing, so a relative
    // folder stays correct across a change of the current folder.
    std::lock_guard<std::mutex> lock(g_DirCacheMutex);
    cDirListing& listing = g_DirCache[folder];
    if (listing.tModified.tv_sec != st.st_mtim.tv_sec || listing.tModified.tv_nsec != st.st_mtim.tv_nsec ||
        listing.nSize != st.st_size || listing.nDevice != st.st_dev || listing.nInode != st.st_ino ||
        listing.mapExact.empty()) {
        listing.nDevice = st.st_dev;
        listing.nInode = st.st_ino;
        listing.mapExact.clear();
        listing.mapFolded.clear();
        listing.tModified = st.st_mtim;
        listing.nSize = st.st_size;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                listing.mapExact.emplace(name, name);
                listing.mapFolded.emplace(FoldAscii(name), name);
            }
            ::closedir(d);
        }
    }
    for (const std::string* n : {&utf8Name, &rawName}) {
        auto it = listing.mapExact.find(*n);
        if (it != listing.mapExact.end()) return it->second;
    }
    for (const std::string* n : {&utf8Name, &rawName}) {
        auto it = listing.mapFolded.find(FoldAscii(*n));
        if (it != listing.mapFolded.end()) return it->second;
    }
    return {};
}

cWriteRedirect g_Redirect;
std::vector<std::string> g_GameFolderParts;  // the game folder's native components

bool NameIn(const std::vector<std::string>& names, const std::string& utf8Name) {
    const std::string folded = FoldAscii(utf8Name);
    for (const std::string& n : names) {
        if (FoldAscii(n) == folded) return true;
    }
    return false;
}

size_t SkipCurrentFolder(const std::vector<std::string>& parts, size_t i) {
    while (i < parts.size() && parts[i] == ".") ++i;
    return i;
}

// The index of a path's first component inside the game folder; parts.size() when the
// path names the game folder itself or lies outside it.
size_t FirstInsideGameFolder(const std::vector<std::string>& parts, bool bAbsolute) {
    size_t i = 0;
    if (bAbsolute) {
        for (const std::string& folder : g_GameFolderParts) {
            i = SkipCurrentFolder(parts, i);
            if (i == parts.size() || Cp932ToUtf8(parts[i]) != folder) return parts.size();
            ++i;
        }
    }
    return SkipCurrentFolder(parts, i);
}

// True when the path resolves under the user folder, from its component `first`.
bool Redirected(const std::vector<std::string>& parts, bool bAbsolute, size_t& first) {
    if (g_Redirect.strUserFolder.empty()) return false;
    first = FirstInsideGameFolder(parts, bAbsolute);
    if (first == parts.size()) return false;
    const std::string& raw = parts[first];
    const std::string utf8 = Cp932ToUtf8(raw);
    if (NameIn(g_Redirect.vAlways, utf8)) return true;
    if (!NameIn(g_Redirect.vWhereMade, utf8)) return false;
    return !LookUp(g_Redirect.strUserFolder, raw, utf8).empty() ||
           LookUp(g_Redirect.strGameFolder, raw, utf8).empty();
}

}  // namespace

void SetWriteRedirect(const cWriteRedirect& redirect) {
    g_Redirect = redirect;
    g_GameFolderParts.clear();
    const std::string& folder = redirect.strGameFolder;
    for (size_t start = 0; start < folder.size();) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        const std::string part = folder.substr(start, end - start);
        if (!part.empty() && part != ".") g_GameFolderParts.push_back(part);
        start = end + 1;
    }
}

const cWriteRedirect& WriteRedirect() {
    return g_Redirect;
}

std::vector<std::string> SplitProgramPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < path.size(); i += CharBytesAt(path, i)) {
        if (!IsSeparator(path[i])) continue;
        if (i > start) parts.push_back(path.substr(start, i - start));
        start = i + 1;
    }
    if (start < path.size()) parts.push_back(path.substr(start));
    return parts;
}

size_t ProgramPathNameStart(const std::string& path) {
    size_t start = 0;
    for (size_t i = 0; i < path.size(); i += CharBytesAt(path, i))
        if (IsSeparator(path[i])) start = i + 1;
    return start;
}

bool IsAbsoluteProgramPath(const char* programPath) {
    return programPath && (programPath[0] == '/' || programPath[0] == '\\');
}

std::string MapPath(const std::string& programPath) {
    std::vector<std::string> parts = SplitProgramPath(programPath);
    bool bAbsolute = IsAbsoluteProgramPath(programPath.c_str());
    std::string native = bAbsolute ? "/" : "";
    size_t first = 0;
    if (Redirected(parts, bAbsolute, first)) {
        native = g_Redirect.strUserFolder;
    } else {
        first = 0;
    }
    bool bMissing = false;  // once a folder is missing, nothing below it can be listed
    for (size_t i = first; i < parts.size(); ++i) {
        const std::string& raw = parts[i];
        if (raw == ".") continue;
        std::string name;
        if (raw == "..") {
            name = raw;
        } else {
            std::string utf8 = Cp932ToUtf8(raw);
            if (!bMissing) name = LookUp(native.empty() ? "." : native, raw, utf8);
            if (name.empty()) {
                name = utf8;
                bMissing = true;
            }
        }
        if (!native.empty() && native.back() != '/') native += '/';
        native += name;
    }
    if (native.empty()) native = bAbsolute ? "/" : ".";
    return native;
}

std::string MapPath(const char* programPath) {
    return MapPath(std::string(programPath ? programPath : ""));
}

DWORD GetFileAttributesA(const char* programPath) {
    if (!programPath || !*programPath) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (::stat(MapPath(programPath).c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

bool FileExists(const char* programPath) {
    return GetFileAttributesA(programPath) != INVALID_FILE_ATTRIBUTES;
}

bool PathIsDirectoryA(const char* programPath) {
    return GetFileAttributesA(programPath) == FILE_ATTRIBUTE_DIRECTORY;
}

FILE* OpenFile(const char* programPath, const char* mode) {
    if (!programPath || !*programPath) return nullptr;
    std::string m;
    for (const char* p = mode; *p; ++p) {
        if (*p != 't') m.push_back(*p);
    }
    return std::fopen(MapPath(programPath).c_str(), m.c_str());
}

bool ReadFileBytes(const char* programPath, std::vector<uint8_t>& bytes) {
    bytes.clear();
    struct cCloser {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    // Held so that a std::bad_alloc of the growing bytes leaves no file open.
    const std::unique_ptr<FILE, cCloser> f(OpenFile(programPath, "rb"));
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    return !std::ferror(f.get());
}

bool WriteFileAtomically(const char* programPath, const std::vector<unsigned char>& bytes) {
    if (!programPath || !*programPath) return false;
    return WriteWholeFile(MapPath(programPath), bytes.data(), bytes.size());
}

std::error_code WriteAccess(const std::string& nativePath) {
    if (::access(nativePath.c_str(), W_OK) == 0) return {};
    return {errno, std::generic_category()};
}

std::string NativeFolderOf(const std::string& nativePath) {
    const size_t nSlash = nativePath.rfind('/');
    if (nSlash == std::string::npos) return ".";
    return nSlash == 0 ? "/" : nativePath.substr(0, nSlash);
}

unsigned CurrentUmask() {
    // Where the system does not tell it: the strictest common one, so nothing made from
    // it is more open than the user's own files.
    constexpr unsigned kUmaskUnknown = 077;
    // Read once: the process never changes its umask, and a read through umask(2) would
    // set it for a moment under every other thread.
    static const unsigned s_nUmask = [] {
        FILE* f = std::fopen("/proc/self/status", "re");
        if (!f) return kUmaskUnknown;
        unsigned mask = kUmaskUnknown;
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        }
        std::fclose(f);
        return mask & 0777;
    }();
    return s_nUmask;
}

bool ReadLinkTextAt(int folderFd, const std::string& name, std::string* pText) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(folderFd, name.c_str(), text.data(), text.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) < text.size()) {
            text.resize(static_cast<size_t>(n));
            *pText = std::move(text);
            return true;
        }
        text.resize(text.size() * 2);
    }
}

bool CreateDirectoryA(const char* programPath) {
    if (!programPath || !*programPath) return false;
    return ::mkdir(MapPath(programPath).c_str(), 0777) == 0;
}

bool DeleteFileA(const char* programPath) {
    if (!programPath || !*programPath) return false;
    return ::unlink(MapPath(programPath).c_str()) == 0;
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, char* lpBuffer) {
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return 0;
        buf.resize(buf.size() * 2);
    }
    std::string cwd = Utf8ToCp932(buf.data());
    if (cwd.size() + 1 > nBufferLength || !lpBuffer) return static_cast<DWORD>(cwd.size() + 1);
    std::memcpy(lpBuffer, cwd.c_str(), cwd.size() + 1);
    return static_cast<DWORD>(cwd.size());
}

bool SetCurrentDirectoryA(const char* programPath) {
    if (!programPath || !*programPath) return false;
    return ::chdir(MapPath(programPath).c_str()) == 0;
}

void FlushDirectoryCache() {
    std::lock_guard<std::mutex> lock(g_DirCacheMutex);
    g_DirCache.clear();
}
