// tools/makegame/stages.cpp
// The stages of the bundled game, each drawn as rows of letters: one letter a cell.
#include <string>
#include <vector>

#include "content/palette.h"
#include "content/stage_data.h"
#include "tools/makegame/canvas.h"
#include "tools/makegame/project.h"

namespace {

// The cells play puts around the map on every side.
constexpr int kMapBorder = 10;

// Cell letters: blocks, characters and items of the common palette.
struct cLetter {
    char ch;
    int kind;  // 0 block, 1 character, 2 item
    int entry;
};
constexpr cLetter kLetters[] = {
    {'#', 0, kBlockGround},  {'=', 0, kBlockEarth},    {'B', 0, kBlockBrick},  {'^', 0, kBlockSpikes},
    {'S', 0, kBlockSpring},  {'g', 0, kBlockGateOff},  {'G', 0, kBlockGateOn}, {'I', 0, kBlockIce},
    {'T', 0, kBlockStone},   {'C', 0, kBlockCastle},   {'L', 0, kBlockLava},   {'@', 1, kCharaHero},
    {'w', 1, kCharaWalker},  {'h', 1, kCharaHopper},   {'f', 1, kCharaFlyer},  {'K', 1, kCharaBoss},
    {'p', 1, kCharaCarrier}, {'v', 1, kCharaVillager}, {'t', 1, kCharaTurret}, {'o', 2, kItemCoin},
    {'H', 2, kItemHeart},    {'1', 2, kItemLife},      {'*', 2, kItemGoal},    {'d', 2, kItemGem},
    {'l', 2, kItemLever},    {'a', 1, kCharaAcrobat},
};

struct cStagePlan {
    const char* file;  // the file name under the stage folder
    int bgm;
    int sky;                        // fill colour of the back layer
    int timeLimit;                  // seconds; 0 none
    std::vector<std::string> rows;  // 15 rows, all of one width
    // What the hero does beside what the keys make it do.
    enum eHeroRole {
        kHeroPlays,
        kHeroClearsAfterBoss,  // clears the stage once the boss is defeated
        kHeroShowsTheEnd,      // no keys: the story's end, shown by the hero's one flow
    } nHeroRole = kHeroPlays;
};

bool WriteStage(const cStagePlan& plan) {
    cStageData& s = g_Stage;
    s.SetDefaults();
    const int width = static_cast<int>(plan.rows[0].size());
    const int height = static_cast<int>(plan.rows.size());
    s.m_nWidth = width;
    s.m_nHeight = height;
    // The stage area objects are kept in, in dots: the map with the border of 10
    // cells that play adds on every side, less one view (a stored 0 puts the hero
    // outside the area at its first step).
    s.m_nExtentX = (width + 2 * kMapBorder) * 32 - 640;
    s.m_nExtentY = (height + 2 * kMapBorder) * 32 - 480;
    s.m_nLimitRight = width - 1;
    s.m_nLimitBottom = height - 1;
    s.m_nBgm = plan.bgm;
    s.m_vBackground[0].m_nFillColour = plan.sky;
    // In front of everything, fixed on the screen: the footer strip behind the hint
    // lines the play scene writes at the screen's foot.
    s.m_vBackground.resize(2);
    cBackgroundLayer& footer = s.m_vBackground[1];
    footer.m_nPass = 1;
    footer.m_dFactorX = footer.m_dFactorY = 0;
    footer.m_strPicture = "bmp\\back\\Footer.bmp";
    s.m_bTimeLimit = plan.timeLimit > 0 ? 1 : 0;
    if (plan.timeLimit > 0) s.m_nTimeLimit = plan.timeLimit;
    s.SetSpeedLevel(s.m_nSpeedLevel);
    const bool bEnding = plan.nHeroRole == cStagePlan::kHeroShowsTheEnd;
    if (bEnding) {
        // A scene, not a stage: no status line, no banners, and the clear moves on by
        // itself without a results panel.
        s.m_bShowHud = 0;
        s.m_bStageBanner = 0;
        s.m_bStartBanner = 0;
        s.m_bClearBanner = 0;
        s.m_bAutoClear = 1;
    }
    for (int row = 0; row < height; ++row) {
        const std::string& line = plan.rows[row];
        for (int col = 0; col < width && col < static_cast<int>(line.size()); ++col) {
            for (const cLetter& l : kLetters) {
                if (l.ch != line[col]) continue;
                if (l.kind == 0) {
                    cBlockDef b = g_CommonPalette.m_vBlock[l.entry];
                    b.m_nColumn = static_cast<int16_t>(col);
                    b.m_nRow = static_cast<int16_t>(row);
                    s.m_vPlacedBlock.push_back(b);
                } else if (l.kind == 1) {
                    cCharaDef c = g_CommonPalette.m_vChara[l.entry];
                    c.m_nColumn = static_cast<int16_t>(col);
                    c.m_nRow = static_cast<int16_t>(row);
                    if (l.entry == kCharaHero) c.m_byFacing = 1;
                    if (l.entry == kCharaHero && plan.nHeroRole == cStagePlan::kHeroClearsAfterBoss)
                        c.m_vFlow.push_back(ClearAfterBossFlow());
                    // In the end the others only stand by.
                    if (bEnding) c.m_vFlow.clear();
                    if (l.entry == kCharaHero && bEnding) c.m_vFlow.push_back(EndingFlow());
                    // A record starts carrying item placement 0; these carry nothing (a
                    // walker carrying the goal cleared the stage at its defeat).
                    c.m_nCarriedItem = -1;
                    s.m_vPlacedChara.push_back(c);
                } else {
                    cItemDef i = g_CommonPalette.m_vItem[l.entry];
                    i.m_nColumn = static_cast<int16_t>(col);
                    i.m_nRow = static_cast<int16_t>(row);
                    s.m_vPlacedItem.push_back(i);
                }
            }
        }
    }
    return s.Save((std::string("default\\stg4\\") + plan.file).c_str());
}

const int kSkyBlue = Ramp(7, 12);
const int kCaveDark = GreyShade(6);
const int kCastleRed = Ramp(0, 2);
const int kDusk = Ramp(9, 4);

std::vector<cStagePlan> Plans() {
    std::vector<cStagePlan> plans;
    // The first part of the field: a short walk right to the star.
    plans.push_back({"s01-1.stg4_753",
                     kBgmField,
                     kSkyBlue,
                     0,
                     {
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "...........ooo................",
                         "..............................",
                         "..@.v...o.o.o.o.*.............",
                         "##############################",
                         "==============================",
                     }});
    // The second part: walkers, a pit of spikes, a spring up to a ledge.
    plans.push_back({"s01-2.stg4_753",
                     kBgmField,
                     kSkyBlue,
                     0,
                     {
                         "........................................",
                         "........................................",
                         "........................................",
                         "........................................",
                         "........................................",
                         "........................................",
                         "......................ooo...............",
                         "......................BBBBB.............",
                         "........................................",
                         "..........o.o.o.........................",
                         "..........BBBBB.......................1.",
                         "........................................",
                         "..@.....w.........S.......w.....H.....*.",
                         "##############^^^####.##################",
                         "==============^^^====.==================",
                     }});
    // The cave: ice, hoppers, a flyer, a carrier over lava, a lever that raises a
    // bridge of gates, gems counted in common variable 1.
    plans.push_back({"s02-1.stg4_753",
                     kBgmField,
                     kCaveDark,
                     0,
                     {
                         "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
                         "T..............................................T",
                         "T..............................................T",
                         "T..............f...............................T",
                         "T..............................................T",
                         "T..............................................T",
                         "T..........d.d.d...............................T",
                         "T...............................d..............T",
                         "T..............................................T",
                         "T..............................................T",
                         "T...................................d..........T",
                         "T................................p.............T",
                         "T.@.l....h.........................H.........*.T",
                         "TTTTTTIIIIIIIITTTTTTGGGGLLLLLLLLLLTTTTTTTTTTTTTT",
                         "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
                     }});
    // The castle: a turret and the boss, whose defeat clears the stage once it has shown.
    plans.push_back({"s03-1.stg4_753",
                     kBgmCastle,
                     kCastleRed,
                     0,
                     {
                         "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
                         "C............................C",
                         "C............................C",
                         "C............................C",
                         "C............................C",
                         "C............................C",
                         "C............................C",
                         "C............................C",
                         "C.......BBB..................C",
                         "C............................C",
                         "C............................C",
                         "C...........t................C",
                         "C.@..H...............K.......C",
                         "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
                         "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
                     },
                     cStagePlan::kHeroClearsAfterBoss});
    // The story's end, on the field before the freed castle: the hero among villagers,
    // no key moving it.
    plans.push_back({"e01-1.stg4_753",
                     kBgmFanfare,
                     kSkyBlue,
                     0,
                     {
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "..............C.C.C.",
                         "..............CCCCC.",
                         "..............CCCCC.",
                         "..............CCCCC.",
                         ".....v..@..v..CCCCC.",
                         "####################",
                         "====================",
                     },
                     cStagePlan::kHeroShowsTheEnd});
    // Challenge stages: one screen each with a time limit.
    plans.push_back({"c01-1.stg4_753",
                     kBgmField,
                     kDusk,
                     60,
                     {
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "......ooooo.........",
                         "....................",
                         "..@.o.o.o.o.o.o.*...",
                         "####################",
                         "====================",
                     }});
    plans.push_back({"c02-1.stg4_753",
                     kBgmField,
                     kDusk,
                     60,
                     {
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..........ooo.........ooo.....",
                         "..........BBB.........BBB.....",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..@....S.........S.........*..",
                         "########^^^^#########^^^^#####",
                         "========^^^^=========^^^^=====",
                     }});
    plans.push_back({"c03-1.stg4_753",
                     kBgmField,
                     kDusk,
                     90,
                     {
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............f...............",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..@......w.....h.....w......*.",
                         "##############################",
                         "==============================",
                     }});
    // The yard, off the map: acrobats sway and leap on their timed animations between
    // the hero and the star.
    plans.push_back({"y01-1.stg4_753",
                     kBgmField,
                     kSkyBlue,
                     0,
                     {
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..............................",
                         "..........ooo.................",
                         "..............................",
                         "..@....a....a....a.........*..",
                         "##############################",
                         "==============================",
                     }});
    return plans;
}

}  // namespace

bool WriteStages() {
    for (const cStagePlan& plan : Plans())
        if (!WriteStage(plan)) return false;
    // Leave the global stage empty for whoever runs next in this process.
    g_Stage.SetDefaults();
    return true;
}
