// tests/tools/playstage_effects_test.cpp
// A played stage whose hero opens a message window and starts a screen effect through
// its flow: the saved frames show the window's box and the stage moved sideways while
// the status line stays, and every renderer ends in one logic-state hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/content/database_fixtures.h"
#include "tests/support/run_renderers.h"
#include "tests/tools/playstage_run.h"

using namespace playstagefix;

namespace {

// Command kinds of the character command set.
constexpr int8_t kWaitKind = 1;
constexpr int8_t kMessageKind = 19;
constexpr int8_t kScreenEffectKind = 31;
// The move effect: the whole picture from a start point to an end point.
constexpr int32_t kMoveEffect = 1;
constexpr int kShift = 48;  // dots the picture moves right, start and end alike
constexpr int kWaitTenths = 2;
constexpr int kFrameBox = 240;  // palette index of the box frame of the message font

// A screen-effect record: kind and five parameters, then its name.
ByteWriter ScrEffectImage(int32_t kind, const int32_t (&params)[5]) {
    ByteWriter w;
    w.U32(2).I32(kind);
    for (int32_t p : params) w.I32(p);
    w.U32(1);
    return StoredString(w, "move");
}

// The hero's second flow, run every step: a short wait, a message window of a box in
// the middle of the screen shown for ten seconds without stopping the game, another
// short wait, the screen effect, then a wait longer than the run.
ByteWriter EffectFlow() {
    std::vector<int32_t> message(20, 0);
    message[6] = 2;    // shown for a number of frames
    message[7] = 100;  // ten seconds
    message[14] = 1;   // drawn in a box
    std::vector<int32_t> effect = {1, 0, 0};
    flowfix::Command wait;
    wait.type = kWaitKind;
    wait.duration = kWaitTenths;
    flowfix::Command show;
    show.type = kMessageKind;
    show.text = "HELLO";
    show.params = message;
    flowfix::Command screen;
    screen.type = kScreenEffectKind;
    screen.params = effect;  // effect 1, plain, no loop
    flowfix::Command rest;
    rest.type = kWaitKind;
    rest.duration = 9999;
    flowfix::Flow flow;
    for (const flowfix::Command* c : {&wait, &show, &wait, &screen, &rest})
        flow.commands.push_back(flowfix::CommandImage(*c));
    return flowfix::FlowImage(753, flow);
}

void WriteEffectProject(const TempDir& dir) {
    WritePlayProject(dir, {EffectFlow()});
    // The palette picture as a game has it: a 16-bit or 32-bit screen reads entry k
    // from the dot (k % 16, 8 + k / 16), an 8-bit one from the colour table. Both give
    // entry k the grey k, so the box frame (entry 240) is light on every renderer.
    cBmpSpec palette;
    palette.nWidth = 16;
    palette.nHeight = 24;
    palette.nBitCount = 8;
    for (uint32_t i = 0; i < 256; ++i) palette.Palette.push_back(i == 0 ? 0x00FF00FFu : i * 0x010101u);
    for (uint32_t i = 0; i < 16 * 24; ++i) palette.Pixels.push_back(i < 128 ? 0 : i - 128);
    WriteBmp(dir.File("bmp/plt/Palette.bmp"), palette);
    // Entry 0 is no effect; entry 1 holds the picture 48 dots right for ten seconds.
    const int32_t none[5] = {0, 0, 0, 0, 0};
    const int32_t move[5] = {100, kShift, 0, kShift, 0};
    ByteWriter list;
    list.U32(753).I32(2).Append(ScrEffectImage(0, none)).Append(ScrEffectImage(kMoveEffect, move));
    ASSERT_TRUE(list.WriteTo(dir.File("data/database/ScrEffect.dat")));
}

// A saved 24-bit bottom-up picture as 0xRRGGBB words, top row first; empty when the
// file is not one.
struct cPicture {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

cPicture ReadPicture(const std::string& path) {
    const std::string b = Slurp(path);
    cPicture p;
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0) return p;
    const auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
        return v;
    };
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    if (w <= 0 || h <= 0 || b.size() < 54 + stride * h) return p;
    p.w = w;
    p.h = h;
    for (int y = 0; y < h; ++y) {
        const size_t row = 54 + stride * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const size_t at = row + static_cast<size_t>(x) * 3;
            p.pixels.push_back(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16);
        }
    }
    return p;
}

std::string FrameName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.bmp", n);
    return name;
}

// Each channel within the loss of a 16-bit screen.
bool Near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(static_cast<int>(a >> s & 0xFF) - static_cast<int>(b >> s & 0xFF)) > 8) return false;
    return true;
}

// The rows that hold the stage but not the hero, who may turn between frames: all above
// the hero's row, and the floor below his feet.
struct cRows {
    int y0, y1;
};
constexpr cRows kStageRows[] = {{0, 384}, {420, 448}};
// The status line: the caption below the floor.
constexpr cRows kStatusRows = {448, 480};

// The rows of b equal those of a moved right by dx, over the columns both hold.
bool RowsShifted(const cPicture& a, const cPicture& b, cRows rows, int dx) {
    for (int y = rows.y0; y < rows.y1; ++y)
        for (int x = dx; x < a.w; ++x)
            if (b.At(x, y) != a.At(x - dx, y)) return false;
    return true;
}

bool StageShifted(const cPicture& a, const cPicture& b, int dx) {
    for (cRows rows : kStageRows)
        if (!RowsShifted(a, b, rows, dx)) return false;
    return true;
}

// The message window's box frame on the middle row: its left and right edges, -1 when
// no dot has the frame's colour.
std::pair<int, int> BoxEdges(const cPicture& p, int y) {
    const uint32_t frame = kFrameBox * 0x010101u;
    int left = -1, right = -1;
    for (int x = 0; x < p.w; ++x) {
        if (!Near(p.At(x, y), frame)) continue;
        if (left < 0) left = x;
        right = x;
    }
    return {left, right};
}

std::vector<std::string> Renderers() { return RunRenderers({"d3d32", "d3d16", "dd32", "dd16", "dd8"}); }

}  // namespace

TEST(PlaystageEffects, AMessageWindowAndAScreenEffectShowAlikeOnEveryRenderer) {
    TempDir dir;
    WriteEffectProject(dir);
    WriteScript(dir, "90 -\n");
    std::string state;
    for (const std::string& renderer : Renderers()) {
        SCOPED_TRACE(renderer);
        const std::string frames = dir.File("frames_" + renderer);
        const ToolRun run = RunPlaystage(
            dir, "play.stg4 --seed 1 --script walk.txt --dump --bmp '" + frames + "' --renderer " + renderer);
        ASSERT_EQ(run.nStatus, 0) << run.sErr;
        const std::string hash = Line(run.sOut, "state");
        ASSERT_EQ(hash.size(), 16u) << run.sOut;
        if (state.empty()) state = hash;
        EXPECT_EQ(hash, state);

        // The first frame that shows the stage moved right from the frame before it.
        cPicture before = ReadPicture(frames + "/" + FrameName(1));
        ASSERT_EQ(before.w, 640);
        ASSERT_EQ(before.h, 480);
        int nMoved = 0;
        for (int n = 2; std::filesystem::exists(frames + "/" + FrameName(n)); ++n) {
            const cPicture now = ReadPicture(frames + "/" + FrameName(n));
            ASSERT_EQ(now.w, 640);
            if (StageShifted(before, now, kShift) && !StageShifted(before, now, 0)) {
                nMoved = n;
                // The window opened a tenth of a second before: its box is centred on
                // the screen, framed top and bottom alike.
                const auto [left, right] = BoxEdges(before, 240);
                ASSERT_GT(left, 0);
                EXPECT_LT(left, 320);
                EXPECT_NEAR(left + right, 639, 1);
                int top = 240, bottom = 240;
                while (top > 0 && Near(before.At(left, top - 1), kFrameBox * 0x010101u)) --top;
                while (bottom < 479 && Near(before.At(left, bottom + 1), kFrameBox * 0x010101u)) ++bottom;
                EXPECT_LT(top, 240);
                EXPECT_NEAR(top + bottom, 479, 1);
                for (int x = left; x <= right; ++x) {
                    EXPECT_TRUE(Near(before.At(x, top), kFrameBox * 0x010101u)) << x;
                    EXPECT_TRUE(Near(before.At(x, bottom), kFrameBox * 0x010101u)) << x;
                }
                // The window moves with the stage; the status line is drawn after the
                // effect, in its place.
                EXPECT_EQ(BoxEdges(now, 240), std::make_pair(left + kShift, right + kShift));
                EXPECT_TRUE(RowsShifted(before, now, kStatusRows, 0));
                // Left of the moved picture the screen is cleared.
                for (int y = 0; y < 448; y += 16) EXPECT_EQ(now.At(0, y), now.At(kShift - 1, y)) << y;
                break;
            }
            before = now;
        }
        EXPECT_GT(nMoved, 0) << "no frame shows the stage moved " << kShift << " dots right";
        std::filesystem::remove_all(frames);
    }
}
