// bench/blit_speed.cpp
// Speed of the game's main drawing calls on each back end against the best peers
// doing the same work: keyed 32 x 32 sprites onto a 640 x 480 surface at 32 and 16
// bits (DirectDraw path) against SDL2's colour key (plain and with RLE), and
// alpha-blended 32 x 32 quads (Direct3D path) against SDL2's alpha blit and pixman's
// OVER composite. Each row prints its ratio (the peer's time / ours: above 1 means
// ours is faster) beside the aim. The rounds of all sides of a row alternate, so a
// change in the machine's load falls on every side alike; each side keeps its best.
//
// At 16 bits the Direct3D texture has a one-bit alpha (A1R5G5B5): each texel either
// replaces the pixel or leaves it, so the peers do that same work: SDL2's blend of an
// ARGB1555 sprite, SDL2's colour key with RLE, pixman's OVER of a1r5g5b5.
#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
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

double SecondsOf(const std::function<void()>& round) {
    const auto start = std::chrono::steady_clock::now();
    round();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One side of a comparison: a name and one round of blits.
struct cSide {
    std::string strName;
    std::function<void()> Round;
    double dBestNs = 1e30;
};

// Runs the rounds of every side in turn, kRounds times, after one warm-up round each;
// each side's best round in nanoseconds per blit.
void MeasureInterleaved(std::vector<cSide>& sides) {
    for (cSide& s : sides) s.Round();
    for (int r = 0; r < kRounds; ++r)
        for (cSide& s : sides) s.dBestNs = std::min(s.dBestNs, SecondsOf(s.Round) * 1e9 / kBlitsPerRound);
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

uint16_t To1555(uint32_t t) {
    return static_cast<uint16_t>((t >> 31) << 15 | ((t >> 19) & 31) << 10 | ((t >> 11) & 31) << 5 |
                                 ((t >> 3) & 31));
}

// Prints our side against each peer and against the best of the peers named in best.
void Report(const char* name, const std::vector<cSide>& sides, const std::vector<std::string>& best,
            double aim) {
    const double ours = sides[0].dBestNs;
    std::printf("%s: ours %.1f ns/blit\n", name, ours);
    double bestNs = 1e30;
    for (size_t i = 1; i < sides.size(); ++i) {
        const double ratio = sides[i].dBestNs / ours;
        std::printf("  %-30s %7.1f ns/blit   ratio %.2f\n", sides[i].strName.c_str(), sides[i].dBestNs,
                    ratio);
        if (std::find(best.begin(), best.end(), sides[i].strName) != best.end())
            bestNs = std::min(bestNs, sides[i].dBestNs);
    }
    const double ratio = bestNs / ours;
    std::printf("  against the fastest of the peers named:  ratio %.2f (aim at least %.2f)%s\n", ratio, aim,
                ratio >= aim ? "" : "  *misses the aim*");
}

// ---- our sides ----

// Our DirectDraw keyed blits at the given depth; the library is started for them and
// ended by the caller.
bool StartOursKeyed(int bpp, DDSURFACEDATA& sheet) {
    if (!DDInit(0, nullptr, kScreenW, kScreenH, bpp, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0)) return false;
    DDSetTransmit(255, 0, 255);
    DDCreateSurface(&sheet, kSprite, kSprite, TRUE, FALSE);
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
    return true;
}

// Our Direct3D quads of a texture with per-texel alpha onto the back buffer.
bool StartOursAlpha(int bpp, DDSURFACEDATA& sheet) {
    if (!DDInit(1, nullptr, kScreenW, kScreenH, bpp, 0, 1, 1, 60, 0, nullptr, nullptr, 0, 0)) return false;
    DDCreateSurface(&sheet, kSprite, kSprite, FALSE);
    int pitch = 0;
    cSurfaceLock lock(&sheet, &pitch);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const uint32_t t = AlphaTexel(x, y);
            if (bpp == 16)
                reinterpret_cast<uint16_t*>(lock.m_lpBits + y * pitch)[x] = To1555(t);
            else
                reinterpret_cast<uint32_t*>(lock.m_lpBits + y * pitch)[x] = t;
        }
    return true;
}

// ---- SDL2 ----

struct cSdlPair {
    SDL_Surface* pScreen = nullptr;
    SDL_Surface* pSprite = nullptr;
    ~cSdlPair() {
        SDL_FreeSurface(pSprite);
        SDL_FreeSurface(pScreen);
    }
    void Round(const std::vector<cPos>& pos) const {
        for (const cPos& p : pos) {
            SDL_Rect d{p.x, p.y, kSprite, kSprite};
            SDL_BlitSurface(pSprite, nullptr, pScreen, &d);
        }
    }
};

Uint32 ScreenFormat(int bpp) {
    return bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
}

// A sprite of the given format from the texel function (A8R8G8B8 values).
SDL_Surface* SdlSprite(Uint32 format, const std::function<uint32_t(int, int)>& texel) {
    const int bits = SDL_BITSPERPIXEL(format);
    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, kSprite, kSprite, bits, format);
    SDL_LockSurface(sprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const uint32_t t = texel(x, y);
            const Uint32 v =
                SDL_MapRGBA(sprite->format, (t >> 16) & 0xFF, (t >> 8) & 0xFF, t & 0xFF, t >> 24);
            Uint8* row = static_cast<Uint8*>(sprite->pixels) + y * sprite->pitch;
            if (bits == 16)
                reinterpret_cast<Uint16*>(row)[x] = static_cast<Uint16>(v);
            else
                reinterpret_cast<Uint32*>(row)[x] = v;
        }
    SDL_UnlockSurface(sprite);
    return sprite;
}

// Colour-keyed sprites of the screen's format: the disc, magenta around it.
void SdlKeyed(cSdlPair& pair, int bpp, bool bRle) {
    pair.pScreen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, bpp, ScreenFormat(bpp));
    pair.pSprite = SdlSprite(ScreenFormat(bpp), [](int x, int y) {
        return Shape(x, y) == ePixel::Key ? 0xFFFF00FFu : 0xFF000000u | Colour(x, y);
    });
    SDL_SetColorKey(pair.pSprite, SDL_TRUE, SDL_MapRGB(pair.pSprite->format, 255, 0, 255));
    if (bRle) SDL_SetSurfaceRLE(pair.pSprite, 1);
}

// Alpha-blended sprites of the given format; with bOneBit, texels keep alpha 0 or 255
// as our 16-bit texture does.
void SdlAlpha(cSdlPair& pair, int bpp, Uint32 spriteFormat, bool bRle, bool bOneBit) {
    pair.pScreen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, bpp, ScreenFormat(bpp));
    pair.pSprite = SdlSprite(spriteFormat, [bOneBit](int x, int y) {
        const uint32_t t = AlphaTexel(x, y);
        return bOneBit ? (t >> 31 ? 0xFF000000u : 0) | (t & 0xFFFFFF) : t;
    });
    SDL_SetSurfaceBlendMode(pair.pSprite, SDL_BLENDMODE_BLEND);
    if (bRle) SDL_SetSurfaceRLE(pair.pSprite, 1);
}

// ---- pixman ----

struct cPixmanPair {
    std::vector<uint32_t> Screen, Sprite;
    pixman_image_t* pScreen = nullptr;
    pixman_image_t* pSprite = nullptr;
    ~cPixmanPair() {
        if (pSprite) pixman_image_unref(pSprite);
        if (pScreen) pixman_image_unref(pScreen);
    }
    void Round(const std::vector<cPos>& pos) const {
        for (const cPos& p : pos)
            pixman_image_composite32(PIXMAN_OP_OVER, pSprite, nullptr, pScreen, 0, 0, 0, 0, p.x, p.y, kSprite,
                                     kSprite);
    }
};

// OVER of premultiplied a8r8g8b8 texels onto x8r8g8b8 (32 bits), or of a1r5g5b5
// texels onto r5g6b5 (16 bits).
void PixmanAlpha(cPixmanPair& pair, int bpp) {
    const int screenStride = bpp == 16 ? kScreenW * 2 : kScreenW * 4;
    pair.Screen.assign(static_cast<size_t>(screenStride) * kScreenH / 4, 0x00405060u);
    pair.pScreen = pixman_image_create_bits(bpp == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, kScreenW, kScreenH,
                                            pair.Screen.data(), screenStride);
    const int spriteStride = bpp == 16 ? kSprite * 2 : kSprite * 4;
    pair.Sprite.assign(static_cast<size_t>(spriteStride) * kSprite / 4, 0);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const uint32_t t = AlphaTexel(x, y);
            uint8_t* row = reinterpret_cast<uint8_t*>(pair.Sprite.data()) + y * spriteStride;
            if (bpp == 16) {
                reinterpret_cast<uint16_t*>(row)[x] = (t >> 31) ? To1555(t) : 0;
            } else {
                const uint32_t a = t >> 24;
                auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
                reinterpret_cast<uint32_t*>(row)[x] =
                    a << 24 | pre((t >> 16) & 0xFF) << 16 | pre((t >> 8) & 0xFF) << 8 | pre(t & 0xFF);
            }
        }
    pair.pSprite = pixman_image_create_bits(bpp == 16 ? PIXMAN_a1r5g5b5 : PIXMAN_a8r8g8b8, kSprite, kSprite,
                                            pair.Sprite.data(), spriteStride);
}

void CompareKeyed(int bpp, const std::vector<cPos>& pos) {
    SetDisplayDesktopBpp(bpp);
    DDSURFACEDATA sheet{};
    if (!StartOursKeyed(bpp, sheet)) {
        std::printf("keyed blit at %d bits: start-up failed\n", bpp);
        return;
    }
    cSdlPair plain, rle;
    SdlKeyed(plain, bpp, false);
    SdlKeyed(rle, bpp, true);
    std::vector<cSide> sides = {{"ours",
                                 [&] {
                                     for (const cPos& p : pos)
                                         DDBltFast(&BackBuffer, p.x, p.y, kSprite, kSprite, &sheet, 0, 0, 1);
                                 }},
                                {"SDL2 colour key", [&] { plain.Round(pos); }},
                                {"SDL2 colour key + RLE", [&] { rle.Round(pos); }}};
    MeasureInterleaved(sides);
    DDReleaseSurface(&sheet);
    DDEnd();
    Report(bpp == 32 ? "DirectDraw keyed blit, 32 bits" : "DirectDraw keyed blit, 16 bits", sides,
           {"SDL2 colour key + RLE"}, 1.0);
}

void CompareAlpha(int bpp, const std::vector<cPos>& pos) {
    SetDisplayDesktopBpp(bpp);
    DDSURFACEDATA sheet{};
    if (!StartOursAlpha(bpp, sheet)) {
        std::printf("alpha quad at %d bits: start-up failed\n", bpp);
        return;
    }
    std::vector<cSdlPair> sdl(3);
    std::vector<cSide> sides = {{"ours", [&] {
                                     for (const cPos& p : pos)
                                         DDBltFast(&BackBuffer, p.x, p.y, kSprite, kSprite, &sheet, 0, 0, 1);
                                 }}};
    std::vector<std::string> sdlNames;
    auto addSdl = [&](const char* name, Uint32 format, bool bRle, bool bKey) {
        cSdlPair& pair = sdl[sdlNames.size()];
        if (bKey)
            SdlKeyed(pair, bpp, bRle);
        else
            SdlAlpha(pair, bpp, format, bRle, bpp == 16);
        sides.push_back({name, [&pair, &pos] { pair.Round(pos); }});
        sdlNames.push_back(name);
    };
    if (bpp == 32) {
        addSdl("SDL2 ARGB8888", SDL_PIXELFORMAT_ARGB8888, false, false);
        addSdl("SDL2 ARGB8888 + RLE", SDL_PIXELFORMAT_ARGB8888, true, false);
    } else {
        addSdl("SDL2 ARGB1555", SDL_PIXELFORMAT_ARGB1555, false, false);
        addSdl("SDL2 ARGB8888 one-bit + RLE", SDL_PIXELFORMAT_ARGB8888, true, false);
        addSdl("SDL2 colour key + RLE", 0, true, true);
    }
    cPixmanPair pixman;
    PixmanAlpha(pixman, bpp);
    sides.push_back({"pixman OVER", [&] { pixman.Round(pos); }});
    MeasureInterleaved(sides);
    DDReleaseSurface(&sheet);
    DDEnd();
    const char* name = bpp == 32 ? "Direct3D alpha-blended quad, 32 bits (A8R8G8B8)"
                                 : "Direct3D alpha quad, 16 bits (A1R5G5B5 onto R5G6B5)";
    Report(name, sides, sdlNames, 1.0);
    std::printf("  against pixman OVER:  ratio %.2f (aim at least 1.00)%s\n",
                sides.back().dBestNs / sides[0].dBestNs,
                sides.back().dBestNs >= sides[0].dBestNs ? "" : "  *misses the aim*");
}

}  // namespace

int main() {
    SetDisplayClientSize(kScreenW, kScreenH);
    const std::vector<cPos> pos = Positions();
    std::printf("%d blits of %d x %d a round onto %d x %d, best of %d alternating rounds\n", kBlitsPerRound,
                kSprite, kSprite, kScreenW, kScreenH, kRounds);
    CompareKeyed(32, pos);
    CompareKeyed(16, pos);
    CompareAlpha(32, pos);
    CompareAlpha(16, pos);
    SetDisplayDesktopBpp(32);
    return 0;
}
