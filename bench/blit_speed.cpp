// bench/blit_speed.cpp
// Speed of the game's main drawing call on each back end against SDL2's own blitter
// doing the same work: keyed 32 x 32 sprites onto a 640 x 480 surface at 32 and 16
// bits (DirectDraw path), and alpha-blended 32 x 32 quads (Direct3D path), each row
// printed with its ratio (SDL2's time / ours: above 1 means ours is faster). SDL2 is
// given the fast paths a game built on it would use: colour-keyed sprites with RLE
// acceleration, and alpha from an ARGB8888 source (with and without RLE); the alpha
// rows compare with the best of SDL2's forms.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "graphics/blit.h"
#include "graphics/library_core.h"
#include "graphics/surface_lock.h"
#include "graphics/transparent_colour.h"
#include "platform/display.h"

namespace {

constexpr int kScreenW = 640, kScreenH = 480, kSprite = 32;
constexpr int kBlitsPerRound = 4000, kRounds = 15;

struct cPos {
    int x, y;
};

std::vector<cPos> Positions() {
    std::vector<cPos> p;
    uint32_t s = 1;
    for (int i = 0; i < kBlitsPerRound; ++i) {
        s = s * 214013u + 2531011u;
        const int x = static_cast<int>((s >> 16) % (kScreenW - kSprite));
        s = s * 214013u + 2531011u;
        const int y = static_cast<int>((s >> 16) % (kScreenH - kSprite));
        p.push_back({x, y});
    }
    return p;
}

// Best time of the rounds, in nanoseconds per blit.
double Measure(const std::function<void()>& round) {
    round();  // warm up
    double best = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        round();
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ns / kBlitsPerRound);
    }
    return best;
}

// The sprite: a disc of colours inside a square of the transparent colour (or of
// alpha 0), with a half-transparent ring for the alpha rows.
enum class ePixel { Key, Ring, Solid };
ePixel Shape(int x, int y) {
    const int dx = 2 * x - 31, dy = 2 * y - 31, d = dx * dx + dy * dy;
    if (d > 31 * 31) return ePixel::Key;
    return d > 26 * 26 ? ePixel::Ring : ePixel::Solid;
}

uint32_t Colour(int x, int y) {
    return static_cast<uint32_t>((x * 8) << 16 | (y * 8) << 8 | 0x40);
}

void Report(const char* name, double ours, const char* sdlName, double sdl) {
    std::printf("%-38s ours %7.1f ns/blit   %-24s %7.1f ns/blit   ratio %.2f\n", name, ours, sdlName, sdl,
                sdl / ours);
}

// Our DirectDraw keyed blits at the given depth.
double OursKeyed(int bpp, const std::vector<cPos>& pos) {
    if (!DDInit(0, nullptr, kScreenW, kScreenH, bpp, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0)) return 0;
    DDSetTransmit(255, 0, 255);
    DDSURFACEDATA sheet{};
    DDCreateSurface(&sheet, kSprite, kSprite, TRUE, FALSE);
    {
        int pitch = 0;
        cSurfaceLock lock(&sheet, &pitch);
        const int* f = g_PixelFormat[1];
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x) {
                const uint32_t c = Colour(x, y);
                const bool key = Shape(x, y) == ePixel::Key;
                if (bpp == 16) {
                    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                    const uint32_t v =
                        (r * f[4] / 255) << f[0] | (g * f[5] / 255) << f[1] | (b * f[6] / 255) << f[2];
                    reinterpret_cast<uint16_t*>(lock.m_lpBits + y * pitch)[x] =
                        static_cast<uint16_t>(key ? g_dwColorKey : v);
                } else {
                    reinterpret_cast<uint32_t*>(lock.m_lpBits + y * pitch)[x] = key ? g_dwColorKey : c;
                }
            }
    }
    const double ns = Measure([&] {
        for (const cPos& p : pos) DDBltFast(&BackBuffer, p.x, p.y, kSprite, kSprite, &sheet, 0, 0, 1);
    });
    DDReleaseSurface(&sheet);
    DDEnd();
    return ns;
}

double SdlKeyed(int bpp, const std::vector<cPos>& pos, bool bRle) {
    const Uint32 format = bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, bpp, format);
    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, kSprite, kSprite, bpp, format);
    const Uint32 key = SDL_MapRGB(sprite->format, 255, 0, 255);
    SDL_LockSurface(sprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const uint32_t c = Colour(x, y);
            const Uint32 v = Shape(x, y) == ePixel::Key
                                 ? key
                                 : SDL_MapRGB(sprite->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
            Uint8* row = static_cast<Uint8*>(sprite->pixels) + y * sprite->pitch;
            if (bpp == 16)
                reinterpret_cast<Uint16*>(row)[x] = static_cast<Uint16>(v);
            else
                reinterpret_cast<Uint32*>(row)[x] = v;
        }
    SDL_UnlockSurface(sprite);
    SDL_SetColorKey(sprite, SDL_TRUE, key);
    if (bRle) SDL_SetSurfaceRLE(sprite, 1);
    const double ns = Measure([&] {
        for (const cPos& p : pos) {
            SDL_Rect d{p.x, p.y, kSprite, kSprite};
            SDL_BlitSurface(sprite, nullptr, screen, &d);
        }
    });
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(screen);
    return ns;
}

uint32_t AlphaTexel(int x, int y) {
    switch (Shape(x, y)) {
        case ePixel::Key:
            return 0;
        case ePixel::Ring:
            return 0x80000000u | Colour(x, y);
        default:
            return 0xFF000000u | Colour(x, y);
    }
}

// Our Direct3D quads of a texture with per-texel alpha onto the back buffer.
double OursAlpha(int bpp, const std::vector<cPos>& pos) {
    if (!DDInit(1, nullptr, kScreenW, kScreenH, bpp, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0)) return 0;
    DDSURFACEDATA sheet{};
    DDCreateSurface(&sheet, kSprite, kSprite, FALSE);
    {
        int pitch = 0;
        cSurfaceLock lock(&sheet, &pitch);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x) {
                const uint32_t t = AlphaTexel(x, y);
                if (bpp == 16) {
                    // A1R5G5B5: the one-bit alpha keeps texels of alpha 128 and more.
                    const uint32_t v =
                        (t >> 31) << 15 | ((t >> 19) & 31) << 10 | ((t >> 11) & 31) << 5 | ((t >> 3) & 31);
                    reinterpret_cast<uint16_t*>(lock.m_lpBits + y * pitch)[x] = static_cast<uint16_t>(v);
                } else {
                    reinterpret_cast<uint32_t*>(lock.m_lpBits + y * pitch)[x] = t;
                }
            }
    }
    const double ns = Measure([&] {
        for (const cPos& p : pos) DDBltFast(&BackBuffer, p.x, p.y, kSprite, kSprite, &sheet, 0, 0, 1);
    });
    DDReleaseSurface(&sheet);
    DDEnd();
    return ns;
}

// SDL2's alpha blit onto a screen of the given depth from a sprite of the given format.
double SdlAlpha(int bpp, const std::vector<cPos>& pos, Uint32 spriteFormat, bool bRle) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(
        0, kScreenW, kScreenH, bpp, bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
    const int spriteBits = SDL_BITSPERPIXEL(spriteFormat);
    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, kSprite, kSprite, spriteBits, spriteFormat);
    SDL_LockSurface(sprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const uint32_t t = AlphaTexel(x, y);
            const Uint32 v =
                SDL_MapRGBA(sprite->format, (t >> 16) & 0xFF, (t >> 8) & 0xFF, t & 0xFF, t >> 24);
            Uint8* row = static_cast<Uint8*>(sprite->pixels) + y * sprite->pitch;
            if (spriteBits == 16)
                reinterpret_cast<Uint16*>(row)[x] = static_cast<Uint16>(v);
            else
                reinterpret_cast<Uint32*>(row)[x] = v;
        }
    SDL_UnlockSurface(sprite);
    SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
    if (bRle) SDL_SetSurfaceRLE(sprite, 1);
    const double ns = Measure([&] {
        for (const cPos& p : pos) {
            SDL_Rect d{p.x, p.y, kSprite, kSprite};
            SDL_BlitSurface(sprite, nullptr, screen, &d);
        }
    });
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(screen);
    return ns;
}

// Our alpha quads beside SDL2's alpha blit in each form, and its best.
void ReportAlpha(const char* name, int bpp, const std::vector<cPos>& pos) {
    const double ours = OursAlpha(bpp, pos);
    struct cForm {
        const char* lpszName;
        Uint32 format;
        bool bRle;
    };
    std::vector<cForm> forms = {{"SDL2 ARGB8888", SDL_PIXELFORMAT_ARGB8888, false},
                                {"SDL2 ARGB8888 + RLE", SDL_PIXELFORMAT_ARGB8888, true}};
    if (bpp == 16) forms.push_back({"SDL2 ARGB1555", SDL_PIXELFORMAT_ARGB1555, false});
    double best = 1e30;
    for (const cForm& form : forms) {
        const double sdl = SdlAlpha(bpp, pos, form.format, form.bRle);
        Report(name, ours, form.lpszName, sdl);
        best = std::min(best, sdl);
    }
    Report(name, ours, "SDL2 best", best);
}

}  // namespace

int main() {
    SetDisplayClientSize(kScreenW, kScreenH);
    const std::vector<cPos> pos = Positions();
    std::printf("%d blits of %d x %d a round onto %d x %d, best of %d rounds\n", kBlitsPerRound, kSprite,
                kSprite, kScreenW, kScreenH, kRounds);
    for (int bpp : {32, 16}) {
        SetDisplayDesktopBpp(bpp);
        const char* name = bpp == 32 ? "DirectDraw keyed blit, 32 bits" : "DirectDraw keyed blit, 16 bits";
        const double ours = OursKeyed(bpp, pos);
        Report(name, ours, "SDL2 colour key", SdlKeyed(bpp, pos, false));
        Report(name, ours, "SDL2 colour key + RLE", SdlKeyed(bpp, pos, true));
    }
    SetDisplayDesktopBpp(32);
    ReportAlpha("Direct3D alpha-blended quad, 32 bits", 32, pos);
    ReportAlpha("Direct3D alpha-blended quad, 16 bits", 16, pos);
    return 0;
}
