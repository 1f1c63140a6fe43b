// graphics/sheet_text.cpp
#include "graphics/sheet_text.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/library_core.h"

void DDDrawSheetText(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* sheet,
                     const char* text) {
    if (!dst || !sheet || !text) return;
    if (IsDirect3D()) DDBeginBatch(FALSE);
    int offset = 0;
    for (const char* p = text; *p; ++p) {
        const int c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            offset = 0;
            y += ch;
            continue;
        }
        int row = c >> 4;
        // The half-width katakana sit in the sheet's rows 0-1 and 8-9.
        if (c >= 0xA6 && c <= 0xBF)
            row -= 10;
        else if (c >= 0xC0 && c <= 0xDD)
            row -= 4;
        DDBltFast(dst, x + offset, y, cw, ch, sheet, cw * (c & 15), row * ch, 1);
        offset += cw;
        if (offset >= g_nScreenWidth) {
            // A full line goes on at the start of the next one.
            offset = 0;
            y += ch;
        }
    }
    if (IsDirect3D()) DDFlushBatch();
}

void DDDrawSheetTextF(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* sheet,
                      const char* format, ...) {
    if (!format) return;
    // Formatted whole: a fixed buffer would be overrun (or cut) by a long line.
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    DDDrawSheetText(dst, x, y, cw, ch, sheet, text.c_str());
}
