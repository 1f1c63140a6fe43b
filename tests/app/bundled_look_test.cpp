// tests/app/bundled_look_test.cpp
// What the bundled game shows, pictured by headless runs of the player with --bmp: the
// launcher, the world map with its board and name, its menu and the save list; the
// villager's speech in the field; the castle's boss bursting apart, then its end with
// the boss's line, the clear's results panel and the ranking hint; the hero's balls and
// the turret's shots; the hero in front of the boss; the story's end; the time counter
// of a timed stage. Each picture is checked against the game's own bitmaps and kept in
// build/look/ (build-sanitize/look/ in the sanitized build) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/player_process.h"
#include "tests/app/stage_run.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace bundled_look_test {

using namespace player_process;
using stage_run::ReadPicture;

namespace {

// The text colour of the game's fonts, the colour the screen is filled with and the
// plain white of the pictures: entries of the game's palette picture.
constexpr int kFontColour = 241, kFillColour = 16, kWhiteColour = 2;

uint32_t Rgb(const cBitmapImage& image, int x, int y) {
    return image.PixelArgb(x, y) & 0xFFFFFF;
}

uint32_t TableRgb(const cBitmapImage& image, int index) {
    const RGBQUAD& q = image.ColorTable.at(static_cast<size_t>(index));
    return static_cast<uint32_t>(q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue);
}

// How much lighter the lighter colour is, as a contrast ratio (1 to 21).
double Contrast(uint32_t a, uint32_t b) {
    const auto luminance = [](uint32_t c) {
        const auto channel = [](uint32_t v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c >> 16 & 0xFF) + 0.7152 * channel(c >> 8 & 0xFF) +
               0.0722 * channel(c & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct cRect {
    int l = 0, t = 0, r = 0, b = 0;  // r and b past the last dot
    int MidX() const { return (l + r) / 2; }
};

// The bounding box of the dots of one colour inside a rectangle, if there are any.
std::optional<cRect> Bounds(const cBitmapImage& image, uint32_t colour, const cRect& within) {
    std::optional<cRect> box;
    for (int y = within.t; y < within.b; ++y)
        for (int x = within.l; x < within.r; ++x) {
            if (Rgb(image, x, y) != colour) continue;
            if (!box) box = cRect{x, y, x + 1, y + 1};
            box->l = std::min(box->l, x);
            box->t = std::min(box->t, y);
            box->r = std::max(box->r, x + 1);
            box->b = std::max(box->b, y + 1);
        }
    return box;
}

// The first block of rows, from the top of the rectangle down, that hold dots of the
// colour: the upper one of two boxes of one colour, one above the other.
std::optional<cRect> FirstBlock(const cBitmapImage& image, uint32_t colour, const cRect& within) {
    std::optional<cRect> block;
    for (int y = within.t; y < within.b; ++y) {
        const std::optional<cRect> row = Bounds(image, colour, cRect{within.l, y, within.r, y + 1});
        if (!row) {
            if (block) break;
            continue;
        }
        if (!block) block = row;
        block->l = std::min(block->l, row->l);
        block->r = std::max(block->r, row->r);
        block->b = y + 1;
    }
    return block;
}

int Count(const cBitmapImage& image, uint32_t colour, const cRect& within) {
    int n = 0;
    for (int y = within.t; y < within.b; ++y)
        for (int x = within.l; x < within.r; ++x) n += Rgb(image, x, y) == colour;
    return n;
}

// The text's lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The first frames of a kept play's script (tests/data/replays): its lines up to the
// one that reaches the count, that one cut short.
std::string KeptPlayFrames(const std::string& play, int frames) {
    std::string script;
    for (const std::string& line : Lines(Slurp(fs::path(PLAYER_REPLAY_DIR) / (play + ".script")))) {
        if (line.empty() || line[0] == '#' || frames <= 0) continue;
        const size_t end = line.find(' ');
        const int n = std::stoi(line.substr(0, end));
        script +=
            std::to_string(std::min(n, frames)) + (end == std::string::npos ? "" : line.substr(end)) + "\n";
        frames -= n;
    }
    return script;
}

// The rows of the hero and the boss in the character sheets.
constexpr int kHeroRow = 1, kBossRow = 5;

// The colours the game's bitmaps give what the pictures show.
struct cGameColours {
    uint32_t nFont = 0, nFill = 0, nWhite = 0, nWindow = 0, nFooter = 0, nSea = 0, nMark = 0;
};

cGameColours GameColours(const fs::path& game) {
    cGameColours c;
    const cBitmapImage palette = ReadPicture(game / "bmp" / "plt" / "Palette.bmp");
    if (palette.ColorTable.size() < 256) return c;
    c.nFont = TableRgb(palette, kFontColour);
    c.nFill = TableRgb(palette, kFillColour);
    c.nWhite = TableRgb(palette, kWhiteColour);
    c.nWindow = Rgb(ReadPicture(game / "bmp" / "Window.bmp"), 0, 0);
    c.nFooter = Rgb(ReadPicture(game / "bmp" / "back" / "Footer.bmp"), 320, 460);
    c.nSea = Rgb(ReadPicture(game / "bmp" / "WorldBack.bmp"), 0, 0);
    // The middle of the new-record mark (the 16 x 16 cell at (16, 48)).
    c.nMark = Rgb(ReadPicture(game / "bmp" / "Accessory.bmp"), 24, 56);
    return c;
}

// A hint line at the screen's foot (y 456, centred): written in the font's colour over
// the footer strip, with a contrast that reads.
void ExpectHintReads(const cBitmapImage& shot, const cGameColours& c) {
    EXPECT_GT(Count(shot, c.nFont, cRect{160, 456, 480, 472}), 40);
    EXPECT_EQ(Rgb(shot, 8, 464), c.nFooter);
    EXPECT_EQ(Rgb(shot, 632, 464), c.nFooter);
    EXPECT_GE(Contrast(c.nFont, c.nFooter), 4.5);
}

// Where the pictures are kept after the run.
fs::path KeptPictures() {
    return BuildDir() / "look";
}

// One headless run on the 32-bit Direct3D renderer (its colours are the bitmaps' own);
// the arguments after the options: the game and the file to play, if any.
cPlayerResult RunScripted(const fs::path& dir, const std::string& script,
                          const std::vector<std::string>& game) {
    WriteText(dir / "script.txt", script);
    std::vector<std::string> args = {"--script",   (dir / "script.txt").string(),
                                     "--bmp",      (dir / "pictures").string(),
                                     "--renderer", "d3d32",
                                     "--seed",     "1"};
    args.insert(args.end(), game.begin(), game.end());
    return RunPlayer(args, dir);
}

// Keeps a picture of the run under a name of its own; its picture, read.
cBitmapImage Keep(const fs::path& from, const std::string& name) {
    std::error_code ec;
    fs::create_directories(KeptPictures(), ec);
    fs::copy_file(from, KeptPictures() / name, fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << from << ": " << ec.message();
    cBitmapImage image = ReadPicture(from);
    EXPECT_EQ(image.nWidth, 640) << name;
    EXPECT_EQ(image.nHeight, 480) << name;
    return image;
}

}  // namespace

TEST(BundledLook, TheLauncherTheWorldMapItsMenuAndTheSaveList) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    const cPlayerResult r = RunScripted(dir.Path(), R"(dialog ok   # the launcher starts the game
40 -
1 A         # new game: the world map
80 -
1 B         # its menu
80 -
1 A         # save: the slot list
20 -
)",
                                        {game.string()});
    ASSERT_EQ(r.nCode, 0) << r.strErr;
    const cGameColours c = GameColours(game);
    const fs::path pictures = dir.Path() / "pictures";
    Keep(pictures / "000_dialog.bmp", "launcher.bmp");

    // The walker stands 9 cells from the view's left: the sea of the map picture lies
    // there, under the map's water, where no cell of the map would leave the fill.
    const cBitmapImage map = Keep(pictures / "004_scene_worldmap_shown.bmp", "world_map.bmp");
    if (map.nWidth == 640) {
        const cRect band{0, 0, 192, 480};
        EXPECT_GT(Count(map, c.nSea, band), 192 * 480 / 2);
        EXPECT_EQ(Count(map, c.nFill, band), 0);
        // The board on the water below the island stands whole, its white frame on
        // either side of its box.
        const std::optional<cRect> board = Bounds(map, c.nWindow, cRect{0, 340, 640, 440});
        ASSERT_TRUE(board.has_value());
        EXPECT_GE(board->l, 1);
        EXPECT_LE(board->r, 639);
        const int y = (board->t + board->b) / 2;
        EXPECT_EQ(Rgb(map, board->l - 1, y), c.nWhite);
        EXPECT_EQ(Rgb(map, board->r, y), c.nWhite);
        // The map's name at the foot lies on calm sea: around its letters nothing but
        // the sea, no ripple or fleck.
        const std::optional<cRect> name = Bounds(map, c.nWhite, cRect{0, 440, 640, 480});
        ASSERT_TRUE(name.has_value());
        const cRect around{name->l - 8, name->t - 6, name->r + 8, name->b + 6};
        const int area = (around.r - around.l) * (around.b - around.t);
        EXPECT_EQ(Count(map, c.nSea, around) + Count(map, c.nWhite, around), area);
    }
    // The menu and the slot list open over the fill colour, which is black.
    EXPECT_EQ(c.nFill, 0u);
    for (const auto& [file, name] :
         {std::pair{"006_scene_mapmenu_shown.bmp", "map_menu.bmp"}, std::pair{"last.bmp", "save_list.bmp"}}) {
        SCOPED_TRACE(name);
        const cBitmapImage shot = Keep(pictures / file, name);
        if (shot.nWidth != 640) continue;
        for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {60, 240}})
            EXPECT_EQ(Rgb(shot, x, y), 0u) << x << "," << y;
    }
}

TEST(BundledLook, TheVillagerSpeaksInAWindowAboveItself) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    // The field played straight from its file: the hero walks up to the villager.
    const cPlayerResult r =
        RunScripted(dir.Path(), "dialog ok\n110 R\n", {game.string(), "data\\stg4\\s01-1.stg4"});
    ASSERT_EQ(r.nCode, 0) << r.strErr;
    const cGameColours c = GameColours(game);
    const cBitmapImage shot = Keep(dir.Path() / "pictures" / "last.bmp", "villager.bmp");
    if (shot.nWidth != 640) return;
    // The villager stands on the cell from x 128 to 160 whose top is at y 384 (the
    // camera has not moved): its window is centred over it and ends above its head.
    const std::optional<cRect> window = Bounds(shot, c.nWindow, cRect{0, 24, 640, 440});
    ASSERT_TRUE(window.has_value());
    EXPECT_GE(window->MidX(), 128);
    EXPECT_LE(window->MidX(), 160);
    EXPECT_LE(window->b, 384);
    EXPECT_GE(window->b - window->t, 40);  // three lines
    EXPECT_GT(Count(shot, c.nFont, *window), 100);
    EXPECT_GE(Contrast(c.nFont, c.nWindow), 4.5);
    ExpectHintReads(shot, c);
}

TEST(BundledLook, TheCastlesEndShowsTheBossLineAboveTheResultsPanel) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    // The castle played straight from its file with its kept play, on to the results.
    const cPlayerResult r = RunScripted(
        dir.Path(), "dialog ok\n" + Slurp(fs::path(PLAYER_REPLAY_DIR) / "s03-1.script") + "100 -\n",
        {game.string(), "data\\stg4\\s03-1.stg4"});
    ASSERT_EQ(r.nCode, 0) << r.strErr;
    const cGameColours c = GameColours(game);
    const cBitmapImage shot = Keep(dir.Path() / "pictures" / "last.bmp", "castle_end.bmp");
    if (shot.nWidth != 640) return;
    // The results panel stands at (336, 224), under the clear's banner (y 192 to 224);
    // the boss's line is framed above them both.
    const std::optional<cRect> line = Bounds(shot, c.nWindow, cRect{0, 24, 640, 192});
    const std::optional<cRect> panel = Bounds(shot, c.nWindow, cRect{0, 192, 640, 440});
    ASSERT_TRUE(line.has_value());
    ASSERT_TRUE(panel.has_value());
    EXPECT_GT(Count(shot, c.nFont, *line), 100);
    EXPECT_GE(panel->l, 336);
    EXPECT_GE(panel->t, 224);
    // Each of the five results ranks on the fresh board: a mark beside each, filled
    // where an empty frame would show the panel through.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Rgb(shot, 344, 232 + 16 * k), c.nMark) << k;
    EXPECT_GE(Contrast(c.nMark, c.nWindow), 3.0);
    ExpectHintReads(shot, c);
    // The boss burst apart before the clear: no dot of its body is left on the screen.
    const uint32_t boss = Rgb(ReadPicture(game / "bmp" / "Character1.bmp"), 16, kBossRow * 32 + 17);
    EXPECT_EQ(Count(shot, boss, cRect{0, 0, 640, 480}), 0);
}

TEST(BundledLook, TheBossBurstsApartBeforeTheCastlesClear) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    // The castle's kept play up to a few frames after the boss's defeat.
    const cPlayerResult r = RunScripted(dir.Path(), "dialog ok\n" + KeptPlayFrames("s03-1", 345),
                                        {game.string(), "data\\stg4\\s03-1.stg4"});
    ASSERT_EQ(r.nCode, 0) << r.strErr;
    const cBitmapImage shot = Keep(dir.Path() / "pictures" / "last.bmp", "castle_burst.bmp");
    if (shot.nWidth != 640) return;
    // Its quarters fly apart, the line above them, and no clear's banner yet: the black
    // of the word sheet's banners is nowhere where the banner would stand.
    const uint32_t boss = Rgb(ReadPicture(game / "bmp" / "Character1.bmp"), 16, kBossRow * 32 + 17);
    const std::optional<cRect> quarters = Bounds(shot, boss, cRect{0, 32, 640, 448});
    ASSERT_TRUE(quarters.has_value());
    EXPECT_GT(quarters->r - quarters->l, 64 + 32);  // wider than the whole boss
    const cGameColours c = GameColours(game);
    EXPECT_TRUE(Bounds(shot, c.nWindow, cRect{0, 24, 640, 192}).has_value());
    const uint32_t bannerBack = Rgb(ReadPicture(game / "bmp" / "Word.bmp"), 2, 64 + 10);
    EXPECT_EQ(Count(shot, bannerBack, cRect{256, 196, 384, 220}), 0);
}

TEST(BundledLook, TheHerosBallsAndTheTurretsShotsShowInTheCastle) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    // The castle's kept play as far as its first 140 frames: the hero throws balls as
    // it walks, the turret's shots fly at it.
    const std::string script = "dialog ok\n" + KeptPlayFrames("s03-1", 140);
    const cPlayerResult r = RunScripted(dir.Path(), script, {game.string(), "data\\stg4\\s03-1.stg4"});
    ASSERT_EQ(r.nCode, 0) << r.strErr;
    const cBitmapImage shot = Keep(dir.Path() / "pictures" / "last.bmp", "castle_shots.bmp");
    if (shot.nWidth != 640) return;
    // The middles of the first frames of shot graphics 1 (the ball) and 3 (the turret's
    // shot) in the shot sheet's 16-dot cells; neither is the transparent colour.
    const cBitmapImage sheet = ReadPicture(game / "bmp" / "Shot.bmp");
    const uint32_t key = Rgb(sheet, 0, 0);
    const cRect play{0, 32, 640, 448};
    for (const auto& [graphic, least] : {std::pair{1, 40}, std::pair{3, 20}}) {
        SCOPED_TRACE(graphic);
        const uint32_t colour = Rgb(sheet, 8, graphic * 16 + 8);
        EXPECT_NE(colour, key);
        EXPECT_GE(Count(shot, colour, play), least);
    }
}

TEST(BundledLook, TheHeroStandsInFrontOfTheBossItMeets) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    // The castle's kept play as far as the boss has walked over the hero.
    const cPlayerResult r = RunScripted(dir.Path(), "dialog ok\n" + KeptPlayFrames("s03-1", 310),
                                        {game.string(), "data\\stg4\\s03-1.stg4"});
    ASSERT_EQ(r.nCode, 0) << r.strErr;
    const cBitmapImage shot = Keep(dir.Path() / "pictures" / "last.bmp", "castle_hero_in_front.bmp");
    if (shot.nWidth != 640) return;
    // The hero's body (12 x 10 dots of one colour in the sheet) overlaps the boss and
    // shows whole over it.
    const cBitmapImage sheet = ReadPicture(game / "bmp" / "Character1.bmp");
    const uint32_t body = Rgb(sheet, 16, kHeroRow * 32 + 20), boss = Rgb(sheet, 16, kBossRow * 32 + 17);
    const cRect play{0, 32, 640, 448};
    const std::optional<cRect> hero = Bounds(shot, body, play), bossBox = Bounds(shot, boss, play);
    ASSERT_TRUE(hero.has_value());
    ASSERT_TRUE(bossBox.has_value());
    EXPECT_TRUE(hero->l < bossBox->r && bossBox->l < hero->r && hero->t < bossBox->b && bossBox->t < hero->b);
    EXPECT_EQ(Count(shot, body, play), 12 * 10);
}

TEST(BundledLook, TheStorysEndShowsItsPictureAndItsLastLine) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    // The end played straight from its file with its kept play: it waits on its last line.
    const cPlayerResult r =
        RunScripted(dir.Path(), "dialog ok\n" + Slurp(fs::path(PLAYER_REPLAY_DIR) / "e01-1.script"),
                    {game.string(), "data\\stg4\\e01-1.stg4"});
    ASSERT_EQ(r.nCode, 0) << r.strErr;
    const cGameColours c = GameColours(game);
    const cBitmapImage shot = Keep(dir.Path() / "pictures" / "last.bmp", "story_end.bmp");
    if (shot.nWidth != 640) return;
    // The end's picture stands whole at its own size in the sky, dot for dot: its box
    // is the window colour inside a one-dot frame.
    const cBitmapImage end = ReadPicture(game / "bmp" / "picture" / "End.bmp");
    const std::optional<cRect> box = FirstBlock(shot, c.nWindow, cRect{0, 24, 640, 440});
    ASSERT_TRUE(box.has_value());
    const int x0 = box->l - 1, y0 = box->t - 1;
    ASSERT_EQ(box->r + 1 - x0, end.nWidth);
    ASSERT_EQ(box->b + 1 - y0, end.nHeight);
    int differ = 0;
    for (int y = 0; y < end.nHeight; ++y)
        for (int x = 0; x < end.nWidth; ++x) differ += Rgb(shot, x0 + x, y0 + y) != Rgb(end, x, y);
    EXPECT_EQ(differ, 0);
    // Under it the last line, framed, in the font's colour.
    const std::optional<cRect> line = Bounds(shot, c.nWindow, cRect{0, box->b + 2, 640, 440});
    ASSERT_TRUE(line.has_value());
    EXPECT_GT(Count(shot, c.nFont, *line), 100);
    EXPECT_GE(Contrast(c.nFont, c.nWindow), 4.5);
}

TEST(BundledLook, ATimedStageShowsItsCounter) {
    TempDir dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_TRUE(CopyBundledGame(game));
    const cPlayerResult r =
        RunScripted(dir.Path(), "dialog ok\n150 -\n", {game.string(), "data\\stg4\\c01-1.stg4"});
    ASSERT_EQ(r.nCode, 0) << r.strErr;
    const cBitmapImage shot = Keep(dir.Path() / "pictures" / "last.bmp", "timed_stage.bmp");
    if (shot.nWidth != 640) return;
    // The time counter: three digits of 32 x 32 at (272, 24), from the word sheet's
    // digits at y 160. The stroke of its "1" gives the digits' colour, the dots beside
    // it their outline's.
    const cBitmapImage word = ReadPicture(game / "bmp" / "Word.bmp");
    const uint32_t digit = Rgb(word, 47, 176), outline = Rgb(word, 44, 176);
    EXPECT_NE(digit, Rgb(word, 0, 191));  // not the transparent colour
    const cRect counter{272, 24, 368, 56};
    EXPECT_GE(Count(shot, digit, counter), 150);
    EXPECT_GE(Count(shot, outline, counter), 100);
    EXPECT_GE(Contrast(digit, outline), 7.0);
}

}  // namespace bundled_look_test
