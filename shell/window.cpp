// shell/window.cpp
#include "shell/window.h"

#include <string>

#include "platform/keyboard.h"
#include "platform/message_queue.h"
#include "shell/dialog.h"
#include "shell/report_log.h"

namespace {
// The program-wide previous button states the mouse poll keeps.
int32_t s_bPrevLeft = 0, s_bPrevRight = 0;
}  // namespace

// Works on the flag bits in the order 1, 2, 4, since both edge steps compare against the held
// states that bit 1 has just refreshed. With 7, one call does all three.
int cMouse::Poll(int nFlags) {
    s_bPrevLeft = m_bLeft;
    s_bPrevRight = m_bRight;
    // Copied before the refresh below. Without bit 1 the held states equal these copies, so bit 4
    // then clears both release flags.
    const int32_t bPrevLeft = m_bLeft, bPrevRight = m_bRight;
    if (nFlags & 1) {
        // The sign bit of GetAsyncKeyState is the key's state at this moment, hence the test for a
        // negative value.
        m_bLeft = GetAsyncKeyState(VK_LBUTTON) < 0;
        m_bRight = GetAsyncKeyState(VK_RBUTTON) < 0;
    }
    if (nFlags & 2) {
        // The latch remembers that a press was already reported: a button held over three polls
        // gives pressed 1, 0, 0. Letting go clears the latch, so the next press counts again.
        auto edge = [](int32_t bHeld, int32_t& bLatch, int32_t& bPressed) {
            if (!bHeld) {
                bLatch = 0;
                bPressed = 0;
            } else if (bLatch) {
                bPressed = 0;
            } else {
                bLatch = 1;
                bPressed = 1;
            }
        };
        edge(m_bLeft, m_bLeftLatch, m_bLeftPressed);
        edge(m_bRight, m_bRightLatch, m_bRightPressed);
    }
    if (nFlags & 4) {
        // Lasts one poll: held 1 then 0 sets it, and the next poll, starting from 0, clears it.
        m_bLeftReleased = bPrevLeft && !m_bLeft;
        m_bRightReleased = bPrevRight && !m_bRight;
    }
    return 1;
}

// Only forgets the handles; no GDI object is deleted here or in ReleaseDCs.
void cMemDC::ReleaseFont() {
    m_hOldFont = nullptr;
    m_hFont = nullptr;
}

void cMemDC::ReleaseDCs() {
    for (int i = 0; i < 2; ++i) m_hDC[i] = m_hBitmap[i] = m_hOldBitmap[i] = nullptr;
}

void cMemDC::Release() {
    ReleaseFont();
    ReleaseDCs();
    m_hObject = nullptr;
}

cWindow::~cWindow() {
    m_Gdi1.Release();
    m_Gdi2.Release();
}

// The id is cut to its low 16 bits, so 65537 would be kept as 1.
void cWindow::Setup(int id, HWND owner, void* data) {
    m_wId = static_cast<uint16_t>(id);
    m_hOwner = owner;
    m_lpData = data;
    m_hInstance = GetModuleInstance();
}

// The sizes passed in are those of the view alone. Bars inside the client area are added on top,
// and CalcBorders takes them off again. Example: height 400 with two top rows, status bar 1 and no
// scroll bar gives a client height of 400 + 20 + 56 = 476 and a view of 476 - 56 - 20 = 400.
void cWindow::SetGeometry(int clientW, int clientH, int minW, int minH, int maxW, int maxH, DWORD style,
                          int bMenu, int topBarRows, int statusBar, int extra, int scrollBars) {
    m_nGeomClientWidth = clientW;
    m_nGeomClientHeight = clientH;
    m_nGeomMinWidth = minW;
    m_nGeomMinHeight = minH;
    m_nGeomMaxWidth = maxW;
    m_nGeomMaxHeight = maxH;
    m_dwStyle = style;
    m_bMenu = bMenu;
    m_nTopBarRows = topBarRows;
    m_nStatusBar = statusBar;
    m_nGeometryExtra = extra;
    m_bScrollBars = static_cast<uint8_t>(scrollBars);
    // Bit 2 is the vertical bar, which costs width; bit 1 is the horizontal one, which costs
    // height.
    const int h = (scrollBars & 2) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int v = (scrollBars & 1) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    if (statusBar == 1 || statusBar == 2) v += 20;
    v += topBarRows * 28;
    m_nMinTrackWidth = minW + h;
    m_nMinTrackHeight = minH + v;
    m_nMaxTrackWidth = maxW + h;
    m_nMaxTrackHeight = maxH + v;
    m_rcClient = RECT{0, 0, clientW + h, clientH + v};
    m_nInitClientWidth = clientW + h;
    m_nInitClientHeight = clientH + v;
    // Comes last because it reads the style, the bars and m_rcClient set above.
    CalcBorders();
}

// Derives borders, outer size and view from the style and m_rcClient, so it has to run again after
// either changes.
void cWindow::CalcBorders() {
    int l = 0, t = 0, r = 0, b = 0;
    WindowFrameOf(m_dwStyle, l, t, r, b);
    m_nBorderLeft = l;
    m_nBorderTop = t;
    m_nBorderRight = r;
    m_nBorderBottom = b;
    // Scroll bars given by style bits lie outside the client area and widen the border. Those of
    // m_bScrollBars lie inside it and are taken from the view further down.
    if (m_dwStyle & WS_VSCROLL) m_nBorderRight += GetSystemMetrics(SM_CXVSCROLL);
    if (m_dwStyle & WS_HSCROLL) m_nBorderBottom += GetSystemMetrics(SM_CYHSCROLL);
    if (m_bMenu) m_nBorderTop += GetSystemMetrics(SM_CYMENU);
    const int clientW = m_rcClient.right - m_rcClient.left;
    const int clientH = m_rcClient.bottom - m_rcClient.top;
    m_rcWindow[0] = 0;
    m_rcWindow[1] = 0;
    // Elements 2 and 3 serve as width and height; Move passes them to SetWindowPos as such.
    m_rcWindow[2] = clientW + m_nBorderLeft + m_nBorderRight;
    m_rcWindow[3] = clientH + m_nBorderTop + m_nBorderBottom;
    m_nViewLeft = 0;
    m_nViewTop = m_nTopBarRows * 28;
    m_nViewWidth = clientW;
    m_nViewHeight = clientH - m_nViewTop;
    if (m_bScrollBars & 1) m_nViewHeight -= GetSystemMetrics(SM_CYHSCROLL);
    if (m_bScrollBars & 2) m_nViewWidth -= GetSystemMetrics(SM_CXVSCROLL);
    if (m_nStatusBar == 1) m_nViewHeight -= 20;
}

// A live window's own style and client size replace the stored ones; before creation or after
// WM_DESTROY the stored ones are used.
void cWindow::RefreshFrame() {
    if (m_hWnd) {
        m_dwStyle = static_cast<uint32_t>(GetWindowLongA(m_hWnd, GWL_STYLE));
        ::GetClientRect(m_hWnd, &m_rcClient);
    }
    CalcBorders();
}

void cWindow::GetMinMaxInfo(MINMAXINFO* info) const {
    if (!info) return;
    // The track limits are client sizes, while MINMAXINFO takes whole window sizes, so the borders
    // are added.
    info->ptMinTrackSize.x = m_nMinTrackWidth + m_nBorderLeft + m_nBorderRight;
    info->ptMinTrackSize.y = m_nMinTrackHeight + m_nBorderTop + m_nBorderBottom;
    info->ptMaxTrackSize.x = m_nMaxTrackWidth + m_nBorderLeft + m_nBorderRight;
    info->ptMaxTrackSize.y = m_nMaxTrackHeight + m_nBorderTop + m_nBorderBottom;
}

void cWindow::Move(int x, int y) {
    // There is no SWP_NOSIZE, so this also applies the stored outer size; m_rcWindow must be up to
    // date before a move.
    if (m_hWnd) SetWindowPos(m_hWnd, nullptr, x, y, m_rcWindow[2], m_rcWindow[3], SWP_NOZORDER);
    m_nX = x;
    m_nY = y;
    CalcBorders();
}

void cWindow::Resize(int clientW, int clientH) {
    m_rcClient = RECT{0, 0, clientW, clientH};
    if (m_hWnd)
        SetWindowPos(m_hWnd, nullptr, 0, 0, clientW + m_nBorderLeft + m_nBorderRight,
                     clientH + m_nBorderTop + m_nBorderBottom, SWP_NOMOVE | SWP_NOZORDER);
    CalcBorders();
}

void cWindow::AddStyle(DWORD bits) {
    if (m_hWnd)
        SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(GetWindowLongA(m_hWnd, GWL_STYLE) | bits));
    // Keeps the bits when there is no window yet; with one, RefreshFrame reads the style back from
    // it.
    m_dwStyle |= bits;
    RefreshFrame();
}

void cWindow::RemoveStyle(DWORD bits) {
    if (m_hWnd)
        SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(GetWindowLongA(m_hWnd, GWL_STYLE) & ~bits));
    m_dwStyle &= ~bits;
    RefreshFrame();
}

// The first source that exists decides: owner window, anchor, then the stored place. With none the
// window stays where it is.
void cWindow::PlaceNearOwner() {
    int x = 0, y = 0;
    // Offset that centres this client area in another: 640 wide against 200 gives 320 - 100 = 220.
    auto halfOffset = [this](const RECT& rc) {
        return POINT{(rc.right - rc.left) / 2 - (m_rcClient.right - m_rcClient.left) / 2,
                     (rc.bottom - rc.top) / 2 - (m_rcClient.bottom - m_rcClient.top) / 2};
    };
    if (m_lpOwnerWindow) {
        int pos[2] = {};
        m_lpOwnerWindow->GetWindowPos(pos);
        x = pos[0];
        y = pos[1];
        if (m_bCentre) {
            RECT rc;
            m_lpOwnerWindow->GetClientRect(&rc);
            const POINT d = halfOffset(rc);
            x += d.x;
            y += d.y;
        }
    } else if (m_lpAnchor && AnchorWindow(m_lpAnchor)) {
        RECT rc;
        ::GetWindowRect(AnchorWindow(m_lpAnchor), &rc);
        x = rc.left;
        y = rc.top;
        if (m_bCentre) {
            RECT client;
            ::GetClientRect(AnchorWindow(m_lpAnchor), &client);
            const POINT d = halfOffset(client);
            x += d.x;
            y += d.y;
        }
    } else if (m_nPlaceX != -1000 || m_nPlaceY != -1000) {
        x = m_nPlaceX;
        y = m_nPlaceY;
    } else {
        return;
    }
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // Pulls the window back inside the work area: 300 wide at x 900 with a right edge of 1024
    // moves to 724.
    if (x + m_rcWindow[2] >= work.right) x = work.right - m_rcWindow[2];
    if (y + m_rcWindow[3] >= work.bottom) y = work.bottom - m_rcWindow[3];
    Move(x, y);
}

void cWindow::CentreOnDesktop() {
    // Centres the outer size on the whole screen, not on the work area, so the geometry must be
    // set first.
    Move((GetSystemMetrics(SM_CXSCREEN) - m_rcWindow[2]) / 2,
         (GetSystemMetrics(SM_CYSCREEN) - m_rcWindow[3]) / 2);
}

void cWindow::GetWindowPos(int* out) const {
    RECT rc;
    if (m_hWnd && ::GetWindowRect(m_hWnd, &rc)) {
        out[0] = rc.left;
        out[1] = rc.top;
    } else {
        // Without a window, the last position recorded by Move or WM_MOVE is given.
        out[0] = m_nX;
        out[1] = m_nY;
    }
}

void cWindow::GetClientRect(RECT* rc) const {
    if (!rc) return;
    *rc = RECT{};
    if (m_hWnd) ::GetClientRect(m_hWnd, rc);
}

// Returns 0 and leaves m_Mouse as it was when the pointer is outside the view, unless bAnywhere is
// set. Position and buttons then stay those of the last accepted poll.
int cWindow::GetMousePos(int bAnywhere, int nPollFlags) {
    POINT pt;
    if (!GetCursorPos(&pt)) EcLogPuts("GetCursorPos\x8E\xB8\x94\x73\x81\x49");  // GetCursorPos失敗！
    if (m_hWnd) ScreenToClient(m_hWnd, &pt);
    pt.x -= m_nViewLeft;
    pt.y -= m_nViewTop;
    const bool bInside = pt.x >= 0 && pt.y >= 0 && pt.x < m_nViewWidth && pt.y < m_nViewHeight;
    if (!bInside && !bAnywhere) return 0;
    m_Mouse.m_nX = pt.x;
    m_Mouse.m_nY = pt.y;
    m_Mouse.Poll(nPollFlags);
    return 1;
}

// Returns 1 for a message handled here and 0 for the rest.
LRESULT cWindow::Dispatch(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    m_hWnd = hWnd;
    if (msg == WM_COMMAND) {
        // A command arriving while OnCommand still runs, for instance from a message loop inside
        // the handler, is dropped before it is logged. The flag is cleared after the handler
        // returns.
        if (m_bInCommand) return 0;
        m_bInCommand = 1;
    }
    if (m_bLogMessages && msg != WM_GETTEXT) {
        // The bracketed halves are high word first: a wParam of 0x00010064 prints as 65636(1,100).
        EcLog("%s | msg:%s | wp:%u(%u,%u) | lp:%d(%d,%d)", m_strName.c_str(), WmName(static_cast<int>(msg)),
              static_cast<unsigned>(wParam), static_cast<unsigned>((wParam >> 16) & 0xFFFF),
              static_cast<unsigned>(wParam & 0xFFFF), static_cast<int>(lParam),
              static_cast<int>(static_cast<int16_t>(lParam >> 16)),
              static_cast<int>(static_cast<int16_t>(lParam)));
    }
    // Runs before the handlers so they find the current mouse state. As each message polls, a
    // press edge is gone by the next message that arrives with the pointer in the view.
    GetMousePos(0, 7);
    switch (msg) {
        case WM_DESTROY:
            // From here on the other methods work from stored values instead of the dead handle.
            m_hWnd = nullptr;
            return 1;
        case WM_MOVE: {
            RECT rc;
            // Takes the outer corner; the lParam of WM_MOVE holds the client area's corner
            // instead.
            if (::GetWindowRect(hWnd, &rc)) {
                m_nX = rc.left;
                m_nY = rc.top;
            }
            return 1;
        }
        case WM_SIZE:
            // Must precede the status bar's placing, which uses the refreshed client height and
            // view width.
            RefreshFrame();
            if (m_hChild) SendMessageA(m_hChild, WM_SIZE, wParam, lParam);
            if (m_hStatusBar) {
                SetWindowPos(m_hStatusBar, nullptr, 0, (m_rcClient.bottom - m_rcClient.top) - 20,
                             m_nViewWidth, 20, SWP_NOZORDER);
                SendMessageA(m_hStatusBar, WM_SIZE, wParam, lParam);
            }
            return 1;
        case WM_ACTIVATEAPP:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint validates the update region; without it WM_PAINT would keep coming.
            BeginPaint(hWnd, &ps);
            OnPaint();
            EndPaint(hWnd, &ps);
            return 1;
        }
        case WM_GETMINMAXINFO:
            GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 1;
        case WM_COMMAND:
            OnCommand(wParam, lParam);
            m_bInCommand = 0;
            return 1;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, lParam);
            return 1;
        case WM_LBUTTONDOWN:
            OnLButtonDown(wParam, lParam);
            return 1;
        case WM_LBUTTONUP:
            OnLButtonUp(wParam, lParam);
            return 1;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(wParam, lParam);
            return 1;
        case WM_RBUTTONDOWN:
            OnRButtonDown(wParam, lParam);
            return 1;
        case WM_RBUTTONUP:
            OnRButtonUp(wParam, lParam);
            return 1;
        case WM_RBUTTONDBLCLK:
            OnRButtonDblClk(wParam, lParam);
            return 1;
        default:
            return 0;
    }
}

const char* WmName(int message) {
    for (int i = 0; i < WmNameTableCount; ++i)
        if (WmNameTable[i].nId == message) return WmNameTable[i].lpName;
    // The text lasts until the next unnamed number on the same thread, so use or copy it at once.
    // 16 bytes hold the longest int, 11 characters and the terminator.
    static thread_local char s_szNumber[16];
    std::snprintf(s_szNumber, sizeof s_szNumber, "%d", message);
    return s_szNumber;
}
