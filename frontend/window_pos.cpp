// frontend/window_pos.cpp
#include "frontend/window_pos.h"

#include <algorithm>

#include "platform/window.h"
#include "records/project_paths.h"

// The main window's position, kept in "Window.dat".
cWindowPos g_WindowPos;

cWindowPos::cWindowPos() {
    // Registration belongs in this constructor's body: virtual calls made here reach this class's
    // overrides, which calls from the base constructor could not.
    Register(g_nDataVersion);
}

void cWindowPos::RegisterFields(int32_t) {
    ClearTables();
    AddDword(&m_nX, 1, "m_nX");
    AddDword(&m_nY, 1, "m_nY");
    AddDword(&m_nWidth, 1, "m_nWidth");
    AddDword(&m_nHeight, 1, "m_nHeight");
    AddDword(&m_bMaximized, 1, "m_bMaximized");
}

bool cWindowPos::Read(FILE* f) {
    const bool bRead = cSerialRecord::Read(f);
    // The clamp runs even when the base read fails, so the position is in range either way: a
    // stored x of -8 becomes 0. Width and height are taken as read.
    m_nX = std::clamp<int32_t>(m_nX, 0, GetSystemMetrics(SM_CXFULLSCREEN));
    m_nY = std::clamp<int32_t>(m_nY, 0, GetSystemMetrics(SM_CYFULLSCREEN));
    return bRead;
}

void cWindowPos::Set(int x, int y, int width, int height, int bMaximized) {
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
    m_bMaximized = bMaximized;
}

void SaveWindowPosition(int x, int y, int width, int height, int bMaximized) {
    // The global record is filled first, as Save takes no values of its own.
    g_WindowPos.Set(x, y, width, height, bMaximized);
    g_WindowPos.Save(ProjectPathTable[PATH_WINDOW], eWriteReach::kInsideGame);
}
