// shell/input_script.cpp
#include "shell/input_script.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/input_state.h"

namespace {

std::atomic<InputPollHook> s_pfnPollHook{nullptr};
std::atomic<cInputScript*> s_lpFedScript{nullptr};

void PollFromScript(cInputState& in) {
    cInputScript* lpScript = s_lpFedScript.load();
    uint16_t wDir = 0, wButton = 0;
    if (lpScript) lpScript->Next(&wDir, &wButton);
    in.m_wDir = wDir;
    in.m_wButton = wButton;
    in.m_nDir = DirectionFromBits(&in.m_wDir);
}

// A direction word: each of L, R, U, D at most once.
bool DirectionWord(const std::string& word, uint16_t* lpDir) {
    uint16_t w = 0;
    for (char c : word) {
        uint16_t bit = 0;
        switch (c) {
            case 'L':
                bit = kDirLeft;
                break;
            case 'R':
                bit = kDirRight;
                break;
            case 'U':
                bit = kDirUp;
                break;
            case 'D':
                bit = kDirDown;
                break;
            default:
                return false;
        }
        if (w & bit) return false;
        w |= bit;
    }
    *lpDir |= w;
    return !word.empty();
}

bool ButtonWord(const std::string& word, uint16_t* lpButton) {
    int nBit = -1;
    if (word == "A") nBit = 0;
    if (word == "B") nBit = 1;
    if (word == "C") nBit = 2;
    if (word.size() == 2 && word[0] == 'B' && word[1] >= '0' && word[1] <= '7') nBit = word[1] - '0';
    if (nBit < 0) return false;
    *lpButton |= static_cast<uint16_t>(1u << nBit);
    return true;
}

}  // namespace

bool cInputScript::Parse(const std::string& text, std::string* lpError) {
    *this = cInputScript{};
    std::istringstream lines(text);
    std::string line;
    int nLine = 0;
    const auto fail = [&](const std::string& what) {
        if (lpError) *lpError = "line " + std::to_string(nLine) + ": " + what;
        *this = cInputScript{};
        return false;
    };
    while (std::getline(lines, line)) {
        ++nLine;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "dialog") {
            std::string rest;
            std::getline(words, rest);
            const size_t start = rest.find_first_not_of(" \t");
            const size_t end = rest.find_last_not_of(" \t\r");
            m_vDialog.push_back(start == std::string::npos ? "" : rest.substr(start, end - start + 1));
            m_vDialogAt.push_back(TotalFrames());
            continue;
        }
        errno = 0;
        char* lpEnd = nullptr;
        const long nFrames = std::strtol(first.c_str(), &lpEnd, 10);
        if (!lpEnd || *lpEnd || errno == ERANGE || nFrames < 1 || nFrames > INT32_MAX)
            return fail("a frame count of 1 or more comes first, not \"" + first + "\"");
        cScriptRun run;
        run.nFrames = static_cast<int32_t>(nFrames);
        std::string word;
        bool bIdle = false, bWords = false;
        while (words >> word) {
            if (word == "-") {
                bIdle = true;
            } else if (!ButtonWord(word, &run.wButton) && !DirectionWord(word, &run.wDir)) {
                return fail("unknown word \"" + word + "\"");
            } else {
                bWords = true;
            }
        }
        if (bIdle && bWords) return fail("\"-\" stands alone");
        m_vRun.push_back(run);
    }
    return true;
}

bool cInputScript::Load(const std::string& path, std::string* lpError) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (lpError) *lpError = "cannot open " + path;
        *this = cInputScript{};
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), lpError);
}

bool cInputScript::Next(uint16_t* lpDir, uint16_t* lpButton) {
    *lpDir = *lpButton = 0;
    if (Finished()) return false;
    const cScriptRun& run = m_vRun[m_nRun];
    *lpDir = run.wDir;
    *lpButton = run.wButton;
    ++m_nTaken;
    if (++m_nInRun >= run.nFrames) {
        m_nInRun = 0;
        ++m_nRun;
    }
    return true;
}

int64_t cInputScript::TotalFrames() const {
    int64_t n = 0;
    for (const cScriptRun& run : m_vRun) n += run.nFrames;
    return n;
}

void FeedInputScript(cInputScript* lpScript) {
    s_lpFedScript.store(lpScript);
    SetInputPollHook(lpScript ? PollFromScript : nullptr);
}

void SetInputPollHook(InputPollHook pfnHook) {
    s_pfnPollHook.store(pfnHook);
}

InputPollHook GetInputPollHook() {
    return s_pfnPollHook.load();
}
