// bench/play_busy.cpp
//   bench_play_busy [FRAMES]
// Frames per second of a busy stage at three logic steps a frame: about 200 characters
// walking to and fro and shooting by their flows, with at least 100 shots in flight
// (shots are added when the flows leave fewer), and the hero floating in the middle.
// It plays the logic alone (the play scene's frame without a screen) with 50, 100,
// 200, 400 and 800 characters, best of five rounds of FRAMES frames at 200 and as many
// fewer or more as keep each round about as long as those, the rounds taken in turns
// (so that the machine's other work disturbs every count alike); then with drawing
// and the present on a headless 640 x 480 screen for each renderer at 200, best of
// three rounds of FRAMES frames. One core; FRAMES is 300 when not given. The aims:
// logic with 200 characters at least 3,000 frames a second (and no fewer with fewer
// characters), a frame's logic time growing at most 4.5 times from 200 to 800
// characters (2.12 times a doubling above 200), every renderer at least 200 frames a
// second (the game runs at 60).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/stage_data.h"
#include "frontend/game_init.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "graphics/transparent_colour.h"
#include "objects/shot.h"
#include "platform/display.h"
#include "platform/random.h"
#include "play/block_map.h"
#include "play/play_scene.h"
#include "play/surface_table.h"
#include "shell/frame_timing.h"
#include "shell/scene_manager.h"

namespace {

constexpr int kColumns = 20, kRows = 15;
constexpr int kCharas = 200, kShots = 100, kRounds = 3, kLogicRounds = 5;
constexpr double kLogicAim = 3000, kGrowthFrom200To800 = 4.5;

// An 8-bit BMP of w x h dots in colour bands, colour 0 the transparent magenta.
void WriteSheet(const std::string& path, int w, int h) {
    const int stride = (w + 3) & ~3;
    const uint32_t nPixels = static_cast<uint32_t>(stride * h);
    std::vector<uint8_t> b;
    auto u16 = [&](uint32_t v) { b.push_back(v & 0xFF), b.push_back(v >> 8 & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    u16(0x4D42), u32(54 + 1024 + nPixels), u32(0), u32(54 + 1024);
    u32(40), u32(static_cast<uint32_t>(w)), u32(static_cast<uint32_t>(h)), u16(1), u16(8), u32(0),
        u32(nPixels);
    u32(2835), u32(2835), u32(256), u32(0);
    for (int i = 0; i < 256; ++i) u32(i == 0 ? 0x00FF00FFu : static_cast<uint32_t>(i) * 0x00010203u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x)
            b.push_back(static_cast<uint8_t>(x < w ? ((x / 8 + y / 8) % 15) * 16 + 8 : 0));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void WritePictures() {
    for (const char* name : {"Block", "Character1", "Shot", "Item", "Item_Mini", "Mark", "Window",
                             "StatusWindow", "Title", "Accessory", "Symbol", "Word"})
        WriteSheet(std::string("bmp/") + name + ".bmp", 256, 256);
}

cCommandDef Command(int8_t nType, int16_t nDuration) {
    cCommandDef c;
    c.m_byType = nType;
    c.m_nDuration = nDuration;
    c.EnsureParamRecords(false);
    return c;
}

// Walk forward, (shoot,) walk back, (shoot): a flow of trigger 0, started again
// whenever it ends.
cFlowDef WalkAndShoot(bool bShoot) {
    cFlowDef flow;
    flow.m_byTrigger = 0;
    for (int8_t nDir : {kDirCodeForward, kDirCodeBack}) {
        cCommandDef walk = Command(2, 8);
        walk.m_spMove->m_byDirection = nDir;
        walk.m_spMove->m_nSpeed = 15;
        flow.m_vCommand.push_back(walk);
        if (!bShoot) continue;
        cCommandDef shoot = Command(11, 2);
        shoot.m_spShot->m_byCount = 1;
        shoot.m_spShot->m_nSpeed = 40;
        shoot.m_spShot->m_nLifetime = 5;
        shoot.m_spShot->m_bTimeLimit = 1;
        shoot.m_spShot->m_nGraphic = 1;
        shoot.m_spShot->m_bySide = 2;
        flow.m_vCommand.push_back(shoot);
    }
    return flow;
}

// The busy stage as the play would load it: settings, a floor, the hero and nCharas
// walkers.
void BuildStage(int nCharas) {
    g_Stage.SetDefaults();
    g_Stage.m_vPlacedBlock.clear();
    g_Stage.m_vPlacedChara.clear();
    g_Stage.m_vPlacedItem.clear();
    g_Stage.m_nWidth = kColumns;
    g_Stage.m_nHeight = kRows;
    g_Stage.m_nSpeedLevel = 3;
    g_Stage.m_nFrameRate = 60;
    g_Stage.m_bTimeLimit = 0;
    g_Stage.m_nExtentX = g_Stage.m_nExtentY = 2000;
    g_Stage.m_dGravity = 0.5;
    cBlockDef block;
    block.m_nGraphic = 1;
    for (int c = 0; c < kColumns; ++c) {
        block.m_nColumn = static_cast<int16_t>(c);
        block.m_nRow = kRows - 1;
        g_Stage.m_vPlacedBlock.push_back(block);
    }
    cCharaDef hero;
    hero.m_nGraphic = 1;
    hero.m_byControl = 0;
    hero.m_byFlying = 1;
    hero.m_nCarriedItem = -1;
    hero.m_nMaxHp = 1000000;
    hero.m_nColumn = kColumns / 2;
    hero.m_nRow = 1;
    g_Stage.m_vPlacedChara.push_back(hero);
    cCharaDef walker;
    walker.m_nGraphic = 1;
    walker.m_byControl = 1;
    walker.m_chHitGroup = 2;
    walker.m_nCarriedItem = -1;
    // One walker in four shoots, which keeps about a hundred shots in flight.
    for (int i = 0; i < nCharas; ++i) {
        walker.m_vFlow = {WalkAndShoot(i % 4 == 0)};
        walker.m_nColumn = static_cast<int16_t>(i % kColumns);
        walker.m_nRow = static_cast<int16_t>(3 + (i / kColumns) % (kRows - 4));
        walker.m_byFacing = static_cast<uint8_t>(i & 1);
        g_Stage.m_vPlacedChara.push_back(walker);
    }
    g_StageStart.CopySettingsFrom(g_Stage);
}

// The play scene with the hero kept alive and at least kShots shots in flight.
class cBusyScene : public cPlayScene {
public:
    int m_nAdded = 0;
    void TopUpShots() {
        while (m_lShot.size() < static_cast<size_t>(kShots)) {
            cShot shot;
            shot.m_nId = m_nShotSerial++;
            shot.m_bIsShot = 1;
            shot.m_nLifeSteps = 90;
            shot.m_nRangeSteps = 0;
            shot.m_nWidth = shot.m_nHeight = shot.m_nHitWidth = shot.m_nHitHeight = 16;
            shot.m_bFloat = 1;
            shot.m_dX = m_ScrollX.m_dPos + 40 + Rand() % 560;
            shot.m_dY = m_ScrollY.m_dPos + 40 + Rand() % 400;
            shot.m_dRight = shot.m_dX + 15;
            shot.m_dBottom = shot.m_dY + 15;
            shot.m_dSpeedX = (Rand() % 2 ? 1 : -1) * 1.5;
            shot.m_Shot.m_bySide = 2;
            AppendShot(m_lShot, shot);
            ++m_nAdded;
        }
    }
    // The placed walkers, when the set-up did not spawn them itself.
    void SpawnWalkers() {
        if (!g_CharaList.empty()) return;
        for (cCharaDef& def : g_Stage.m_vPlacedChara) {
            if (def.m_byControl != 1) continue;
            cStageChara& c = g_CharaList.emplace_back();
            c.InitFromPlacement(m_nCharaSerial++, &def, nullptr, (def.m_nColumn + 10) * 32 + 16,
                                (def.m_nRow + 10) * 32 + 16, 0);
            c.PlaceAtBlock(def.m_nColumn, def.m_nRow);
            m_vCharaGroup[static_cast<size_t>(std::clamp(c.m_nPassValue, 0, kCharaGroups - 1))].push_back(&c);
        }
        UpdateAppearance();
    }
    void Frame() {
        TopUpShots();
        RunFrame();
        if (!m_vPlayer.empty()) {
            m_vPlayer[0].m_bDying = 0;
            m_vPlayer[0].m_nHp = 1000000;
        }
        m_nState = 2;
    }
};

double BestFps(cBusyScene& scene, int nFrames, int (*pfnPresent)(int, int), int nRounds = kRounds) {
    double best = 0;
    for (int r = 0; r < nRounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < nFrames; ++i) {
            scene.Frame();
            if (pfnPresent) pfnPresent(60, 1);
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, nFrames / s);
    }
    return best;
}

// A scene set up and brought into play (its first frame loads its pictures when a
// screen runs), warmed up by a second of frames.
void StartPlay(cBusyScene& scene, bool bScreen, int nCharas = kCharas) {
    BuildStage(nCharas);
    if (bScreen) {
        scene.RunFrame();  // Init: the surfaces, the session and the stage
    } else {
        scene.SetStage(0, 1);
    }
    scene.SpawnWalkers();
    scene.m_nState = 2;
    for (int i = 0; i < 60; ++i) scene.Frame();
}

std::string Counts(const cBusyScene& scene) {
    char text[120];
    std::snprintf(text, sizeof text, "(%zu characters, %zu shots in flight, %d shots added by the bench)",
                  g_CharaList.size(), scene.m_lShot.size(), scene.m_nAdded);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int nFrames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    char folder[] = "/tmp/play_busy_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    std::filesystem::current_path(folder);
    WritePictures();
    InstallShellServices();
    SetFramePacing(false);
    std::printf(
        "busy stage: %d characters, %d+ shots, 3 logic steps a frame, best of %d x %d frames (logic %d x)\n",
        kCharas, kShots, kRounds, nFrames, kLogicRounds);
    // The logic alone by the number of characters, the rounds taken in turns over the
    // counts so that a busy spell of the machine falls on all of them alike; the aims
    // above 200 follow from the figure at 200 of the same run.
    const int kCounts[] = {50, 100, 200, 400, 800};
    double best[std::size(kCounts)] = {};
    std::string counts[std::size(kCounts)];
    for (int r = 0; r < kLogicRounds; ++r) {
        for (size_t k = 0; k < std::size(kCounts); ++k) {
            const int n = kCounts[k];
            cBusyScene scene;
            StartPlay(scene, false, n);
            best[k] = std::max(best[k], BestFps(scene, std::max(1, nFrames * kCharas / n), nullptr, 1));
            counts[k] = Counts(scene);
        }
    }
    const double fps200 = best[2], fps800 = best[4];
    std::printf("logic by characters (frames/s, aim):\n");
    for (size_t k = 0; k < std::size(kCounts); ++k) {
        const int n = kCounts[k];
        const double aim = n <= kCharas
                               ? kLogicAim
                               : fps200 / std::pow(kGrowthFrom200To800, std::log2(n / double(kCharas)) / 2);
        std::printf("  %-6d %8.0f frames/s  aim >= %6.0f  %-5s  %s\n", n, best[k], aim,
                    best[k] >= aim ? "ok" : "below", counts[k].c_str());
    }
    std::printf("  frame time 800 / 200: %.2f (aim <= %.1f)\n", fps200 / fps800, kGrowthFrom200To800);
    struct cMode {
        int bD3D, nBpp;
        const char* lpName;
    };
    for (const cMode& m : {cMode{1, 32, "d3d32"}, cMode{1, 16, "d3d16"}, cMode{0, 32, "dd32"},
                           cMode{0, 16, "dd16"}, cMode{0, 8, "dd8"}}) {
        SetDisplayClientSize(640, 480);
        SetDisplayDesktopBpp(m.nBpp);
        if (!DDInit(m.bD3D, nullptr, 640, 480, m.nBpp, 0, 1, 1, 60, 0, g_Surface, g_BitmapLoad,
                    kSurfaceTableCount, 0)) {
            std::printf("%-8s start-up failed\n", m.lpName);
            continue;
        }
        if (IsDirect3D()) LinkSurfaceVariants();
        for (int i = 0; i < 256; ++i) g_Palette[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
        DDSetTransmit(255, 0, 255);
        {
            cBusyScene scene;
            StartPlay(scene, true);
            const double fps = BestFps(scene, nFrames, FrameGraphics().pfnPresent);
            std::printf("%-8s %8.0f frames/s  %s\n", m.lpName, fps, fps >= 200 ? "ok" : "below 200");
        }
        DDEnd();
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}
