// tests/tools/makegame_test.cpp
// The bundled game tool run as a process: the same bytes on every run, the usage, and
// every file it writes read back through the player's own readers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/database.h"
#include "content/stage_data.h"
#include "platform/bitmap_file.h"
#include "platform/file_system.h"
#include "platform/midi_synth.h"
#include "platform/vox_player.h"
#include "play/surface_table.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "shell/midi_file.h"
#include "shell/wave_file.h"
#include "tests/support/wait_limit.h"
#include "tests/tools/datadump_run.h"

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// Runs a built tool in the folder cwd; the exit status (-1 when it did not exit).
int RunTool(const std::string& tool, const std::string& args, const fs::path& cwd, const TempDir& logs) {
    const std::string command = "cd '" + cwd.string() + "' && '" + tool + "' " + args + " >'" +
                                logs.File("tool.out") + "' 2>'" + logs.File("tool.err") + "'";
    const int raw = wait_limit::RunCommand(command);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Makegame() {
    return (BuildDir() / "tools" / "makegame" / "makegame").string();
}

// Every regular file below root by its path relative to root, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = Slurp(e.path().string());
    return files;
}

}  // namespace

TEST(MakegameRun, TwoRunsWriteTheSameBytesAndLeaveDataAndUserDataAlone) {
    TempDir logs, a, b;
    ASSERT_EQ(RunTool(Makegame(), "game", a.Path(), logs), 0) << Slurp(logs.File("tool.err"));
    // The second folder already holds a player's data\ and user_data\.
    fs::create_directories(b.Path() / "game" / "data");
    fs::create_directories(b.Path() / "game" / "user_data");
    const std::string mine = "the player's own\n";
    {
        std::FILE* f = std::fopen((b.Path() / "game" / "data" / "System.dat").c_str(), "wb");
        std::fputs(mine.c_str(), f);
        std::fclose(f);
        f = std::fopen((b.Path() / "game" / "user_data" / "Option.dat").c_str(), "wb");
        std::fputs(mine.c_str(), f);
        std::fclose(f);
    }
    ASSERT_EQ(RunTool(Makegame(), "game", b.Path(), logs), 0) << Slurp(logs.File("tool.err"));
    std::map<std::string, std::string> first = Tree(a.Path() / "game");
    std::map<std::string, std::string> second = Tree(b.Path() / "game");
    EXPECT_EQ(second["data/System.dat"], mine);
    EXPECT_EQ(second["user_data/Option.dat"], mine);
    second.erase("data/System.dat");
    second.erase("user_data/Option.dat");
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        ASSERT_TRUE(second.count(name)) << name;
        EXPECT_TRUE(second[name] == bytes) << name << " differs between two runs";
    }
}

// A data\ the player made from an older default\ and never changed is made again from
// the new one, so the next start plays the remade game.
TEST(MakegameRun, AnUnchangedCopyOfTheOldDefaultIsMadeAgainFromTheNewOne) {
    TempDir logs, dir;
    const fs::path game = dir.Path() / "game";
    ASSERT_EQ(RunTool(Makegame(), "game", dir.Path(), logs), 0) << Slurp(logs.File("tool.err"));
    // An older game: its System.dat differs, in default\ and in the player's copy alike.
    const std::string old = "an older game\n";
    for (const char* folder : {"default", "data"}) {
        if (std::string(folder) == "data")
            fs::copy(game / "default", game / "data", fs::copy_options::recursive);
        std::FILE* f = std::fopen((game / folder / "System.dat").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(old.c_str(), f);
        std::fclose(f);
    }
    ASSERT_EQ(RunTool(Makegame(), "game", dir.Path(), logs), 0) << Slurp(logs.File("tool.err"));
    std::map<std::string, std::string> data = Tree(game / "data");
    EXPECT_NE(data["System.dat"], old);
    EXPECT_TRUE(data == Tree(game / "default")) << "data\\ is not the new default\\";
}

TEST(MakegameRun, HelpAndBadArgumentsPrintTheUsageAndWriteNothing) {
    struct cCase {
        const char* args;
        int status;
    };
    for (const cCase& c : {cCase{"--help", 0}, cCase{"", 2}, cCase{"one two", 2}, cCase{"--frames", 2}}) {
        TempDir logs, cwd;
        EXPECT_EQ(RunTool(Makegame(), c.args, cwd.Path(), logs), c.status) << c.args;
        const std::string out = Slurp(logs.File(c.status == 0 ? "tool.out" : "tool.err"));
        EXPECT_NE(out.find("usage: makegame OUT"), std::string::npos) << c.args;
        EXPECT_TRUE(fs::is_empty(cwd.Path())) << c.args;
    }
}

// One generated game for the readers, with data\ copied from default\ as the first
// start makes it.
class MakegameOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Dir = new TempDir();
        TempDir logs;
        s_nStatus = RunTool(Makegame(), "game", s_Dir->Path(), logs);
        s_Game = s_Dir->Path() / "game";
        if (s_nStatus == 0) fs::copy(s_Game / "default", s_Game / "data", fs::copy_options::recursive);
    }
    static void TearDownTestSuite() {
        delete s_Dir;
        s_Dir = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(s_nStatus, 0);
        m_Previous = fs::current_path();
        fs::current_path(s_Game);
        FlushDirectoryCache();
    }
    void TearDown() override {
        if (!m_Previous.empty()) fs::current_path(m_Previous);
        FlushDirectoryCache();
    }
    static std::string Native(const std::string& programPath) {
        std::string p = programPath;
        std::replace(p.begin(), p.end(), '\\', '/');
        return (s_Game / p).string();
    }

    static TempDir* s_Dir;
    static fs::path s_Game;
    static int s_nStatus;
    fs::path m_Previous;
};
TempDir* MakegameOutput::s_Dir = nullptr;
fs::path MakegameOutput::s_Game;
int MakegameOutput::s_nStatus = -1;

TEST_F(MakegameOutput, DatadumpReadsEveryDataFile) {
    TempDir logs;
    std::vector<std::string> runs = {"--record cSystemData default/System.dat",
                                     "--record cWorldMap default/WorldMap.dat",
                                     "--palette default/CommonPalette.cplt4"};
    const char* const classes[kDatabaseFileCount] = {
        "cAnimeSetRecord",    "cAnimeRecord",     "cBmpCharaExcRecord", "cSwordTypeRecord", "cEffectRecord",
        "cCharaEffectRecord", "cScrEffectRecord", "cPictureRecord",     "cSoundRecord",     "cBgmRecord"};
    for (int i = 0; i < kDatabaseFileCount; ++i) {
        std::string path = g_DatabaseFilePaths[i];
        path.replace(0, 4, "default");
        std::replace(path.begin(), path.end(), '\\', '/');
        runs.push_back(std::string("--list ") + classes[i] + " " + path);
    }
    int stages = 0;
    for (const auto& e : fs::directory_iterator(s_Game / "data" / "stg4")) {
        if (e.path().extension() != ".stg4_753") continue;
        runs.push_back("--stage data/stg4/" + e.path().filename().string());
        ++stages;
    }
    EXPECT_EQ(stages, 9);
    for (const std::string& args : runs) {
        const std::string dumpdir = (BuildDir() / "tools" / "datadump" / "datadump").string();
        EXPECT_EQ(RunTool(dumpdir, args, s_Game, logs), 0) << args << ": " << Slurp(logs.File("tool.err"));
        const std::string out = Slurp(logs.File("tool.out"));
        EXPECT_TRUE(out.rfind("{", 0) == 0 || out.rfind("[", 0) == 0) << args;
        EXPECT_EQ(Slurp(logs.File("tool.err")), "") << args;
    }
}

TEST_F(MakegameOutput, ProjectRecordsHoldTheCourseMapAndRankings) {
    cSystemData system;
    ASSERT_TRUE(system.Load("data\\System.dat"));
    for (int mode : {0, 1, 2}) EXPECT_EQ(system.CountRankingGenres(mode), 5) << mode;
    ASSERT_EQ(system.m_vecSystemSound.size(), 17u);
    for (const std::string& sound : system.m_vecSystemSound)
        EXPECT_TRUE(fs::is_regular_file(Native(sound))) << sound;

    cWorldMap map;
    ASSERT_TRUE(map.Load("data\\WorldMap.dat"));
    bool bWall = false, bSwitch = false, bTotal = false;
    std::vector<std::string> stages;
    for (const cWorldMapEvent& event : map.m_vecEvent) {
        for (const cWorldMapEntry& entry : event.m_vecEntry) {
            bWall = bWall || entry.m_nKind == 2;
            bSwitch = bSwitch || (entry.m_nKind == 0 && entry.m_nNeedSwitch > 0);
            bTotal = bTotal || (entry.m_nKind == 0 && entry.m_nNeedTotal > 0);
            if (entry.m_nKind == 0) stages.push_back(entry.m_strStage);
        }
    }
    EXPECT_TRUE(bWall && bSwitch && bTotal);
    EXPECT_TRUE(map.HasStage("data\\stg4\\s01."));
    // Every stage entry, every challenge stage and the yard off the map name a file that
    // loads with a hero and a stage area; the course's second part follows its first.
    for (const char* challenge :
         {"data\\stg4\\c01-1.stg4", "data\\stg4\\c02-1.stg4", "data\\stg4\\c03-1.stg4",
          "data\\stg4\\s01-2.stg4", "data\\stg4\\y01-1.stg4"})
        stages.push_back(challenge);
    ASSERT_TRUE(g_Database.LoadAll(g_DatabaseFilePaths));
    for (const std::string& stage : stages) {
        const std::string file = Native(stage) + "_753";
        ASSERT_TRUE(fs::is_regular_file(file)) << stage;
        cStageData& s = g_Stage;
        ASSERT_TRUE(s.Load((stage + "_753").c_str())) << stage;
        EXPECT_TRUE(s.HasHero()) << stage;
        EXPECT_GE(s.m_nWidth, 20) << stage;
        // The area holds the whole map with play's border of 10 cells: every placement
        // lies inside it.
        EXPECT_EQ(s.m_nExtentX + 640, (s.m_nWidth + 20) * 32) << stage;
        EXPECT_EQ(s.m_nExtentY + 480, (s.m_nHeight + 20) * 32) << stage;
        EXPECT_NE(s.m_nBgm, 0) << stage;
        // No character carries an item: a carried item placement is not placed on the
        // map and is applied at the carrier's defeat (the goal would clear the stage).
        for (const cCharaDef& c : s.m_vPlacedChara)
            EXPECT_EQ(c.m_nCarriedItem, -1) << stage << " " << c.m_strName;
    }
    g_Stage.SetDefaults();
}

TEST_F(MakegameOutput, EveryRequiredBitmapOfTheSurfaceTableReads) {
    DDLOADDATA table[kSurfaceTableCount];
    InitEmptyLoadRecords(table, kSurfaceTableCount);
    InitBitmapLoadTable(table);
    for (const DDLOADDATA& d : table) {
        const std::string name = d.szFileName;
        if (name.empty() || name == "E" || d.bOptional) continue;
        cBitmapImage image;
        std::string error;
        EXPECT_TRUE(ReadBitmapFile(d.szFileName, image, &error)) << name << ": " << error;
        EXPECT_EQ(image.nBitCount, 8) << name;
    }
    struct cSize {
        const char* file;
        int w, h;
    };
    for (const cSize& c : {cSize{"bmp\\Title.bmp", 640, 480}, cSize{"bmp\\Window.bmp", 640, 480},
                           cSize{"bmp\\plt\\Palette.bmp", 16, 24}}) {
        cBitmapImage image;
        ASSERT_TRUE(ReadBitmapFile(c.file, image)) << c.file;
        EXPECT_EQ(image.nWidth, c.w) << c.file;
        EXPECT_EQ(image.nHeight, c.h) << c.file;
    }
    cBitmapImage mode, accessory;
    ASSERT_TRUE(ReadBitmapFile("bmp\\GameMode.bmp", mode));
    EXPECT_EQ(mode.nHeight, 7 * 32);
    ASSERT_TRUE(ReadBitmapFile("bmp\\Accessory.bmp", accessory));
    EXPECT_GE(accessory.nWidth, 128);
    EXPECT_GE(accessory.nHeight, 128);
    // Every character sheet is there, so no set-up logs a missing one.
    for (int n = 1; n <= 8; ++n) {
        cBitmapImage sheet;
        EXPECT_TRUE(ReadBitmapFile(("bmp\\Character" + std::to_string(n) + ".bmp").c_str(), sheet)) << n;
    }
}

TEST_F(MakegameOutput, PalettePictureHoldsEveryEntryWhereThePlayerReadsIt) {
    cBitmapImage image;
    ASSERT_TRUE(ReadBitmapFile("bmp\\plt\\Palette.bmp", image));
    ASSERT_EQ(image.nBitCount, 8);
    ASSERT_EQ(image.ColorTable.size(), 256u);
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(image.PixelValue(k % 16, 8 + k / 16), static_cast<uint32_t>(k)) << k;
    // The top-left dot names the transparent colour, which no sheet uses for a shape.
    EXPECT_EQ(image.PixelValue(0, 0), 0u);
    cBitmapImage title;
    ASSERT_TRUE(ReadBitmapFile("bmp\\Title.bmp", title));
    for (int y = 0; y < title.nHeight; y += 7)
        for (int x = 0; x < title.nWidth; x += 5) ASSERT_NE(title.PixelValue(x, y), 0u) << x << "," << y;
}

// Colour 16 fills the screen behind the menus and between scenes. Every arrangement
// of the colour table puts the first shade of one of the twelve ramps there: each is
// black.
TEST_F(MakegameOutput, EveryArrangementOfTheColourTableHasBlackAtColour16) {
    cBitmapImage palette;
    ASSERT_TRUE(ReadBitmapFile("bmp\\plt\\Palette.bmp", palette));
    ASSERT_EQ(palette.ColorTable.size(), 256u);
    for (int first = 16; first <= 192; first += 16) {
        const RGBQUAD& q = palette.ColorTable[first];
        EXPECT_EQ(q.rgbRed | q.rgbGreen | q.rgbBlue, 0) << first;
    }
}

// The cells the walker can reach from the start: any cell whose event has an entry
// other than a wall (any of them may be the current one), else a cell of a chip that
// is not blocked.
std::vector<std::pair<int, int>> ReachableCells(const cWorldMap& map) {
    const auto enterable = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= map.m_nWidth || y >= map.m_nHeight) return false;
        if (const cWorldMapEvent* e = map.FindEventAt(x, y))
            for (const cWorldMapEntry& entry : e->m_vecEntry)
                if (entry.m_nKind != 2) return true;
        return map.m_vecChip[map.m_vecCell[map.CellIndex(x, y)]].m_bBlocked == 0;
    };
    std::vector<std::pair<int, int>> open = {{map.m_nStartX, map.m_nStartY}}, cells;
    std::vector<bool> seen(static_cast<size_t>(map.m_nWidth * map.m_nHeight), false);
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        if (!enterable(x, y) || seen[static_cast<size_t>(y * map.m_nWidth + x)]) continue;
        seen[static_cast<size_t>(y * map.m_nWidth + x)] = true;
        cells.push_back({x, y});
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) open.push_back({x + dx, y + dy});
    }
    return cells;
}

// The scene shows the 20 x 15 cells from 9 left of and 7 above the walker, over the
// map picture: wherever the walker can go, that view lies inside the map, and the
// picture covers the map.
TEST_F(MakegameOutput, TheWorldMapFillsTheViewWhereverTheWalkerGoes) {
    cWorldMap map;
    ASSERT_TRUE(map.Load("data\\WorldMap.dat"));
    const std::vector<std::pair<int, int>> cells = ReachableCells(map);
    for (const auto& [x, y] : cells)
        EXPECT_TRUE(x - 9 >= 0 && x - 9 + 20 <= map.m_nWidth && y - 7 >= 0 && y - 7 + 15 <= map.m_nHeight)
            << "the view from " << x << "," << y << " leaves the map";
    EXPECT_GE(cells.size(), 10u);
    ASSERT_TRUE(map.m_bPicture);
    cBitmapImage back;
    ASSERT_TRUE(ReadBitmapFile(map.m_strPicture.c_str(), back)) << map.m_strPicture;
    EXPECT_EQ(back.nWidth, map.m_nWidth * 32);
    EXPECT_EQ(back.nHeight, map.m_nHeight * 32);
}

// The board of the map picture that names the castle's score (its box has the colour
// of the window picture) stands whole in the view from every cell the walker reaches.
TEST_F(MakegameOutput, TheMapsBoardStandsWholeInEveryViewOfTheWalker) {
    cWorldMap map;
    ASSERT_TRUE(map.Load("data\\WorldMap.dat"));
    cBitmapImage back, window;
    ASSERT_TRUE(ReadBitmapFile(map.m_strPicture.c_str(), back)) << map.m_strPicture;
    ASSERT_TRUE(ReadBitmapFile("bmp\\Window.bmp", window));
    const uint32_t box = window.PixelValue(0, 0);
    int l = back.nWidth, t = back.nHeight, r = 0, b = 0;
    for (int y = 0; y < back.nHeight; ++y)
        for (int x = 0; x < back.nWidth; ++x)
            if (back.PixelValue(x, y) == box) {
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
            }
    ASSERT_LT(l, r) << "no board";
    // With its one-dot frame around the box.
    --l, --t, ++r, ++b;
    for (const auto& [x, y] : ReachableCells(map)) {
        const int viewL = (x - 9) * 32, viewT = (y - 7) * 32;
        EXPECT_TRUE(l >= viewL && r <= viewL + 640 && t >= viewT && b <= viewT + 480)
            << "the board (" << l << "," << t << ")-(" << r << "," << b << ") leaves the view from " << x
            << "," << y;
    }
}

// The play scene writes its hint lines at y 456: every stage keeps a front layer fixed
// on the screen whose picture is solid under them.
TEST_F(MakegameOutput, EveryStageHasAStripBehindTheHintLines) {
    ASSERT_TRUE(g_Database.LoadAll(g_DatabaseFilePaths));
    int stages = 0;
    for (const auto& e : fs::directory_iterator(s_Game / "data" / "stg4")) {
        const std::string stage = "data\\stg4\\" + e.path().filename().string();
        ASSERT_TRUE(g_Stage.Load(stage.c_str())) << stage;
        ++stages;
        bool bStrip = false;
        for (const cBackgroundLayer& layer : g_Stage.m_vBackground) {
            if (!layer.m_bVisible || layer.m_nPass == 0 || layer.m_bFill || layer.m_dFactorX != 0 ||
                layer.m_dFactorY != 0 || layer.m_bAutoX || layer.m_bAutoY)
                continue;
            cBitmapImage picture;
            if (!ReadBitmapFile(layer.m_strPicture.c_str(), picture) || picture.nWidth != 640 ||
                picture.nHeight != 480)
                continue;
            bool bSolid = true;
            for (int y = 448; y < 480; ++y)
                for (int x = 0; x < 640; ++x) bSolid = bSolid && picture.PixelValue(x, y) != 0;
            bStrip = bStrip || bSolid;
        }
        EXPECT_TRUE(bStrip) << stage;
    }
    EXPECT_EQ(stages, 9);
    g_Stage.SetDefaults();
}

TEST_F(MakegameOutput, BlendTablesMixTheArrangedColours) {
    cBitmapImage palette;
    ASSERT_TRUE(ReadBitmapFile("bmp\\plt\\Palette.bmp", palette));
    const auto rgb = [&](int i) {
        const RGBQUAD& q = palette.ColorTable[i];
        return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
    };
    for (int n = 0; n < 24; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "bmp/hbt/hbt%02d.dat", n);
        const std::string table = Slurp(Native(name));
        ASSERT_EQ(table.size(), 65536u) << name;
        const auto at = [&](int d, int s) { return static_cast<uint8_t>(table[d * 256 + s]); };
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(at(0, i), i) << name;
            EXPECT_EQ(at(i, 0), i) << name;
            for (int j = 1; j < 256; j += 17) EXPECT_EQ(at(i, j), at(j, i)) << name;
        }
        // Outside the turned groups (1..15 and 208..255) a colour mixed with itself
        // stays that colour.
        for (int i : {1, 2, 5, 15, 208, 230, 255}) EXPECT_EQ(rgb(at(i, i)), rgb(i)) << name << " " << i;
    }
    // Table 0 mixes black and white into a middle grey.
    const std::string plain = Slurp(Native("bmp/hbt/hbt00.dat"));
    const int grey = rgb(static_cast<uint8_t>(plain[1 * 256 + 2]));
    EXPECT_NEAR((grey >> 16) & 0xFF, 128, 8);
    EXPECT_EQ((grey >> 16) & 0xFF, grey & 0xFF);
}

TEST_F(MakegameOutput, EverySoundLoadsAndIsAudible) {
    ASSERT_TRUE(g_Database.LoadAll(g_DatabaseFilePaths));
    cSystemData system;
    ASSERT_TRUE(system.Load("data\\System.dat"));
    std::vector<std::string> files = system.m_vecSystemSound;
    ASSERT_GE(g_Database.m_vSound.size(), 4u);
    for (size_t k = 1; k < g_Database.m_vSound.size(); ++k) files.push_back(g_Database.m_vSound[k].m_strFile);
    for (const std::string& file : files) {
        WAVEDATA wave;
        ASSERT_TRUE(DS_ReadWav(file.c_str(), &wave)) << file;
        EXPECT_EQ(wave.wfx.nChannels, 1) << file;
        EXPECT_EQ(wave.wfx.nSamplesPerSec, 22050u) << file;
        EXPECT_EQ(wave.wfx.wBitsPerSample, 16) << file;
        int peak = 0;
        for (DWORD i = 0; i + 1 < wave.dwSize; i += 2)
            peak = std::max(peak, std::abs(static_cast<int16_t>(wave.lpData[i] | wave.lpData[i + 1] << 8)));
        EXPECT_GT(peak, 2000) << file;
        DS_FreeWav(&wave);
    }
}

TEST_F(MakegameOutput, EveryTuneLoadsAndPlaysNotes) {
    ASSERT_TRUE(g_Database.LoadAll(g_DatabaseFilePaths));
    ASSERT_GE(g_Database.m_vBgm.size(), 5u);
    int oggs = 0, midis = 0;
    for (size_t n = 1; n < g_Database.m_vBgm.size(); ++n) {
        const std::string file = g_Database.m_vBgm[n].m_strFile;
        if (file.size() > 4 && file.substr(file.size() - 4) == ".ogg") {
            ++oggs;
            cOggVoxPlayer* player = static_cast<cOggVoxPlayer*>(CreateVox());
            ASSERT_NE(player, nullptr);
            ASSERT_EQ(player->Load(file.c_str()), 1) << file;
            player->Play();
            std::vector<int32_t> mix(2 * 512);
            int32_t peak = 0;
            for (int block = 0; block < 200 && player->IsPlaying(); ++block) {
                std::fill(mix.begin(), mix.end(), 0);
                player->RenderAdd(mix.data(), 512, 44100);
                for (int32_t v : mix) peak = std::max(peak, std::abs(v));
            }
            player->Destroy();
            EXPECT_GT(peak, 2000) << file;
            continue;
        }
        ++midis;
        cMidiFile midi(file.c_str());
        ASSERT_NE(midi.Image(), nullptr) << file;
        // The rebuilt single track: note-ons with a velocity on at least three channels.
        const std::vector<uint8_t>& image = *midi.Image();
        const std::string raw = Slurp(Native(file));
        int channels = 0;
        for (int ch = 0; ch < 16; ++ch) {
            bool found = false;
            for (size_t i = 14; i + 2 < raw.size() && !found; ++i)
                found =
                    static_cast<uint8_t>(raw[i]) == (0x90 | ch) && (raw[i + 1] & 0x80) == 0 && raw[i + 2] > 0;
            channels += found ? 1 : 0;
        }
        EXPECT_GE(channels, 3) << file;
        EXPECT_GT(image.size(), kMidiImageHeaderSize + 100) << file;
    }
    EXPECT_EQ(oggs, 1);
    EXPECT_GE(midis, 5);
}

// A tune rendered through the installed General MIDI sound font is heard; without one
// the MIDI music is silent by design, so there is nothing to hear.
TEST_F(MakegameOutput, TheTitleTuneSoundsThroughTheInstalledSoundFont) {
    const std::string soundFont = FindSoundFont();
    if (soundFont.empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    TempDir logs;
    const std::string tool = (BuildDir() / "tools" / "musicrender" / "musicrender").string();
    ASSERT_EQ(
        RunTool(tool,
                "--seconds 2 --soundfont '" + soundFont + "' 'bgm\\Title.mid' '" + logs.File("t.wav") + "'",
                s_Game, logs),
        0)
        << Slurp(logs.File("tool.err"));
    const std::string wav = Slurp(logs.File("t.wav"));
    ASSERT_GT(wav.size(), 44u);
    int peak = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) |
                                                            static_cast<uint8_t>(wav[i + 1]) << 8)));
    EXPECT_GT(peak, 1000);
}

TEST_F(MakegameOutput, SystemIniHoldsTheThreeLines) {
    EXPECT_EQ(Slurp(Native("System.ini")), "Direct3D=2\r\nWindowMode=1\r\nExit\r\n");
}
