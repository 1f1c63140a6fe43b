// platform/dialog_answers.cpp
#include "platform/dialog_answers.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <sstream>

#include "platform/dialog_controls.h"
#include "platform/message_queue.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "platform/window_events.h"

namespace {

// Feeds scripted answers to dialogs, one text line per user action. QueueDialogAnswer parses a
// line into a cAnswer and appends it to a queue guarded by s_Mutex; ServeDialogAnswer takes the
// oldest one and turns it into synthetic input, a control action or a posted command for the given
// dialog. CheckDialogAnswer runs the same parser without queueing. An answer is checked for form
// when queued, but whether the dialog has the control it names is seen only when it is served.
constexpr int kNameFieldId = 1152;  // a file dialog's name field

// One parsed line. The kind decides which fields count: strText for TEXT and FILE, nScancode for
// KEY, nId for the clicks, nId and nRow for SELECT. An nId of 0 means no control.
struct cAnswer {
    enum eKind { TEXT, KEY, CLICK, DBLCLICK, SELECT, FILE, OK, CANCEL } kind = OK;
    std::string strText;  // CP932 for TEXT and FILE
    int nScancode = 0;
    int nId = 0;
    int nRow = 0;
};

std::mutex s_Mutex;
std::deque<cAnswer> s_Answers;

// The rest of the line after the word and one space, kept as it is.
std::string RestOf(const std::string& line, const std::string& word) {
    return line.size() > word.size() + 1 ? line.substr(word.size() + 1) : std::string();
}

// Checks the range in the wider type before narrowing: 1000000 passes, while 1000001, a missing
// number or a word fails and leaves value as it was.
bool ParseInt(std::istringstream& in, int& value) {
    long long v = 0;
    if (!(in >> v) || v < -1000000 || v > 1000000) return false;
    value = static_cast<int>(v);
    return true;
}

// The line without the line end it may carry.
std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// The answer a line (without its line end) asks for; false, with *lpWhy, for a line
// that is none.
bool ReadAnswer(const std::string& line, cAnswer* lpAnswer, const char** lpWhy) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    cAnswer& a = *lpAnswer;
    const auto refuse = [&](const char* why) {
        *lpWhy = why;
        return false;
    };
    if (word == "text" || word == "file") {
        // Cut from the line and not read from the stream, so spaces in the text survive: "text a
        // b" gives "a  b".
        const std::string utf8 = RestOf(line, word);
        a.kind = word == "text" ? cAnswer::TEXT : cAnswer::FILE;
        a.strText = Utf8ToCp932(utf8);
        // An empty result from non-empty input means the conversion failed. A bare "text" is
        // accepted as empty text, but a bare "file" is refused below.
        if (!utf8.empty() && a.strText.empty()) return refuse("the text has no CP932 form");
        if (a.kind == cAnswer::FILE && a.strText.empty()) return refuse("no path");
        // Replacing byte by byte is sound in CP932, since '/' (0x2F) never occurs as the second
        // byte of a double-byte character.
        if (a.kind == cAnswer::FILE) std::replace(a.strText.begin(), a.strText.end(), '/', '\\');
    } else if (word == "key") {
        // SDL key names can hold spaces, such as "Left Shift", so the whole rest of the line is
        // the name.
        const std::string name = RestOf(line, word);
        a.kind = cAnswer::KEY;
        a.nScancode = SDL_GetScancodeFromName(name.c_str());
        if (name.empty() || a.nScancode == SDL_SCANCODE_UNKNOWN) return refuse("unknown key name");
    } else if (word == "click" || word == "dblclick") {
        a.kind = word == "click" ? cAnswer::CLICK : cAnswer::DBLCLICK;
        if (!ParseInt(in, a.nId)) return refuse("no control id");
    } else if (word == "select") {
        a.kind = cAnswer::SELECT;
        if (!ParseInt(in, a.nId) || !ParseInt(in, a.nRow)) return refuse("no control id and row");
    } else if (word == "ok" || word == "cancel") {
        a.kind = word == "ok" ? cAnswer::OK : cAnswer::CANCEL;
    } else {
        return refuse("unknown answer");
    }
    return true;
}

}  // namespace

bool CheckDialogAnswer(const std::string& line, std::string* lpWhy) {
    cAnswer a;
    const char* why = "";
    if (ReadAnswer(WithoutLineEnd(line), &a, &why)) return true;
    // Written only on refusal; after a success the caller's string is unchanged.
    if (lpWhy) *lpWhy = why;
    return false;
}

bool QueueDialogAnswer(const std::string& raw) {
    const std::string line = WithoutLineEnd(raw);
    cAnswer a;
    const char* why = "";
    if (!ReadAnswer(line, &a, &why)) {
        std::fprintf(stderr, "dialog answer \"%s\": %s\n", line.c_str(), why);
        return false;
    }
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Answers.push_back(std::move(a));
    return true;
}

bool HasDialogAnswers() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return !s_Answers.empty();
}

size_t DialogAnswersWaiting() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Answers.size();
}

void ClearDialogAnswers() {
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Answers.clear();
}

// Acts on at most one answer per call. False means the queue was empty; true means an answer was
// used up, even if the dialog could not take it.
bool ServeDialogAnswer(HWND hDlg) {
    cAnswer a;
    {
        // The lock covers only the taking. The actions below run without it, so code they reach
        // can call the queue functions without deadlocking on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (s_Answers.empty()) return false;
        a = std::move(s_Answers.front());
        s_Answers.pop_front();
    }
    // Posted, not sent, so the dialog handles the command from its message loop after this call.
    // The high word stays 0, the notification code of a button click.
    auto command = [&](int id) { PostMessageA(hDlg, WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), 0); };
    HWND hCtl = a.nId ? GetDlgItem(hDlg, a.nId) : nullptr;
    if ((a.kind == cAnswer::CLICK || a.kind == cAnswer::DBLCLICK || a.kind == cAnswer::SELECT) && !hCtl) {
        std::fprintf(stderr, "dialog answer: the dialog has no control %d\n", a.nId);
        return true;
    }
    switch (a.kind) {
        case cAnswer::TEXT:
            PushSyntheticText(a.strText.c_str());
            break;
        case cAnswer::KEY:
            PushSyntheticKey(a.nScancode);
            break;
        case cAnswer::CLICK:
            ClickDialogControl(hDlg, hCtl);
            break;
        case cAnswer::DBLCLICK:
            SetFocus(hCtl);
            // Only a list box gets a real double click; another control is clicked once.
            if (IsControlOfClass(hCtl, "listbox")) {
                ListBoxDoubleClick(hCtl);
            } else {
                ClickDialogControl(hDlg, hCtl);
            }
            break;
        case cAnswer::SELECT:
            SetFocus(hCtl);
            ListBoxUserSelect(hCtl, a.nRow);
            break;
        case cAnswer::FILE:
            if (HWND hName = GetDlgItem(hDlg, kNameFieldId)) {
                // The name must be in the field before IDOK is posted, as the command handler runs
                // later and can then find it there.
                SetWindowTextA(hName, a.strText.c_str());
                command(IDOK);
            } else {
                std::fprintf(stderr, "dialog answer: \"file\" to a dialog without a name field\n");
            }
            break;
        case cAnswer::OK:
            // The button is asked of the dialog, where the file answer above posts a fixed IDOK.
            command(DialogEnterButton(hDlg));
            break;
        case cAnswer::CANCEL:
            command(IDCANCEL);
            break;
    }
    return true;
}
