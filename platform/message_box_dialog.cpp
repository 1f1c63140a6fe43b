// platform/message_box_dialog.cpp
// The box is an ordinary template dialog built for the one run: its size follows its
// text, wrapped to three quarters of the picture's width, and its buttons.
#include "platform/message_box_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/dialog_drawing.h"
#include "platform/dialog_templates.h"
#include "platform/display.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "platform/window_events.h"

namespace {

// Dialog units: the margins, the buttons and the space between the text and them.
constexpr int kMargin = 7, kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 6, kTextGap = 8;
constexpr int16_t kTextId = -1;  // the text takes no commands
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// Box templates take ids above the program's and the file dialogs' own, one a nesting level.
constexpr int kFirstBoxTemplate = 0x7F10;
constexpr char kBoxProp[] = "message box";

struct cButton {
    int nId;
    const char* lpszText;
};

struct cBoxRun {
    std::vector<cButton> vButtons;
    int nEscape = IDOK;    // the answer of Esc and the close box
    bool bClosed = false;  // ended by a close, not by an answer
};

int g_nDepth = 0;

int TextWidth(const char* text) {
    return DialogTextWidth(text, static_cast<int>(std::strlen(text)));
}  // boxes running inside each other (window thread)

cBoxRun ButtonsOf(UINT type) {
    switch (type & 0xF) {
        case MB_YESNO:
            return cBoxRun{{{IDYES, "Yes"}, {IDNO, "No"}}, IDNO};
        case MB_OKCANCEL:
            return cBoxRun{{{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDCANCEL};
        default:
            return cBoxRun{{{IDOK, "OK"}}, IDOK};
    }
}

intptr_t BoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* run = static_cast<cBoxRun*>(GetPropA(hDlg, kBoxProp));
    switch (msg) {
        case WM_INITDIALOG:
            SetPropA(hDlg, kBoxProp, reinterpret_cast<void*>(lParam));
            CentreDialog(hDlg);
            return 1;
        case WM_COMMAND: {
            if (!run || (wParam >> 16) != 0) return 0;
            int id = static_cast<int>(wParam & 0xFFFF);
            if (id == IDCANCEL) id = run->nEscape;
            for (const cButton& b : run->vButtons)
                if (b.nId == id) EndDialog(hDlg, id);
            return 1;
        }
        case WM_CLOSE:
            if (run) {
                run->bClosed = true;
                EndDialog(hDlg, run->nEscape);
            }
            return 1;
        default:
            return 0;
    }
}

// The template of the box: the text at the top left, the buttons centred under it, the
// whole no larger than the picture (a text too long for it is cut at the bottom).
struct cBoxTemplate {
    std::vector<DIALOGITEM> vItems;
    DIALOGTEMPLATE t{};

    cBoxTemplate(int id, const char* text, const char* caption, const cBoxRun& run) {
        RECT desk{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &desk, 0);
        const int deskWidth = std::max<int>(160, desk.right - desk.left);
        const int deskHeight = std::max<int>(120, desk.bottom - desk.top);
        int frameL = 0, frameT = 0, frameR = 0, frameB = 0;
        WindowFrameOf(kBoxStyle | WS_POPUP | WS_VISIBLE, frameL, frameT, frameR, frameB);

        int widest = 0;
        const int lines = WrapDialogText(text, deskWidth * 3 / 4, &widest);
        const int textCx = DotsToDialogUnitsX(widest);
        int textCy = DotsToDialogUnitsY(DialogTextHeight(lines));
        int buttonCx = kButtonWidth;
        for (const cButton& b : run.vButtons)
            buttonCx = std::max(buttonCx, DotsToDialogUnitsX(TextWidth(b.lpszText) + 12));
        const int buttons = static_cast<int>(run.vButtons.size());
        const int rowCx = buttons * buttonCx + (buttons - 1) * kButtonGap;
        const int captionCx = DotsToDialogUnitsX(TextWidth(caption) + 8);
        const int maxCx = DotsToDialogUnitsX(deskWidth - frameL - frameR) - 1;
        const int cx = std::min(maxCx, std::max({textCx, rowCx, captionCx}) + 2 * kMargin);
        // Shrink the text's room until the box fits the picture's height.
        auto heightOf = [&] {
            return kMargin + textCy + (textCy > 0 ? kTextGap : 0) + kButtonHeight + kMargin;
        };
        while (textCy > 0 && DialogUnitsToDotsY(heightOf()) + frameT + frameB > deskHeight) --textCy;
        const int buttonY = kMargin + textCy + (textCy > 0 ? kTextGap : 0);

        vItems.push_back(DIALOGITEM{
            kTextId, "static", kChild | SS_LEFT, static_cast<int16_t>(kMargin), static_cast<int16_t>(kMargin),
            static_cast<int16_t>(std::min(textCx, cx - 2 * kMargin)), static_cast<int16_t>(textCy), text});
        int x = (cx - rowCx) / 2;
        for (size_t i = 0; i < run.vButtons.size(); ++i) {
            const DWORD kind = i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            vItems.push_back(DIALOGITEM{static_cast<int16_t>(run.vButtons[i].nId), "button",
                                        kChild | kind | WS_TABSTOP, static_cast<int16_t>(x),
                                        static_cast<int16_t>(buttonY), static_cast<int16_t>(buttonCx),
                                        static_cast<int16_t>(kButtonHeight), run.vButtons[i].lpszText});
            x += buttonCx + kButtonGap;
        }
        t = DIALOGTEMPLATE{static_cast<int16_t>(id),         kBoxStyle, static_cast<int16_t>(cx),
                           static_cast<int16_t>(heightOf()), caption,   vItems.data(),
                           static_cast<int>(vItems.size())};
    }
};

}  // namespace

int RunMessageBoxDialog(const char* text, const char* caption, UINT type) {
    if (!IsWindowThread()) return 0;
    // With a display the box needs the game window to be seen in; one it opened for
    // itself goes with it, so the window later opens as the program asks.
    const bool bOpened = !IsHeadless() && !GameWindowIsOpen();
    if (bOpened) {
        int width = 0, height = 0;
        DisplayClientSize(width, height);
        if (!GameWindowOpenOrEnd(caption, width, height)) return 0;
    }
    cBoxRun run = ButtonsOf(type);
    const cBoxTemplate box(kFirstBoxTemplate + g_nDepth, text ? text : "", caption ? caption : "", run);
    ++g_nDepth;
    RegisterDialogTemplate(&box.t);
    const intptr_t answer =
        DialogBoxParamA(GetModuleInstance(), box.t.wId, nullptr, BoxProc, reinterpret_cast<LPARAM>(&run));
    UnregisterDialogTemplate(&box.t);
    --g_nDepth;
    if (bOpened) GameWindowClose();
    // A box that SIGTERM or SIGINT closed was read by nobody, and may tell of a failure
    // that the close itself caused (a save cut off): its text goes where a box without a
    // display goes, to standard error. The close box's user saw the box; a lost display
    // is told alone.
    if (run.bClosed && CloseSignalCame())
        std::fprintf(stderr, "%s: %s\n", Cp932ToUtf8(caption ? caption : "").c_str(),
                     Cp932ToUtf8(text ? text : "").c_str());
    // A box ended from outside (the program quits) answers as Esc would.
    return answer > 0 ? static_cast<int>(answer) : run.nEscape;
}
