// shell/path_util.cpp
// Path surgery on Shift-JIS bytes. Components and names are found by the file layer's
// program-path rules ("\" and "/" separate, except a "\" that is the trail byte of a
// double-byte character); "." is never a trail byte. Absolute paths here are native
// ones, so "/" separates too.
#include "shell/path_util.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/file_system.h"

namespace {

// Copies into a MAX_PATH buffer; 0 (and a cut copy) when the text does not fit.
int CopyToPathBuffer(char* dst, const std::string& s) {
    if (s.size() >= MAX_PATH) {
        std::memcpy(dst, s.data(), MAX_PATH - 1);
        dst[MAX_PATH - 1] = '\0';
        return 0;
    }
    std::memcpy(dst, s.c_str(), s.size() + 1);
    return 1;
}

bool CurrentFolder(std::string& out) {
    char buffer[4096];
    DWORD n = GetCurrentDirectoryA(sizeof(buffer), buffer);
    if (n == 0 || n >= sizeof(buffer)) return false;
    out = buffer;
    return true;
}

bool SameComponent(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Relative form of an absolute path against the current folder, as the Windows shell
// writes it: ".\" for a file below the folder, "..\" for each level up.
bool MakeRelative(const std::string& path, std::string& out) {
    std::string cwd;
    if (!CurrentFolder(cwd)) return false;
    std::vector<std::string> from = SplitProgramPath(cwd), to = SplitProgramPath(path);
    size_t common = 0;
    while (common < from.size() && common < to.size() && SameComponent(from[common], to[common])) ++common;
    std::string r;
    if (common == from.size()) r = ".";
    for (size_t i = common; i < from.size(); ++i) r += (r.empty() ? "" : "\\") + std::string("..");
    for (size_t i = common; i < to.size(); ++i) r += "\\" + to[i];
    out = r;
    return true;
}

bool MakeAbsolute(const std::string& path, std::string& out) {
    std::string cwd;
    if (!CurrentFolder(cwd)) return false;
    std::vector<std::string> parts = SplitProgramPath(cwd);
    for (const std::string& c : SplitProgramPath(path)) {
        if (c == ".") continue;
        if (c == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(c);
    }
    std::string r;
    for (const std::string& c : parts) r += "/" + c;
    // A folder named with its trailing separator keeps it, so a name can be appended.
    bool bFolder = !path.empty() && ProgramPathNameStart(path) == path.size();
    if (bFolder || r.empty()) r += "/";
    out = r;
    return true;
}

size_t LastDot(const std::string& s) {
    return s.rfind('.');
}

// Replaces what follows the last dot by ext (the dot stays), or cuts at the dot when
// ext is null; false, with the text unchanged, when there is no dot.
bool ReplaceExt(std::string& s, const char* ext) {
    size_t dot = LastDot(s);
    if (dot == std::string::npos) return false;
    s.resize(ext ? dot + 1 : dot);
    if (ext) s += ext;
    return true;
}

}  // namespace

int PathToRelativeStr(std::string& path) {
    if (!IsAbsoluteProgramPath(path.c_str())) return 1;
    std::string r;
    if (!MakeRelative(path, r)) return 0;
    path = r;
    return 1;
}

int PathToRelative(char* path) {
    std::string s = path;
    if (!IsAbsoluteProgramPath(s.c_str())) return 1;
    std::string r;
    if (!MakeRelative(s, r) || r.size() >= MAX_PATH) return 0;
    return CopyToPathBuffer(path, r);
}

int PathToAbsolute(char* path) {
    std::string s = path;
    if (IsAbsoluteProgramPath(s.c_str())) return 1;
    std::string r;
    if (!MakeAbsolute(s, r) || r.size() >= MAX_PATH) return 0;
    return CopyToPathBuffer(path, r);
}

int PathFileName(char* path) {
    std::string s = path;
    size_t start = ProgramPathNameStart(s);
    if (start == 0) return 1;
    std::memmove(path, path + start, s.size() - start + 1);
    return 1;
}

int PathReplaceExt(char* dst, const char* src, const char* ext) {
    std::string s = src;
    if (!ReplaceExt(s, ext)) {
        CopyToPathBuffer(dst, s);
        return 0;
    }
    return CopyToPathBuffer(dst, s);
}

int PathStripExt(char* path) {
    std::string s = path;
    size_t dot = LastDot(s);
    if (dot == std::string::npos) return 0;
    path[dot] = '\0';
    return 1;
}

int PathStripExtStr(std::string& path) {
    size_t dot = LastDot(path);
    if (dot == std::string::npos) return 0;
    path.resize(dot);
    return 1;
}

int PathGetExt(char* dst, const char* path) {
    std::string s = path;
    size_t dot = LastDot(s);
    if (dot == std::string::npos) return 0;
    return CopyToPathBuffer(dst, s.substr(dot + 1));
}

int PathAddNumberSuffix(char* dst, const char* src, int a, int b) {
    std::string s = src;
    CopyToPathBuffer(dst, s);
    size_t dot = LastDot(s);
    if (dot == std::string::npos || s.size() - dot - 1 > 29) return 0;
    if (a < 0 || a > 9 || b < 0 || b > 9) return 0;
    std::string r =
        s.substr(0, dot) + "_" + static_cast<char>('0' + a) + static_cast<char>('0' + b) + s.substr(dot);
    return CopyToPathBuffer(dst, r);
}

int FindNumberedFileStr(std::string& dst, const std::string& path, const char* ext) {
    std::string name = path;
    ReplaceExt(name, ext);  // a name without a dot is used as it is
    char candidate[32];
    for (int n = 999; n >= 0; --n) {
        std::snprintf(candidate, sizeof(candidate), "_%d%d%d", n / 100, n / 10 % 10, n % 10);
        std::string full = name + candidate;
        if (FileExists(full.c_str())) {
            dst = full;
            return 1;
        }
    }
    return 0;
}

int FindNumberedFile(char* dst, const char* path, const char* ext) {
    std::string found;
    if (!FindNumberedFileStr(found, path, ext) || found.size() >= MAX_PATH) return 0;
    return CopyToPathBuffer(dst, found);
}
