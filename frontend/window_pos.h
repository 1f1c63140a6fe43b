// frontend/window_pos.h
// Where the main window was when the game last closed in a window: "Window.dat".
#pragma once

#include <cstdint>
#include <cstdio>

#include "content/serial_record.h"

class cWindowPos : public cSerialRecord {
public:
    cWindowPos();
    // Keeps the position inside the screen a full-screen window may use: a negative
    // coordinate reads as 0, a larger one as that screen's width or height.
    bool Read(FILE* f) override;
    void Set(int x, int y, int width, int height, int bMaximized);

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;  // client size
    int32_t m_nHeight = 0;
    int32_t m_bMaximized = 0;

protected:
    void RegisterFields(int32_t nVersion) override;
};

extern cWindowPos g_WindowPos;

// The main window's close in a window: the position into "user_data\Window.dat".
void SaveWindowPosition(int x, int y, int width, int height, int bMaximized);
