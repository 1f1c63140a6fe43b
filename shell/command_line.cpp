// shell/command_line.cpp
#include "shell/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string UsageWord(const char* lpName, const char* lpValue) {
    return std::string("[") + lpName + (lpValue ? std::string(" ") + lpValue : "") + "]";
}

std::string WrapUsage(const std::string& head, const std::vector<std::string>& words, size_t nWidth,
                      size_t nIndent) {
    const std::string indent(nIndent, ' ');
    std::string text = head, line = head;
    for (const std::string& word : words) {
        if (line.size() + 1 + word.size() > nWidth) {
            text += "\n" + indent + word;
            line = indent + word;
        } else {
            text += " " + word;
            line += " " + word;
        }
    }
    return text;
}

bool ParseWholeNumber(const char* text, int64_t nMin, int64_t nMax, int64_t* lpOut) {
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text, &end, 10);
    if (!end || end == text || *end || errno == ERANGE || n < nMin || n > nMax) return false;
    *lpOut = n;
    return true;
}

bool ParseRenderer(const char* lpWord, int* lpDirect3D, int* lpBpp) {
    struct cRenderer {
        const char* lpName;
        int nDirect3D, nBpp;
    };
    static constexpr cRenderer kRenderers[] = {
        {"dd8", 0, 8}, {"dd16", 0, 16}, {"dd32", 0, 32}, {"d3d16", 1, 16}, {"d3d32", 1, 32}};
    for (const cRenderer& r : kRenderers) {
        if (std::strcmp(lpWord, r.lpName) == 0) {
            *lpDirect3D = r.nDirect3D;
            *lpBpp = r.nBpp;
            return true;
        }
    }
    return false;
}
