// tools/makegame/pictures.cpp
#include "tools/makegame/pictures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The dark blue behind the framed boxes, the status line and the footer.
const uint8_t kBoxBack = Ramp(8, 2);

// The character rows of the character sheets, as the definitions name them.
// Row 0 stays empty: graphic 0 means no graphic.
enum eCharaRow {
    kHeroRow = 1,
    kWalkerRow,
    kHopperRow,
    kFlyerRow,
    kBossRow,
    kCarrierRow,
    kVillagerRow,
    kTurretRow,
    kAcrobatRow
};

void DrawPerson(cCanvas& c, int x, int y, uint8_t body, uint8_t head, int frame, bool bFacingRight) {
    const int step = (frame % 4 == 1) ? 2 : (frame % 4 == 3 ? -2 : 0);
    c.Disc(x + 16, y + 9, 6, head);
    c.Fill(x + 10, y + 15, 12, 10, body);
    c.Fill(x + 11 + step, y + 25, 4, 7, kBlack);
    c.Fill(x + 17 - step, y + 25, 4, 7, kBlack);
    const int eye = bFacingRight ? x + 19 : x + 12;
    c.Fill(eye, y + 7, 2, 2, kBlack);
}

void DrawCreature(cCanvas& c, int x, int y, uint8_t body, int frame, int shape) {
    const int bob = frame % 2;
    switch (shape) {
        case 0:  // a round walker
            c.Disc(x + 16, y + 20 - bob, 11, body);
            c.Fill(x + 9, y + 15 - bob, 4, 4, kWhite);
            c.Fill(x + 10, y + 16 - bob, 2, 2, kBlack);
            c.Fill(x + 8, y + 29, 6, 3, kBlack);
            c.Fill(x + 18, y + 29, 6, 3, kBlack);
            break;
        case 1:  // a hopper
            c.Fill(x + 6, y + 10 + bob * 2, 20, 16, body);
            c.Fill(x + 9, y + 13 + bob * 2, 4, 4, kWhite);
            c.Fill(x + 6, y + 26, 5, 6, body);
            c.Fill(x + 21, y + 26, 5, 6, body);
            break;
        case 2:  // a flyer
            c.Disc(x + 16, y + 16, 8, body);
            c.Fill(x + 1, y + 10 + bob * 4, 8, 4, kWhite);
            c.Fill(x + 23, y + 10 + bob * 4, 8, 4, kWhite);
            c.Fill(x + 12, y + 13, 2, 2, kBlack);
            break;
        default:  // a turret
            c.Fill(x + 4, y + 14, 24, 18, body);
            c.Fill(x + 0, y + 18, 10, 6, kDarkGrey);
            c.Fill(x + 12, y + 8, 8, 6, kGrey);
            break;
    }
}

void DrawCharacterSheet(cCanvas& c, int variant) {
    const int tint = variant % 12;
    for (int f = 0; f < 20; ++f) {
        const int x = f * 32;
        DrawPerson(c, x, kHeroRow * 32, Ramp((8 + tint) % 12, 9), Ramp(1, 13), f, true);
        DrawCreature(c, x, kWalkerRow * 32, Ramp((0 + tint) % 12, 8), f, 0);
        DrawCreature(c, x, kHopperRow * 32, Ramp((4 + tint) % 12, 8), f, 1);
        DrawCreature(c, x, kFlyerRow * 32, Ramp((10 + tint) % 12, 9), f, 2);
        // The boss is drawn at 32 x 32 and shown enlarged by its scale.
        c.Disc(x + 16, kBossRow * 32 + 17, 14, Ramp((9 + tint) % 12, 6));
        c.Fill(x + 8, kBossRow * 32 + 10, 5, 5, kYellow);
        c.Fill(x + 19, kBossRow * 32 + 10, 5, 5, kYellow);
        c.Fill(x + 9, kBossRow * 32 + 22, 14, 3 + f % 2, kRed);
        // The carrier: a moving platform.
        c.Fill(x, kCarrierRow * 32 + 4, 32, 12, Ramp((1 + tint) % 12, 7));
        c.Frame(x, kCarrierRow * 32 + 4, 32, 12, kBlack);
        DrawPerson(c, x, kVillagerRow * 32, Ramp((4 + tint) % 12, 10), Ramp(1, 12), 0, f % 2 == 0);
        DrawCreature(c, x, kTurretRow * 32, Ramp((6 + tint) % 12, 6), f, 3);
        // The acrobat: a hopper's shape, crouched in the odd cells.
        DrawCreature(c, x, kAcrobatRow * 32, Ramp((2 + tint) % 12, 9), f, 1);
    }
}

cCanvas PalettePicture() {
    // Entry k sits at column k mod 16 of row 8 + k / 16; the rows above hold the
    // transparent colour, which the top-left dot names.
    cCanvas c(16, 24, kClear);
    for (int k = 0; k < 256; ++k) c.Set(k % 16, 8 + k / 16, static_cast<uint8_t>(k));
    return c;
}

cCanvas TitlePicture() {
    cCanvas c(640, 480);
    c.Gradient(0, 0, 640, 320, 7, true);
    c.Fill(0, 320, 640, 160, Ramp(4, 5));
    for (int i = 0; i < 20; ++i) c.Fill(i * 32, 320, 32, 8, Ramp(3, 9 + i % 2));
    cToolRandom rnd(7);
    for (int i = 0; i < 60; ++i) c.Set(rnd.Below(640), rnd.Below(200), kWhite);
    c.Disc(580, 200, 30, Ramp(2, 13));
    c.TextCentred(322, 52, "PIXEL QUEST", kBlack, 6);
    c.TextCentred(320, 50, "PIXEL QUEST", kYellow, 6);
    c.TextCentred(320, 110, "A SMALL GAME MADE BY ITS OWN TOOL", kWhite, 2);
    DrawPerson(c, 540, 288, Ramp(8, 9), Ramp(1, 13), 1, false);
    return c;
}

const char* const kTitleWords[7] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE PLAY",
                                    "REPLAY",   "OPTIONS",  "EXIT"};

cCanvas GameModePicture() {
    cCanvas c(192, 224, kBlack);
    for (int i = 0; i < 7; ++i) {
        c.Frame(0, i * 32 + 2, 192, 28, Ramp(8, 6));
        c.TextCentred(96, i * 32 + 9, kTitleWords[i], kWhite, 2);
    }
    return c;
}

// The mark beside a new ranking record (the results panel, the board's new row): a
// star, which reads as a mark where an empty frame read as a box left over. Both lie
// on framed boxes, whose colour fills the rest of the cell: the mark looks the same
// wherever it is drawn, over the box's frame too.
void DrawNewRankMark(cCanvas& c, int x, int y) {
    c.Fill(x, y, 16, 16, kBoxBack);
    const char* const rows[16] = {
        "       o        ", "      oyo       ", "      oyo       ", "     oyyyo      ",
        "ooooooyyyoooooo ", "oyyyyyyyyyyyyyo ", " oyyyyyyyyyyyo  ", "  oyyyyyyyyyo   ",
        "   oyyyyyyyo    ", "   oyyyyyyyo    ", "  oyyyyoyyyyo   ", "  oyyyo oyyyo   ",
        " oyyyo   oyyyo  ", " oyyo     oyyo  ", " ooo       ooo  ", "                "};
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            if (rows[j][i] != ' ') c.Set(x + i, y + j, rows[j][i] == 'y' ? kYellow : kBrown);
}

cCanvas AccessoryPicture() {
    cCanvas c(128, 128);
    // (0, 0) the 32 x 32 cursor: a hand pointing right.
    for (int j = 0; j < 16; ++j) c.Line(6, 8 + j, 6 + (j < 8 ? j : 15 - j) * 2, 8 + j, kYellow);
    c.Line(6, 8, 20, 15, kBlack);
    c.Line(6, 23, 20, 16, kBlack);
    // (64, 0) the 16 x 16 cursor and (80, 0) the slot sign.
    for (int j = 0; j < 12; ++j) c.Line(66, 2 + j, 66 + (j < 6 ? j : 11 - j), 2 + j, kYellow);
    c.Disc(88, 8, 5, kCyan);
    // (96, 0) the cleared sign.
    c.Disc(112, 16, 13, Ramp(2, 9));
    c.Text(104, 12, "OK", kBlack);
    // (0, 32) and (16, 32) the score icons, (0, 48) lives, (16, 48) the new-record mark.
    c.Disc(8, 40, 6, kYellow);
    c.Text(5, 37, "S", kBlack);
    c.Disc(24, 40, 6, kOrange);
    c.Text(21, 37, "P", kBlack);
    c.Disc(6, 54, 4, Ramp(8, 9));
    c.Disc(11, 54, 4, Ramp(8, 9));
    DrawNewRankMark(c, 16, 48);
    // The walker of the world map: rows down (0, 64), up (64, 64), left (64, 96) and
    // right (0, 96), two frames each.
    for (int frame = 0; frame < 2; ++frame) {
        DrawPerson(c, 0 + 32 * frame, 64, Ramp(8, 9), Ramp(1, 13), frame * 2 + 1, true);
        DrawPerson(c, 64 + 32 * frame, 64, Ramp(8, 7), Ramp(1, 11), frame * 2 + 1, true);
        DrawPerson(c, 64 + 32 * frame, 96, Ramp(8, 9), Ramp(1, 13), frame * 2 + 1, false);
        DrawPerson(c, 0 + 32 * frame, 96, Ramp(8, 9), Ramp(1, 13), frame * 2 + 1, true);
    }
    return c;
}

// The banners, the stage number's digits at y 128 and the time counter's at y 160,
// each digit in a 32 x 32 cell.
cCanvas WordPicture() {
    cCanvas c(320, 192);
    const auto banner = [&](int x, int y, int w, const char* text, uint8_t colour) {
        c.Fill(x, y + 4, w, 24, kBlack);
        c.TextCentred(x + w / 2, y + 9, text, colour, 2);
    };
    banner(0, 0, 128, "STAGE", kWhite);
    banner(160, 0, 80, "START", kYellow);
    banner(0, 32, 128, "REPLAY", kCyan);
    banner(0, 64, 128, "CLEAR!", kYellow);
    banner(0, 96, 144, "GAME OVER", kRed);
    for (int d = 0; d < 10; ++d) {
        const std::string digit(1, static_cast<char>('0' + d));
        c.Text(d * 32 + 4, 128 + 2, digit, kWhite, 4);
        // The counter stands over the stage itself: outlined in black, it reads on any
        // sky and any block.
        for (int dy = -2; dy <= 2; dy += 2)
            for (int dx = -2; dx <= 2; dx += 2) c.Text(d * 32 + 6 + dx, 160 + 2 + dy, digit, kBlack, 4);
        c.Text(d * 32 + 6, 160 + 2, digit, kWhite, 4);
    }
    return c;
}

void DrawBlock(cCanvas& c, int g) {
    const int x = (g / 15) * 32, y = (g % 15) * 32;
    switch (g) {
        case 1:  // ground with grass
            c.Fill(x, y, 32, 32, Ramp(1, 4));
            c.Fill(x, y, 32, 8, Ramp(4, 8));
            break;
        case 2:  // earth
            c.Fill(x, y, 32, 32, Ramp(1, 4));
            c.Set(x + 8, y + 10, Ramp(1, 2));
            c.Set(x + 22, y + 20, Ramp(1, 2));
            break;
        case 3:  // brick
            c.Fill(x, y, 32, 32, Ramp(0, 6));
            for (int r = 0; r < 4; ++r) {
                c.Fill(x, y + r * 8, 32, 1, Ramp(0, 3));
                c.Fill(x + (r % 2 ? 0 : 16), y + r * 8, 1, 8, Ramp(0, 3));
            }
            break;
        case 4:  // spikes
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 16; ++j) c.Fill(x + k * 8 + j / 4, y + 16 + j, 8 - (j / 4) * 2, 1, kGrey);
            c.Fill(x, y + 28, 32, 4, kDarkGrey);
            break;
        case 5:  // spring
            c.Fill(x + 2, y + 26, 28, 6, kDarkGrey);
            for (int k = 0; k < 4; ++k) c.Line(x + 6, y + 24 - k * 5, x + 26, y + 22 - k * 5, kGrey);
            c.Fill(x + 2, y + 6, 28, 4, kRed);
            break;
        case 6:  // switch block, off
            c.Frame(x + 1, y + 1, 30, 30, Ramp(8, 8));
            c.Text(x + 13, y + 12, "!", Ramp(8, 8));
            break;
        case 7:  // switch block, on
            c.Fill(x, y, 32, 32, Ramp(8, 8));
            c.Frame(x, y, 32, 32, kNavy);
            c.Text(x + 13, y + 12, "!", kWhite);
            break;
        case 8:  // ice
            c.Fill(x, y, 32, 32, Ramp(6, 13));
            c.Line(x + 4, y + 4, x + 12, y + 12, kWhite);
            break;
        case 9:  // stone
            c.Fill(x, y, 32, 32, GreyShade(24));
            c.Frame(x, y, 32, 32, GreyShade(12));
            break;
        case 10:  // castle wall
            c.Fill(x, y, 32, 32, GreyShade(30));
            c.Fill(x, y + 15, 32, 2, GreyShade(16));
            c.Fill(x + 15, y, 2, 15, GreyShade(16));
            break;
        case 11:  // lava
            c.Fill(x, y + 6, 32, 26, Ramp(0, 8));
            c.Fill(x, y + 4, 32, 4, Ramp(1, 9));
            break;
        default:
            break;
    }
}

cCanvas BlockPicture() {
    cCanvas c(160, 480);
    for (int g = 1; g < 12; ++g) DrawBlock(c, g);
    return c;
}

void DrawItem(cCanvas& c, int x, int y, int g, int frame, int size) {
    const int h = size / 2;
    switch (g) {
        case 1:  // coin
            c.Disc(x + h, y + h, h - 3 - frame, kYellow);
            break;
        case 2:  // heart
            c.Disc(x + h - h / 3, y + h - h / 4, h / 3, kRed);
            c.Disc(x + h + h / 3, y + h - h / 4, h / 3, kRed);
            for (int j = 0; j < h / 2 + 2; ++j)
                c.Fill(x + h / 4 + j, y + h - h / 4 + j, h + h / 2 - 2 * j, 1, kRed);
            break;
        case 3:  // extra life
            c.Disc(x + h, y + h, h - 3, kGreen);
            c.Text(x + (size < 32 ? h - 2 : h - 8), y + h - 3, size < 32 ? "1" : "1UP", kWhite);
            break;
        case 4:  // goal star
            c.Disc(x + h, y + h, h - 4, frame ? kYellow : kOrange);
            c.Line(x + 2, y + h, x + size - 3, y + h, kWhite);
            c.Line(x + h, y + 2, x + h, y + size - 3, kWhite);
            break;
        case 5:  // gem
            for (int j = 0; j < h; ++j) c.Fill(x + h - j, y + 2 + j, 2 * j + 1, 1, Ramp(6, 8 + frame));
            for (int j = 0; j < h - 2; ++j) c.Fill(x + 2 + j, y + h + 2 + j, size - 4 - 2 * j, 1, Ramp(6, 6));
            break;
        case 6:  // lever
            c.Fill(x + 4, y + size - 6, size - 8, 4, kDarkGrey);
            c.Line(x + h, y + size - 6, x + (frame ? size - 6 : 6), y + 4, kGrey);
            c.Disc(x + (frame ? size - 6 : 6), y + 4, 2, kRed);
            break;
        default:
            break;
    }
}

cCanvas ItemPicture(int size) {
    cCanvas c(size == 32 ? 128 : 64, 15 * size);
    for (int g = 1; g < 7; ++g) {
        if (size == 32) {
            for (int frame = 0; frame < 2; ++frame)
                DrawItem(c, (g / 15) * 64 + frame * 32, (g % 15) * 32, g, frame, 32);
        } else {
            DrawItem(c, (g / 15) * 32, (g % 15) * 16, g, 0, 16);
        }
    }
    return c;
}

// The shot sheet as play reads it: 16 x 16 cells, graphic g's two frames side by side
// at x = (frame + 2 x (g / 30)) x 16, y = (g % 30) x 16.
cCanvas ShotPicture() {
    cCanvas c(128, 480);
    for (int frame = 0; frame < 2; ++frame) {
        const auto cell = [&](int g) {
            return std::pair{(frame + 2 * (g / 30)) * 16 + 8, (g % 30) * 16 + 8};
        };
        // 1 the hero's ball: pale cyan in a dark rim, its shine turning.
        const auto [bx, by] = cell(1);
        c.Disc(bx, by, 6, Ramp(8, 3));
        c.Disc(bx, by, 5, Ramp(6, 12));
        c.Fill(bx - 3 + frame * 3, by - 3, 2, 2, kWhite);
        // 2 the boss's fans: fire, a light core in an orange flame that flickers.
        const auto [fx, fy] = cell(2);
        c.Disc(fx, fy, 6 + frame, Ramp(1, 9 - frame * 2));
        c.Disc(fx, fy, 3, Ramp(2, 14));
        // 3 the turret's shots: small violet pellets with a dark rim.
        const auto [tx, ty] = cell(3);
        c.Disc(tx, ty, 5, Ramp(10, 4));
        c.Disc(tx, ty, 4, Ramp(10, 10 + frame * 3));
    }
    return c;
}

cCanvas MarkPicture() {
    cCanvas c(128, 480);
    for (int m = 1; m < 8; ++m) c.Text((m / 15) * 32 + 13, (m % 15) * 32 + 12, std::to_string(m), kWhite);
    return c;
}

cCanvas PanelPicture(int w, int h) {
    cCanvas c(w, h, kBoxBack);
    c.Frame(0, 0, w, h, kWhite);
    c.Frame(2, 2, w - 4, h - 4, Ramp(8, 8));
    return c;
}

cCanvas DebugPicture() {
    cCanvas c(192, 48, kBlack);
    const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-!.:/?+";
    for (size_t i = 0; i < chars.size(); ++i)
        c.Text(static_cast<int>(i % 32) * 6, static_cast<int>(i / 32) * 8, std::string(1, chars[i]), kWhite);
    return c;
}

cCanvas SymbolPicture() {
    cCanvas c(128, 64);
    const char* const words[] = {"SAVE", "AUTO", "BACK", "TITLE"};
    for (int i = 0; i < 4; ++i) {
        c.Fill(0, i * 16, 64, 16, Ramp(8, 3));
        c.Text(4, i * 16 + 4, words[i], kWhite);
    }
    c.Disc(80, 8, 6, kYellow);
    c.Disc(96, 8, 6, kRed);
    c.Disc(112, 8, 6, kGreen);
    return c;
}

// Chips 0..4 cannot be entered (water, mountain, forest, rock, wall); 5..9 can
// (grass, road, bridge, sand, floor).
cCanvas ChipPicture() {
    cCanvas c(160, 64);
    for (int g = 0; g < 10; ++g) {
        const int x = (g % 5) * 32, y = (g / 5) * 32;
        switch (g) {
            case 0:  // water: clear, the map picture's sea with its ripples shows through
                break;
            case 1:
                c.Fill(x, y, 32, 32, Ramp(4, 5));
                for (int j = 0; j < 24; ++j) c.Fill(x + 16 - j / 2, y + 4 + j, j + 1, 1, Ramp(1, 5));
                break;
            case 2:
                c.Fill(x, y, 32, 32, Ramp(4, 5));
                c.Disc(x + 10, y + 12, 7, Ramp(4, 2));
                c.Disc(x + 22, y + 20, 7, Ramp(4, 3));
                break;
            case 3:
                c.Fill(x, y, 32, 32, Ramp(4, 5));
                c.Disc(x + 16, y + 18, 10, GreyShade(20));
                break;
            case 4:
                c.Fill(x, y, 32, 32, GreyShade(26));
                c.Frame(x, y, 32, 32, GreyShade(14));
                break;
            case 5:
                c.Fill(x, y, 32, 32, Ramp(4, 5));
                c.Set(x + 6, y + 8, Ramp(4, 8));
                c.Set(x + 20, y + 24, Ramp(4, 8));
                break;
            case 6:
                c.Fill(x, y, 32, 32, Ramp(4, 5));
                c.Fill(x + 8, y, 16, 32, Ramp(1, 10));
                c.Fill(x, y + 8, 32, 16, Ramp(1, 10));
                break;
            case 7:
                c.Fill(x, y, 32, 32, Ramp(8, 6));
                c.Fill(x, y + 6, 32, 20, Ramp(1, 6));
                for (int k = 0; k < 4; ++k) c.Fill(x + k * 8, y + 6, 1, 20, Ramp(1, 3));
                break;
            case 8:
                c.Fill(x, y, 32, 32, Ramp(2, 12));
                break;
            default:
                c.Fill(x, y, 32, 32, GreyShade(34));
                c.Frame(x, y, 32, 32, GreyShade(22));
                break;
        }
    }
    return c;
}

// The castle of the event sheet at (x, y), its gate open when cleared; freed, with its
// flag up.
void DrawCastleIcon(cCanvas& c, int x, int y, bool bCleared, bool bFlag = false) {
    c.Fill(x + 6, y + 10, 20, 20, GreyShade(30));
    for (int k = 0; k < 3; ++k) c.Fill(x + 6 + k * 8, y + 4, 4, 6, GreyShade(30));
    c.Fill(x + 13, y + 20, 6, 10, bCleared ? kYellow : kBlack);
    if (!bFlag) return;
    c.Fill(x + 15, y, 1, 10, kBlack);
    c.Fill(x + 16, y, 8, 5, kRed);
}

// Rows by icon: 0 a stage, 1 the castle, 2 a challenge sign, 3 a closed gate, 4 the
// freed castle with its flag up (the story's end); the left column before, the right
// column after the clear.
cCanvas WorldEventPicture() {
    cCanvas c(64, 160);
    for (int cleared = 0; cleared < 2; ++cleared) {
        const int x = cleared * 32;
        c.Disc(x + 16, 16, 10, cleared ? kYellow : kRed);
        c.Disc(x + 16, 16, 5, kWhite);
        DrawCastleIcon(c, x, 32, cleared != 0);
        c.Fill(x + 8, 64 + 8, 16, 16, cleared ? kGreen : kBlue);
        c.Text(x + 13, 64 + 12, "C", kWhite);
        c.Fill(x + 4, 96 + 4, 24, 26, cleared ? Ramp(1, 6) : Ramp(1, 3));
        c.Fill(x + 8, 96 + 8, 16, 4, kBlack);
        DrawCastleIcon(c, x, 128, true, true);
    }
    return c;
}

// The sea under the whole map: the scene shows the part under its view. Its ripples
// are drawn here, at the places of the cells, rather than by the water chip: the board
// and the map's name stand on calm water, with no ripple or fleck running through
// their letters.
cCanvas WorldBackPicture() {
    const int w = kWorldMapWidth * 32, h = kWorldMapHeight * 32;
    cCanvas c(w, h, Ramp(8, 5));
    // A board on the water below the road from the field to the castle: what opens
    // the castle's gate, which stays a wall until then. The walker's view shows the
    // map from 9 cells left of it to 11 right; the road runs from cell 9 to 22, so the
    // board stands whole in every view along it, at the start and at the castle alike,
    // in the part of the map from cell 13 to 20 that they all show.
    const std::vector<std::string> lines = {"THE CASTLE OPENS", "AT A TOTAL SCORE",
                                            "OF " + std::to_string(kCastleNeedTotal)};
    int longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, cCanvas::TextWidth(line, 2));
    const int boardCx = 528, boardW = longest + 20, boardH = 18 * static_cast<int>(lines.size()) + 16;
    const int boardX = boardCx - boardW / 2, boardY = 11 * 32 + 4;
    // The map's name at the foot of the same part.
    const std::string name = "WORLD OF PIXELS";
    const int nameY = h - 18;
    struct cCalm {
        int l, t, r, b;
        bool Has(int x, int y) const { return x >= l && x < r && y >= t && y < b; }
    };
    const int nameW = cCanvas::TextWidth(name);
    const cCalm calm[2] = {{boardX - 8, boardY - 8, boardX + boardW + 8, boardY + boardH + 8},
                           {boardCx - nameW / 2 - 12, nameY - 10, boardCx + nameW / 2 + 12, nameY + 14}};
    const auto isCalm = [&](int x, int y) { return calm[0].Has(x, y) || calm[1].Has(x, y); };
    cToolRandom rnd(33);
    for (int i = 0; i < 300 * w / 640; ++i) {
        const int x = rnd.Below(w), y = rnd.Below(h);
        if (!isCalm(x, y)) c.Set(x, y, Ramp(7, 9));
    }
    // Two dashes a cell, as a ripple; the island's cells cover those under them.
    for (int y = 0; y < h; y += 32)
        for (int x = 0; x < w; x += 32)
            for (const auto& [dx, dy] : {std::pair{4, 10}, std::pair{16, 22}})
                if (!isCalm(x + dx, y + dy) && !isCalm(x + dx + 10, y + dy))
                    c.Line(x + dx, y + dy, x + dx + 10, y + dy, Ramp(7, 12));
    c.Paste(PanelPicture(boardW, boardH), 0, 0, boardW, boardH, boardX, boardY);
    for (size_t i = 0; i < lines.size(); ++i)
        c.TextCentred(boardCx, boardY + 10 + 18 * static_cast<int>(i), lines[i], i == 0 ? kYellow : kWhite,
                      2);
    c.TextCentred(boardCx, nameY, name, kWhite, 1);
    return c;
}

cCanvas SignPicture() {
    cCanvas c(160, 96, Ramp(1, 7));
    c.Frame(0, 0, 160, 96, Ramp(1, 3));
    c.TextCentred(80, 20, "WELCOME!", kWhite, 2);
    c.TextCentred(80, 50, "WALK RIGHT", kYellow, 1);
    c.TextCentred(80, 64, "TO THE STAR", kYellow, 1);
    return c;
}

// The story's end, shown over its last scene: the words, and the freed castle with
// the hero and a villager before it.
cCanvas EndPicture() {
    cCanvas c = PanelPicture(352, 136);
    c.TextCentred(176, 20, "THE END", kYellow, 6);
    DrawCastleIcon(c, 104, 80, true, true);
    DrawPerson(c, 160, 80, Ramp(8, 9), Ramp(1, 13), 0, true);
    DrawPerson(c, 200, 80, Ramp(4, 10), Ramp(1, 12), 0, false);
    c.Fill(8, 112, 336, 4, Ramp(4, 5));
    return c;
}

// The front background layer of every stage: a strip as the status line's at the
// foot of the screen, clear above it, so the hint lines drawn there read whatever
// blocks lie under them.
cCanvas FooterPicture() {
    cCanvas c(640, 480, kClear);
    c.Paste(PanelPicture(640, 32), 0, 0, 640, 32, 0, 448);
    return c;
}

cCanvas BackgroundPicture() {
    cCanvas c(640, 480);
    c.Gradient(0, 0, 640, 480, 7, false);
    for (int k = 0; k < 5; ++k) c.Disc(60 + k * 130, 120 + (k % 2) * 40, 24, kWhite);
    return c;
}

}  // namespace

tColourTable ArrangedColours(int index) {
    tColourTable t = GameColours();
    if (index < 12) {
        // Entries 16..207 turned toward the end by index x 16.
        std::rotate(t.begin() + 16, t.begin() + 208 - index * 16, t.begin() + 208);
    } else if (index <= 23) {
        const int source = (index - 11) * 16;
        const tColourTable plain = GameColours();
        for (int first = 16; first <= 192; first += 16)
            std::copy(plain.begin() + source, plain.begin() + source + 16, t.begin() + first);
    }
    return t;
}

std::vector<uint8_t> BlendTable(const tColourTable& table) {
    std::vector<uint8_t> out(65536);
    for (int d = 0; d < 256; ++d) {
        for (int s = 0; s < 256; ++s) {
            uint8_t v;
            if (d == 0)
                v = static_cast<uint8_t>(s);
            else if (s == 0)
                v = static_cast<uint8_t>(d);
            else if (s < d)
                v = out[size_t(s) * 256 + d];
            else
                v = NearestColour(table, (table[d].r + table[s].r + 1) / 2, (table[d].g + table[s].g + 1) / 2,
                                  (table[d].b + table[s].b + 1) / 2);
            out[size_t(d) * 256 + s] = v;
        }
    }
    return out;
}

bool WritePictures(const std::string& outDir) {
    const fs::path bmp = fs::path(outDir) / "bmp";
    for (const char* sub : {"plt", "hbt", "picture", "back", "effect"}) fs::create_directories(bmp / sub);
    struct cOut {
        const char* name;
        cCanvas canvas;
    };
    cCanvas chara(640, 480);
    DrawCharacterSheet(chara, 0);
    std::vector<cOut> outs;
    outs.push_back({"plt/Palette.bmp", PalettePicture()});
    outs.push_back({"Debug.bmp", DebugPicture()});
    outs.push_back({"Block.bmp", BlockPicture()});
    outs.push_back({"Character1.bmp", chara});
    outs.push_back({"Shot.bmp", ShotPicture()});
    outs.push_back({"Item.bmp", ItemPicture(32)});
    outs.push_back({"Item_Mini.bmp", ItemPicture(16)});
    outs.push_back({"Mark.bmp", MarkPicture()});
    // The window picture is copied behind every framed box from its top-left, so it
    // is one plain colour: a frame of its own would show on two sides only.
    outs.push_back({"Window.bmp", cCanvas(640, 480, kBoxBack)});
    outs.push_back({"StatusWindow.bmp", PanelPicture(640, 64)});
    outs.push_back({"Title.bmp", TitlePicture()});
    outs.push_back({"GameMode.bmp", GameModePicture()});
    outs.push_back({"Accessory.bmp", AccessoryPicture()});
    outs.push_back({"Symbol.bmp", SymbolPicture()});
    outs.push_back({"Word.bmp", WordPicture()});
    outs.push_back({"WorldMapChip.bmp", ChipPicture()});
    outs.push_back({"WorldEvent.bmp", WorldEventPicture()});
    outs.push_back({"WorldBack.bmp", WorldBackPicture()});
    outs.push_back({"picture/Sign.bmp", SignPicture()});
    outs.push_back({"picture/End.bmp", EndPicture()});
    outs.push_back({"back/Sky.bmp", BackgroundPicture()});
    outs.push_back({"back/Footer.bmp", FooterPicture()});
    for (int n = 2; n <= 8; ++n) {
        cCanvas sheet(640, 480);
        DrawCharacterSheet(sheet, n - 1);
        if (!sheet.SaveBmp((bmp / ("Character" + std::to_string(n) + ".bmp")).string())) return false;
    }
    for (const cOut& o : outs)
        if (!o.canvas.SaveBmp((bmp / o.name).string())) return false;
    for (int k = 0; k < 24; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "hbt%02d.dat", k);
        if (!WriteFileBytes((bmp / "hbt" / name).string(), BlendTable(ArrangedColours(k)))) return false;
    }
    return true;
}
