// shell/controls.h
// The control binders of the dialogs: static text, check box, radio button and the
// edit box, which keeps length, line-length and line-count limits while the user types
// (counted in Shift-JIS characters or in bytes). A dialog keeps each kind as a vector
// of elements {binder, binding record} and registers the binders in m_vControls.
#pragma once

#include <string>
#include <vector>

#include "shell/dialog.h"

// The dialog item's text, at most nMax - 1 bytes (nMax <= 5120) and never half of a
// double-byte character.
void GetDlgItemString(HWND hDlg, int id, std::string& out, int nMax);
void SetDlgItemString(HWND hDlg, int id, const std::string& text);

class cTextItem : public cControl {
public:
    cTextItem() { m_nType = 0; }
};

class cCheckItem : public cControl {
public:
    cCheckItem() { m_nType = 5; }
    void DataToControl() override;
    void ControlToData() override;

    int32_t* m_lpValue = nullptr;
};

// One button of a radio group bound to one int: checked when the int equals its value.
class cRadioItem : public cControl {
public:
    cRadioItem() { m_nType = 6; }
    void DataToControl() override;
    void ControlToData() override;

    int32_t* m_lpValue = nullptr;
    int32_t m_nValue = 0;
};

struct EDITBINDING {
    int16_t wId = 0;
    std::string* lpText = nullptr;
    int32_t nMaxTotal = 0;  // 0: 4096
    int32_t nMaxLine = 0;   // 0: 1024
    int32_t nMaxLines = 0;  // 0: 32
    int32_t bCountChars = 0;
    int32_t nExtra[4] = {};
};

class cEditControl : public cControl {
public:
    cEditControl() { m_nType = 3; }
    void Bind(cWindow* dialog, const EDITBINDING* binding);
    void DataToControl() override;
    void ControlToData() override;
    // Keeps the typed text inside the limits (on every change of the text).
    void OnChange() override { Validate(); }
    void Validate();

    std::string* m_lpText = nullptr;
    int32_t m_nMaxTotal = 4096;
    int32_t m_bCountChars = 0;
    int32_t m_nMaxLine = 1024;
    int32_t m_nMaxLines = 32;
    int32_t m_bInBind = 0;
    std::string m_strPrev;
    int32_t m_nSelStart = 0, m_nSelEnd = 0;
    int32_t m_nExtra[4] = {};

private:
    int ReadMax() const { return m_bCountChars ? 2 * m_nMaxTotal - 1 : m_nMaxTotal; }
};

// One line of at most n characters (or bytes), total n + 1.
void SetEditBinding(EDITBINDING* binding, int id, std::string* text, int n, int bCountChars);

struct TEXTBINDING {
    int16_t wId = 0;
};
struct CHECKBINDING {
    int16_t wId = 0;
    int32_t* lpValue = nullptr;
};
struct RADIOBINDING {
    int16_t wId = 0;
    int32_t* lpValue = nullptr;
    int32_t nValue = 0;
};

struct cTextElement {
    cTextItem item;
    TEXTBINDING bind;
};
struct cCheckElement {
    cCheckItem item;
    CHECKBINDING bind;
};
struct cRadioElement {
    cRadioItem item;
    RADIOBINDING bind;
};
struct cEditElement {
    cEditControl item;
    EDITBINDING bind;
};

// Binds every element to its control and registers it with the dialog.
void BindElements(cDialog& dialog, std::vector<cTextElement>& elements);
void BindElements(cDialog& dialog, std::vector<cCheckElement>& elements);
void BindElements(cDialog& dialog, std::vector<cRadioElement>& elements);
void BindElements(cDialog& dialog, std::vector<cEditElement>& elements);

// The binder of that control id; when none, a box (trace log only), WM_CLOSE to the
// main window and null.
void ReportMissingControl(int id);
template <class Element>
cControl* FindControlById(std::vector<Element>& elements, int id) {
    for (Element& e : elements)
        if (e.item.m_wCtlId == id) return &e.item;
    ReportMissingControl(id);
    return nullptr;
}
