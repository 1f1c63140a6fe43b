// shell/controls.cpp
#include "shell/controls.h"

#include <algorithm>
#include <cstring>

#include "platform/dialog_controls.h"
#include "platform/keyboard.h"
#include "platform/message_queue.h"
#include "shell/main_window_handle.h"
#include "shell/message_boxes.h"
#include "shell/text_util.h"

namespace {

// Ties a dialog's controls to program variables and holds typed text inside its limits. Binding
// looks the control up by id, so the dialog's window must exist by then. BindElements also puts
// each binder's address in the dialog's m_vControls, which the dialog later walks to copy values
// to the controls and back. An edit box goes further: each change of its text runs Validate, which
// cuts, wraps or restores the text and writes it back. Scroll bars are subclassed as well, with
// the binder found again through a window property.
constexpr int kTextBuffer = 5120;

// The start of the character that holds byte pos (pos itself when a character starts
// there or pos is at or past the end).
size_t CharStartAt(const std::string& s, size_t pos) {
    // Walks from the start of the text because in Shift-JIS a byte alone does not tell whether it
    // is the first or second half of a pair. For "A" and one pair (bytes 0 and 1-2), pos 2 steps
    // to 1, sees that 1 + 2 passes 2 and returns 1.
    size_t i = 0;
    while (i < pos && i < s.size()) {
        const size_t step = IsMbsDoubleByte(s.c_str() + i) ? 2 : 1;
        if (i + step > pos) return i;
        i += step;
    }
    return pos;
}

// Length of s[from, to) in characters (a double-byte pair counts 1) or in bytes.
int Length(const std::string& s, size_t from, size_t to, int bCountChars) {
    if (!bCountChars) return static_cast<int>(to - from);
    int n = 0;
    // A lead byte whose partner lies outside the range counts as one character, so i never steps
    // past to.
    for (size_t i = from; i < to; ++n) i += (i + 1 < to && IsMbsDoubleByte(s.c_str() + i)) ? 2 : 1;
    return n;
}

// Lines of the text: none when empty, else 1 + the line feeds.
int LineCount(const std::string& s) {
    return s.empty() ? 0 : 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

}  // namespace

void GetDlgItemString(HWND hDlg, int id, std::string& out, int nMax) {
    // The lower bound of 1 keeps nMax - 1 from going negative; with 1 the result is empty.
    nMax = std::clamp(nMax, 1, kTextBuffer);
    HWND hCtl = GetDlgItem(hDlg, id);
    const int len = GetWindowTextLengthA(hCtl);
    std::string full(static_cast<size_t>(len) + 1, '\0');
    // GetWindowTextA needs room for the terminator, hence len + 1; the resize to the count it
    // returns drops that extra byte.
    full.resize(static_cast<size_t>(GetWindowTextA(hCtl, full.data(), len + 1)));
    // A cut never leaves half of a double-byte character.
    const size_t n = std::min(full.size(), static_cast<size_t>(nMax - 1));
    out.assign(full, 0, CharStartAt(full, n));
}

void SetDlgItemString(HWND hDlg, int id, const std::string& text) {
    SetWindowTextA(GetDlgItem(hDlg, id), text.c_str());
}

void cControl::Bind(cWindow* dialog, int id) {
    m_lpDialog = dialog;
    m_hDialog = dialog ? dialog->m_hWnd : nullptr;
    m_wCtlId = static_cast<int16_t>(id);
    m_strTip.clear();
    m_hCtl = GetDlgItem(m_hDialog, id);
    UpdateRect();
}

void cControl::UpdateRect() {
    RECT rc, dlg;
    // When either rectangle can't be had, the old coordinates stay as they were.
    if (!GetWindowRect(m_hCtl, &rc) || !GetWindowRect(m_hDialog, &dlg)) return;
    m_nScreenX = rc.left;
    m_nScreenY = rc.top;
    // Relative to the inside of the dialog's frame, as SetWindowPos wants for a child: control at
    // 130, dialog at 100 and a border of 4 give 26.
    m_nRelX = rc.left - dlg.left - (m_lpDialog ? m_lpDialog->m_nBorderLeft : 0);
    m_nRelY = rc.top - dlg.top - (m_lpDialog ? m_lpDialog->m_nBorderTop : 0);
}

void cControl::Resize(int cx, int cy) {
    if (!m_hCtl) return;
    // Refreshed first so that the position handed back below is the present one and just the size
    // changes.
    UpdateRect();
    SetWindowPos(m_hCtl, nullptr, m_nRelX, m_nRelY, cx, cy, SWP_NOZORDER);
}

void cControl::SetText(const char* text) {
    SetWindowTextA(m_hCtl, text);
}

void cCheckItem::DataToControl() {
    if (m_lpValue) SendMessageA(m_hCtl, BM_SETCHECK, static_cast<WPARAM>(*m_lpValue), 0);
}

void cCheckItem::ControlToData() {
    if (m_lpValue) *m_lpValue = static_cast<int32_t>(SendMessageA(m_hCtl, BM_GETCHECK, 0, 0));
}

void cRadioItem::DataToControl() {
    if (m_lpValue) SendMessageA(m_hCtl, BM_SETCHECK, *m_lpValue == m_nValue ? BST_CHECKED : BST_UNCHECKED, 0);
}

void cRadioItem::ControlToData() {
    // Only a checked button writes, so the buttons sharing one int can be read in any order; with
    // none checked the int keeps its value.
    if (m_lpValue && SendMessageA(m_hCtl, BM_GETCHECK, 0, 0) == BST_CHECKED) *m_lpValue = m_nValue;
}

// The limits must be in place before Validate runs, and m_strPrev must equal the new text so that
// the Backspace test there sees no change. A limit of 0 in the binding stands for the default;
// negative ones are kept.
void cEditControl::Bind(cWindow* dialog, const EDITBINDING* binding) {
    cControl::Bind(dialog, binding->wId);
    m_lpText = binding->lpText;
    m_nMaxTotal = binding->nMaxTotal ? binding->nMaxTotal : 4096;
    m_nMaxLine = binding->nMaxLine ? binding->nMaxLine : 1024;
    m_nMaxLines = binding->nMaxLines ? binding->nMaxLines : 32;
    m_bCountChars = binding->bCountChars;
    std::copy(std::begin(binding->nExtra), std::end(binding->nExtra), m_nExtra);
    const std::string text = m_lpText ? *m_lpText : std::string();
    SetDlgItemString(m_hDialog, m_wCtlId, text);
    m_strPrev = text;
    // Tells Validate that there is no earlier accepted text to fall back on and that the selection
    // is to be left alone.
    m_bInBind = 1;
    Validate();
    m_bInBind = 0;
}

void cEditControl::DataToControl() {
    if (m_lpText) SetDlgItemString(m_hDialog, m_wCtlId, *m_lpText);
}

void cEditControl::ControlToData() {
    if (m_lpText) GetDlgItemString(m_hDialog, m_wCtlId, *m_lpText, ReadMax());
}

void cEditControl::Validate() {
    // Writing the text back in finish can raise another change notice, which would come in here
    // again; m_bBusy stops that.
    if (m_bBusy) return;
    m_bBusy = 1;
    std::string text;
    // The total limit is applied by this read: what lies past ReadMax() - 1 bytes is dropped and
    // finish writes the shorter text back.
    GetDlgItemString(m_hDialog, m_wCtlId, text, ReadMax());
    DWORD selStart = 0, selEnd = 0;
    SendMessageA(m_hCtl, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    m_nSelStart = static_cast<int32_t>(selStart);
    m_nSelEnd = static_cast<int32_t>(selEnd);
    size_t sel[2] = {selStart, selEnd};

    // Each way out after the read goes through here. m_bBusy is cleared last, after the write that
    // may call back.
    const auto finish = [&] {
        SetDlgItemString(m_hDialog, m_wCtlId, text);
        if (!m_bInBind) SendMessageA(m_hCtl, EM_SETSEL, sel[0], static_cast<LPARAM>(sel[1]));
        m_strPrev = text;
        m_bBusy = 0;
    };
    if (m_nMaxLines <= 0 && m_nMaxLine <= 0) return finish();

    // A Backspace that joins a line to a full line above it is refused.
    if ((GetAsyncKeyState(VK_BACK) & 0x8000) && sel[0] == sel[1] && m_strPrev.size() == text.size() + 2 &&
        LineCount(m_strPrev) > LineCount(text)) {
        // The caret now stands where the deleted break began in m_strPrev. With "abc\r\nde" turned
        // into "abcde" it is 3, the search back from 2 finds no break, and the line above measures
        // 3; at a limit of 3 the old text returns with the caret still at 3.
        const size_t caret = std::min(sel[0], m_strPrev.size());
        const size_t cr = m_strPrev.rfind('\r', caret ? caret - 1 : 0);
        // The line above: from after the last line break before the caret, or from the
        // start of the text when there is none.
        const size_t from = (cr == std::string::npos || cr >= caret) ? 0 : std::min(cr + 2, caret);
        if (Length(m_strPrev, from, caret, m_bCountChars) >= m_nMaxLine) {
            text = m_strPrev;
            return finish();
        }
    }

    // Hard wrap: a line too long gives its tail, whole characters, to the next line.
    size_t lineStart = 0;
    // Each pass settles one line and may lengthen the next, which the next pass then measures.
    // With a limit of 3, "abcd\r\nef" is cut at 3 to "abc\r\nd\r\nef"; the old break, now at 6, is
    // removed, giving "abc\r\ndef". A caret after the "d" moves from 4 to 6.
    for (int line = 0; line < m_nMaxLines && m_nMaxLine > 0; ++line) {
        size_t lineEnd = text.find("\r\n", lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        if (Length(text, lineStart, lineEnd, m_bCountChars) > m_nMaxLine) {
            size_t cut = lineEnd;
            while (cut > lineStart && Length(text, lineStart, cut, m_bCountChars) > m_nMaxLine)
                cut = CharStartAt(text, cut - 1);
            text.insert(cut, "\r\n");
            for (size_t& s : sel)
                if (s >= cut) s += 2;
            const size_t joint = lineEnd + 2;  // the break that ended the line
            // When the long line was the last one, joint equals the text's size, which compare
            // accepts and reports as different.
            if (text.compare(joint, 2, "\r\n") == 0) {
                text.erase(joint, 2);
                for (size_t& s : sel)
                    if (s >= joint + 2) s -= 2;
            }
            lineEnd = cut;
        }
        if (lineEnd >= text.size()) break;
        lineStart = lineEnd + 2;
    }

    if (LineCount(text) > m_nMaxLines) {
        // While binding, the bound text itself is shortened from its end, whole characters at a
        // time, until it fits a single line's limit.
        if (m_bInBind) {
            text = m_lpText ? *m_lpText : std::string();
            while (!text.empty() && Length(text, 0, text.size(), m_bCountChars) > m_nMaxLine)
                text.erase(CharStartAt(text, text.size() - 1));
            return finish();
        }
        // The wrap has shifted sel, so the selection read on entry is used with the restored text;
        // it may lie past the end and is clamped below. With one line of 3, typing "d" after "abc"
        // wraps to two lines, "abc" returns and the caret goes from 4 to 3.
        text = m_strPrev;
        sel[0] = static_cast<size_t>(m_nSelStart);
        sel[1] = static_cast<size_t>(m_nSelEnd);
    }

    for (size_t& s : sel) {
        if (s > text.size()) s = text.size();
        s = CharStartAt(text, s);
        // Keeps the caret from standing between the two bytes of a line break.
        if (s < text.size() && text[s] == '\n') ++s;
    }
    finish();
}

void SetEditBinding(EDITBINDING* binding, int id, std::string* text, int n, int bCountChars) {
    *binding = EDITBINDING{};
    binding->wId = static_cast<int16_t>(id);
    binding->lpText = text;
    // For n = 10, counting bytes, ReadMax gives 11 and the read keeps 10 bytes. Counting
    // characters it gives 21, so 20 bytes, enough for 10 pairs; the line limit then holds the
    // count to 10.
    binding->nMaxTotal = n + 1;
    binding->nMaxLine = bCountChars ? n : 0;
    binding->nMaxLines = 1;
    binding->bCountChars = bCountChars;
}

namespace {
template <class Elements, class BindOne>
void BindAll(cDialog& dialog, Elements& elements, BindOne bindOne) {
    for (auto& e : elements) {
        bindOne(e);
        dialog.m_vControls.push_back(&e.item);
    }
}
}  // namespace

void BindElements(cDialog& dialog, std::vector<cTextElement>& elements) {
    BindAll(dialog, elements, [&](cTextElement& e) { e.item.Bind(&dialog, e.bind.wId); });
}

void BindElements(cDialog& dialog, std::vector<cCheckElement>& elements) {
    // Attaches the variable without showing it; the box takes its state at the next
    // DataToControls.
    BindAll(dialog, elements, [&](cCheckElement& e) {
        e.item.Bind(&dialog, e.bind.wId);
        e.item.m_lpValue = e.bind.lpValue;
    });
}

void BindElements(cDialog& dialog, std::vector<cRadioElement>& elements) {
    BindAll(dialog, elements, [&](cRadioElement& e) {
        e.item.Bind(&dialog, e.bind.wId);
        e.item.m_lpValue = e.bind.lpValue;
        e.item.m_nValue = e.bind.nValue;
    });
}

void BindElements(cDialog& dialog, std::vector<cEditElement>& elements) {
    BindAll(dialog, elements, [&](cEditElement& e) { e.item.Bind(&dialog, &e.bind); });
}

void ReportMissingControl(int id) {
    DebugErrorBoxF(
        "\x83\x52\x83\x93\x83\x67\x83\x8D\x81\x5B\x83\x8B"
        "ID \x81\x79%u\x81\x7A "
        "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x49",
        static_cast<unsigned>(id));
    PostCloseToMainWindow();
}

namespace {
constexpr char kScrollProperty[] = "CTRL_SCROLL_CLASS";
}

void cScrollBar::Bind(cWindow* dialog, const SCROLLBINDING* binding) {
    cControl::Bind(dialog, binding->wId);
    // The target handle is read through the pointer now, so that window has to exist before the
    // bar is bound.
    m_hTarget = binding->lpTarget ? *binding->lpTarget : nullptr;
    m_nBar = binding->nBar;
    m_nMin = binding->nMin;
    m_nMax = binding->nMax;
    m_nPage = binding->nPage;
    m_bRedraw = binding->bRedraw;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = m_nMin;
    info.nMax = m_nMax;
    info.nPage = static_cast<UINT>(m_nPage);
    if (m_hTarget) {
        SetScrollInfo(m_hTarget, m_nBar, &info, m_bRedraw);
    } else {
        SetScrollInfo(m_hCtl, SB_CTL, &info, m_bRedraw);
    }
    if (!m_hCtl) return;
    // The property goes on before the procedure is swapped, because ScrollBarSubclassProc finds
    // its binder through it. The binder must stay at this address until the control is destroyed.
    SetPropA(m_hCtl, kScrollProperty, this);
    m_lpOldWndProc = SetWindowProc(m_hCtl, ScrollBarSubclassProc);
}

LRESULT ScrollBarSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* bar = static_cast<cScrollBar*>(GetPropA(hWnd, kScrollProperty));
    if (!bar || !bar->m_lpOldWndProc) return 0;
    // Copied first because the WM_DESTROY branch clears the field, yet that message must still
    // reach the old procedure.
    WNDPROC old = bar->m_lpOldWndProc;
    // Swallowed here, so the default handling, which makes a context menu request of it, does not
    // see it.
    if (msg == WM_RBUTTONUP) return 0;
    if (msg == WM_DESTROY) {
        SetWindowProc(hWnd, old);
        RemovePropA(hWnd, kScrollProperty);
        bar->m_lpOldWndProc = nullptr;
    }
    return old(hWnd, msg, wParam, lParam);
}
