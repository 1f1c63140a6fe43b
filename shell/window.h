// shell/window.h
// A small window framework on the window thread: cWindow keeps a top-level window's
// frame geometry, turns messages into handlers, tracks the mouse, places the window
// on the desktop or near its owner and can log every message; cMemDC holds GDI
// objects for release. The dialog class and the control interfaces are in dialog.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

class cControl;

// The mouse relative to a window's view: position and the two buttons' states.
class cMouse {
public:
    // Bit 1 held states, bit 2 press edges, bit 4 release edges. Returns 1.
    int Poll(int nFlags);

    int32_t m_nX = 0, m_nY = 0;
    int32_t m_bLeft = 0, m_bRight = 0;
    int32_t m_bLeftPressed = 0, m_bRightPressed = 0;
    int32_t m_bLeftLatch = 0, m_bRightLatch = 0;
    int32_t m_bLeftReleased = 0, m_bRightReleased = 0;
};

// GDI holders; nothing in the program fills them, the windows only release them.
class cMemDC {
public:
    void ReleaseFont();
    void ReleaseDCs();
    void Release();

    void* m_hDC[2] = {};
    void* m_hBitmap[2] = {};
    void* m_hOldBitmap[2] = {};
    void* m_hFont = nullptr;
    void* m_hOldFont = nullptr;
    void* m_hObject = nullptr;
};

class cWindow {
public:
    cWindow() = default;
    cWindow(const cWindow&) = delete;
    cWindow& operator=(const cWindow&) = delete;
    virtual ~cWindow();
    virtual void Reserved() {}
    virtual void OnCommand(WPARAM wParam, LPARAM lParam) {}
    virtual void OnMouseMove(WPARAM wParam, LPARAM lParam) {}
    virtual void OnLButtonDown(WPARAM wParam, LPARAM lParam) {}
    virtual void OnRButtonDown(WPARAM wParam, LPARAM lParam) {}
    virtual void OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {}
    virtual void OnRButtonDblClk(WPARAM wParam, LPARAM lParam) {}
    virtual void OnLButtonUp(WPARAM wParam, LPARAM lParam) {}
    virtual void OnRButtonUp(WPARAM wParam, LPARAM lParam) {}
    virtual LRESULT OnMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) { return 0; }
    virtual LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        return Dispatch(hWnd, msg, wParam, lParam);
    }
    virtual void RefreshLists() {}
    virtual void OnPaint() {}

    void Setup(int id, HWND owner, void* data);
    void SetGeometry(int clientW, int clientH, int minW, int minH, int maxW, int maxH, DWORD style, int bMenu,
                     int topBarRows, int statusBar, int extra, int scrollBars);
    void CalcBorders();
    void RefreshFrame();
    void GetMinMaxInfo(MINMAXINFO* info) const;
    void Move(int x, int y);
    void Resize(int clientW, int clientH);
    void AddStyle(DWORD bits);
    void RemoveStyle(DWORD bits);
    void PlaceNearOwner();
    void CentreOnDesktop();
    void GetWindowPos(int* out) const;
    void GetClientRect(RECT* rc) const;
    int GetMousePos(int bAnywhere, int nPollFlags);
    LRESULT Dispatch(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    int32_t m_nParam = 0;
    HWND m_hWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    uint16_t m_wId = 0;
    HWND m_hOwner = nullptr;
    DLGPROC m_lpDlgProc = nullptr;
    void* m_lpData = nullptr;
    cMemDC m_Gdi1, m_Gdi2;
    int32_t m_nX = 0, m_nY = 0;
    int32_t m_nViewLeft = 0, m_nViewTop = 0, m_nViewWidth = 0, m_nViewHeight = 0;
    cMouse m_Mouse;
    cMouse m_MousePrev;
    int32_t m_nInitClientWidth = 0, m_nInitClientHeight = 0;
    RECT m_rcClient;
    int32_t m_nMinTrackWidth = 0, m_nMinTrackHeight = 0, m_nMaxTrackWidth = 0, m_nMaxTrackHeight = 0;
    int32_t m_nGeomClientWidth = 0, m_nGeomClientHeight = 0, m_nGeomMinWidth = 0, m_nGeomMinHeight = 0,
            m_nGeomMaxWidth = 0, m_nGeomMaxHeight = 0;
    int32_t m_rcWindow[4] = {};
    uint32_t m_dwStyle = 0;
    int32_t m_bMenu = 0;
    int32_t m_nTopBarRows = 0;
    int32_t m_nStatusBar = 0;
    int32_t m_nGeometryExtra = 0;
    uint8_t m_bScrollBars = 0;
    HWND m_hChild = nullptr;
    HWND m_hStatusBar = nullptr;
    int32_t m_nBorderLeft = 0, m_nBorderRight = 0, m_nBorderTop = 0, m_nBorderBottom = 0;
    int32_t m_bReady = 0;
    int32_t m_bInCommand = 0;
    std::string m_strName;
    int32_t m_bLogMessages = 0;
    int32_t m_nPlaceX = -1000, m_nPlaceY = -1000;
    cControl* m_lpAnchor = nullptr;
    cWindow* m_lpOwnerWindow = nullptr;
    int32_t m_bCentre = 0;
};

// The name of a window message for the log, or its number in decimal digits.
const char* WmName(int message);

struct WMNAME {
    int nId;
    const char* lpName;
};
extern const WMNAME WmNameTable[];
extern const int WmNameTableCount;
