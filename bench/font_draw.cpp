// bench/font_draw.cpp
// Time of a frame's text: twenty lines of mixed Shift-JIS drawn onto the back buffer
// with the 16-dot font, with its glyph sheets and without, on both back ends.
#include <chrono>
#include <cstdio>

#include "graphics/font.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "platform/display.h"

namespace {

// エラー Score 12345 漢字テスト ｱｲｳ
const char* const kLine =
    "\x83\x47\x83\x89\x81\x5B Score 12345 \x8A\xBF\x8E\x9A\x83\x65\x83\x58\x83\x67 \xB1\xB2\xB3";

double MillisecondsPerFrame(Font& font) {
    const int frames = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f)
        for (int line = 0; line < 20; ++line) font.DrawText(&BackBuffer, 8, 8 + 20 * line, kLine);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           frames;
}

}  // namespace

int main() {
    const char* face = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
    for (int bD3D : {1, 0}) {
        SetDisplayClientSize(640, 480);
        if (!DDInit(bD3D, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0)) return 1;
        g_Palette[241] = PALETTEENTRY{255, 255, 255, 0};
        for (int cache : {1, 0}) {
            Font font;
            if (!font.Create(face, 0, 16, 16, 16, 241, nullptr, 1, 240, nullptr, cache)) return 1;
            std::printf("%s, sheets %s: %.2f ms a frame\n", bD3D ? "Direct3D" : "DirectDraw",
                        cache ? "on" : "off", MillisecondsPerFrame(font));
        }
        DDEnd();
        g_bDDInitDone = 0;
    }
    return 0;
}
