// shell/input_script.cpp
#include "shell/input_script.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/dialog_answers.h"
#include "platform/keyboard.h"
#include "platform/window_events.h"
#include "shell/input_state.h"

namespace {

// Plays a text script as the first player's input: a line is either a run of frames with the
// directions, buttons and keys held, or an answer for a dialog. Parse turns the text into runs and
// answers, and FeedInputScript installs the script with its poll hook. Each poll then takes one
// frame through Next, writes it to the input state, updates the scripted keys and queues the
// answers now due. The script is kept by bare pointer, so it must outlive its use by the hook.
std::atomic<InputPollHook> s_pfnPollHook{nullptr};
std::atomic<cInputScript*> s_lpFedScript{nullptr};
// The scripted keys held now, by their bits.
std::atomic<uint32_t> s_dwHeldKeys{0};

struct cKeyWord {
    const char* lpWord;
    int vk;
};
// A key's place in this table is its bit in dwKeys and in the held mask, so the table can have at
// most 32 keys.
constexpr cKeyWord kKeyWords[] = {{"Space", VK_SPACE}, {"Esc", VK_ESCAPE}, {"F1", VK_F1}, {"F2", VK_F2},
                                  {"F3", VK_F3},       {"F4", VK_F4},      {"F5", VK_F5}, {"F6", VK_F6},
                                  {"F7", VK_F7},       {"F8", VK_F8},      {"F9", VK_F9}, {"F10", VK_F10},
                                  {"F11", VK_F11},     {"F12", VK_F12}};
constexpr int kKeyWordCount = static_cast<int>(sizeof kKeyWords / sizeof kKeyWords[0]);

// The keys of a frame held, the others let go; Esc going down is also a key press.
void HoldKeys(uint32_t dwKeys) {
    // The exchange hands back the previous set, so only keys that changed are passed on; one held
    // for ten frames goes down once.
    const uint32_t dwBefore = s_dwHeldKeys.exchange(dwKeys);
    for (int i = 0; i < kKeyWordCount; ++i) {
        const uint32_t bit = 1u << i;
        if ((dwBefore ^ dwKeys) & bit) KeyboardHoldScripted(kKeyWords[i].vk, (dwKeys & bit) != 0);
        if (kKeyWords[i].vk == VK_ESCAPE && (dwKeys & bit) && !(dwBefore & bit)) PostEscapeKeyDown();
    }
}

// The frame is taken before the answers are looked at, so an answer placed after frame 10 is
// queued in the poll that takes frame 10.
void PollFromScript(cInputState& in) {
    cInputScript* lpScript = s_lpFedScript.load();
    PollScriptFrame(lpScript, in);
    if (lpScript) lpScript->QueueDueDialogs();
}

bool KeyWord(const std::string& word, uint32_t* lpKeys) {
    for (int i = 0; i < kKeyWordCount; ++i) {
        if (word != kKeyWords[i].lpWord) continue;
        *lpKeys |= 1u << i;
        return true;
    }
    return false;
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
                // Bits are merged into *lpDir only after the whole word has passed, so a refused
                // word leaves it unchanged.
                return false;
        }
        // LL is refused but LR is accepted and sets both bits; DirectionFromBits then lets left
        // win.
        if (w & bit) return false;
        w |= bit;
    }
    *lpDir |= w;
    return !word.empty();
}

// A, B and C are other names for B0, B1 and B2.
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
    // Every refusal goes through here, so a failed parse leaves an empty script and not the lines
    // read so far.
    const auto fail = [&](const std::string& what) {
        if (lpError) *lpError = "line " + std::to_string(nLine) + ": " + what;
        *this = cInputScript{};
        return false;
    };
    while (std::getline(lines, line)) {
        ++nLine;
        // This comes before any word is read, so a # inside a dialog answer cuts the answer too.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "dialog") {
            std::string rest;
            std::getline(words, rest);
            const size_t start = rest.find_first_not_of(" \t");
            const size_t end = rest.find_last_not_of(" \t\r");
            // If only a carriage return follows the word, start is 0 and end is npos; the length
            // then wraps to 0 and the answer is empty.
            const std::string answer = start == std::string::npos ? "" : rest.substr(start, end - start + 1);
            if (std::string why; !CheckDialogAnswer(answer, &why))
                return fail("dialog answer \"" + answer + "\": " + why);
            m_vDialog.push_back(answer);
            // The answer falls due once the runs above it are taken: after runs of 30 and 20
            // frames it gets 50, and before the first run 0.
            m_vDialogAt.push_back(TotalFrames());
            m_vDialogLine.push_back(nLine);
            continue;
        }
        errno = 0;
        char* lpEnd = nullptr;
        const long nFrames = std::strtol(first.c_str(), &lpEnd, 10);
        // *lpEnd refuses a number with text behind it, such as 10x. Where long has 32 bits, an
        // overflowing count is clamped to INT32_MAX, and only ERANGE tells it apart.
        if (!lpEnd || *lpEnd || errno == ERANGE || nFrames < 1 || nFrames > INT32_MAX)
            return fail("a frame count of 1 or more comes first, not \"" + first + "\"");
        cScriptRun run;
        run.nFrames = static_cast<int32_t>(nFrames);
        std::string word;
        bool bIdle = false, bWords = false;
        // The words of a line add up in one run: "5 LU A F1" holds left, up, button 0 and F1 for
        // five frames. A count alone means the same as a count with "-".
        while (words >> word) {
            if (word == "-") {
                bIdle = true;
            } else if (!ButtonWord(word, &run.wButton) && !KeyWord(word, &run.dwKeys) &&
                       !DirectionWord(word, &run.wDir)) {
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
    const auto refuse = [&](const std::string& why) {
        if (lpError) *lpError = why;
        *this = cInputScript{};
        return false;
    };
    // A folder opens as a stream that reads nothing, which would play as an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return refuse("a folder, not an input script");
    // A FIFO is waited for, but not past SIGTERM or SIGINT.
    std::string text, why;
    if (!ReadFileUnlessClosed(path, &text, &why)) return refuse(why);
    return Parse(text, lpError);
}

void cInputScript::QueueDueDialogs() {
    // Answers are kept in file order, so their frame numbers never go down and the loop can stop
    // at the first one not yet due.
    while (m_nDialogQueued < m_vDialog.size() && m_vDialogAt[m_nDialogQueued] <= m_nTaken) {
        // Every answer was checked as the script was read.
        QueueDialogAnswer(m_vDialog[m_nDialogQueued]);
        ++m_nDialogQueued;
    }
}

std::string cInputScript::UnusedDialogsNote() const {
    // The queue serves in order, so the answers still waiting are the last handed over.
    const size_t nWaiting = std::min(DialogAnswersWaiting(), m_nDialogQueued);
    // With 5 answers, 3 handed over and 1 of those waiting, nFirst is 2 and nUnused 3. Capping
    // nWaiting at m_nDialogQueued keeps this subtraction from wrapping below zero.
    const size_t nFirst = m_nDialogQueued - nWaiting;
    const size_t nUnused = m_vDialog.size() - nFirst;
    if (nUnused == 0) return "";
    return std::to_string(nUnused) + (nUnused == 1 ? " dialog answer" : " dialog answers") +
           " of the script went unused, the first \"" + m_vDialog[nFirst] + "\" (line " +
           std::to_string(m_vDialogLine[nFirst]) + ")";
}

bool cInputScript::Next(uint16_t* lpDir, uint16_t* lpButton, uint32_t* lpKeys) {
    *lpDir = *lpButton = 0;
    if (lpKeys) *lpKeys = 0;
    // The outputs are already zero here, so a caller that ignores the result, as PollScriptFrame
    // does, sees nothing held.
    if (Finished()) return false;
    const cScriptRun& run = m_vRun[m_nRun];
    *lpDir = run.wDir;
    *lpButton = run.wButton;
    if (lpKeys) *lpKeys = run.dwKeys;
    ++m_nTaken;
    // In a run of 3 frames the third call brings the count to 3, which clears it and moves on to
    // the next run.
    if (++m_nInRun >= run.nFrames) {
        m_nInRun = 0;
        ++m_nRun;
    }
    return true;
}

int64_t cInputScript::TotalFrames() const {
    // The sum has 64 bits because a single run may already be INT32_MAX frames long.
    int64_t n = 0;
    for (const cScriptRun& run : m_vRun) n += run.nFrames;
    return n;
}

// Without a script, or past its end, the state becomes neutral: no bits, direction 5, and the
// scripted keys let go.
void PollScriptFrame(cInputScript* lpScript, cInputState& player1) {
    uint16_t wDir = 0, wButton = 0;
    uint32_t dwKeys = 0;
    if (lpScript) lpScript->Next(&wDir, &wButton, &dwKeys);
    player1.m_wDir = wDir;
    player1.m_wButton = wButton;
    player1.m_nDir = DirectionFromBits(&player1.m_wDir);
    HoldKeys(dwKeys);
}

void FeedInputScript(cInputScript* lpScript) {
    // Answers due at frame 0 are queued before the hook is set, so they do not wait for the first
    // poll.
    if (lpScript) lpScript->QueueDueDialogs();
    s_lpFedScript.store(lpScript);
    SetInputPollHook(lpScript ? PollFromScript : nullptr);
    // With the hook removed no further poll would release the keys of the last frame, so they are
    // let go here.
    if (!lpScript) HoldKeys(0);
}

void SetInputPollHook(InputPollHook pfnHook) {
    s_pfnPollHook.store(pfnHook);
}

InputPollHook GetInputPollHook() {
    return s_pfnPollHook.load();
}
