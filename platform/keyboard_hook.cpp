// platform/keyboard_hook.cpp
#include "platform/keyboard_hook.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/window.h"

namespace {

// Window thread only.
HOOKPROC s_pfnHook = nullptr;
// Only the address is used, as the handle that SetWindowsHookExA gives out and UnhookWindowsHookEx
// compares; the number itself is not read.
int s_nHookToken = 0;
std::string s_strComposition;
int s_nImcToken = 0;

}  // namespace

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, void*, DWORD) {
    if (idHook != WH_KEYBOARD || !proc || s_pfnHook) return nullptr;
    s_pfnHook = proc;
    return &s_nHookToken;
}

BOOL UnhookWindowsHookEx(HHOOK hHook) {
    if (hHook != &s_nHookToken || !s_pfnHook) return FALSE;
    s_pfnHook = nullptr;
    return TRUE;
}

// With one hook at a time there is nothing to pass the key on to; 0 means the key was not
// swallowed.
LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) {
    return 0;
}

HWND GetActiveWindow() {
    return GetFocus();
}

bool RunKeyboardHook(int vk, LPARAM lParam) {
    return s_pfnHook && s_pfnHook(HC_ACTION, static_cast<WPARAM>(vk), lParam) != 0;
}

// For scan code 0x1C, key down gives 0x001C0001 and key up 0xC01C0001. Going through int32_t makes
// a key up negative, also where LPARAM is wider than 32 bits.
LPARAM KeyEventLParam(int scancode, bool bDown) {
    const uint32_t bits = 1u | (static_cast<uint32_t>(scancode & 0xFF) << 16) | (bDown ? 0u : 0xC0000000u);
    return static_cast<LPARAM>(static_cast<int32_t>(bits));
}

HIMC ImmGetContext(HWND hWnd) {
    return hWnd ? &s_nImcToken : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC hImc) {
    return hImc == &s_nImcToken ? TRUE : FALSE;
}

// The full length comes back whatever was copied, so a call with a null buffer asks for the size.
// No terminating zero is written.
LONG ImmGetCompositionStringA(HIMC hImc, DWORD index, void* buffer, DWORD size) {
    if (hImc != &s_nImcToken || index != GCS_COMPSTR) return 0;
    const size_t n = s_strComposition.size();
    if (buffer) std::memcpy(buffer, s_strComposition.data(), std::min<size_t>(n, size));
    return static_cast<LONG>(n);
}

void SetComposition(const char* cp932) {
    s_strComposition = cp932 ? cp932 : "";
}

bool IsComposing() {
    return !s_strComposition.empty();
}
