// shell/command_line.cpp
#include "shell/command_line.h"

#include <cerrno>
#include <cstdlib>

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
