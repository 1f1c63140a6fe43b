// play/stage_setup.cpp
// The stage set-up, SetStage in its fixed order (replays rely on the order in which it
// takes random numbers): the camera axes, the block map filled from the block
// placements, the heroes, the logic steps in which shots are tested against characters,
// the fresh counters of a run, and the stage's music and palette.
#include <climits>
#include <cstdint>
#include <new>

#include "content/stage_data.h"
#include "graphics/library_core.h"
#include "graphics/palette.h"
#include "platform/random.h"
#include "play/block_map.h"
#include "play/menu_cursor.h"
#include "play/play_scene.h"
#include "records/progress_state.h"
#include "shell/checked_access.h"
#include "shell/frame_timing.h"
#include "shell/input_state.h"
#include "shell/main_window_handle.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"

namespace {

// "メモリ不足により、ステージの初期設定に失敗しました！", then the stage file's name.
constexpr const char* kSetUpFailed =
    "\x83\x81\x83\x82\x83\x8A\x95\x73\x91\xAB\x82\xC9\x82\xE6\x82\xE8\x81\x41\x83\x58\x83\x65\x81\x5B\x83\x57"
    "\x82"
    "\xCC\x8F\x89\x8A\xFA\x90\xDD\x92\xE8\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x49\n%s";

// Number of extra cells the block map has on each side of the stage, on both axes. Stage cell 0 is
// therefore map cell kMargin.
constexpr int32_t kMargin = kStageMapMargin;

// Counts how often n can be halved before it reaches 0, so 0 gives 0, 99 gives 7 and 128 gives 8.
// The unsigned copy makes the shift bring in zeros, which ends the loop for a negative n too.
int32_t BitLength(int32_t n) {
    int32_t nBits = 0;
    for (uint32_t u = static_cast<uint32_t>(n); u != 0; u >>= 1) ++nBits;
    return nBits;
}

// Fills what both axes have in common. Sizes in cells become pixels at 32 a cell, and nAxis 0 is
// the horizontal one with the 640 pixel view. Shift and pitch are left to SetUpScrollAxes, since
// they differ between the axes.
void SetUpAxis(cScrollAxis& a, int32_t nAxis, int32_t nSize, int32_t nExtent) {
    a.m_nAxis = nAxis;
    a.m_nView = nAxis == 0 ? 640 : 480;
    a.m_nOrigin = kMargin;
    a.m_nCells = nSize + 2 * kMargin;
    a.m_nStageSize = nExtent + 640;
    a.m_nRangeStart = kMargin * 32;
    // The range leaves out the margins: it begins at the first stage cell and ends just past the
    // last, so 20 cells give a range of 640 pixels.
    const int32_t nEnd = (nSize + kMargin) * 32;
    a.m_nRangeEnd = nEnd < 0 ? 0 : nEnd;
}

// The set-up's out-of-memory box, naming the stage file, and the close request.
void SetUpFailedBox() {
    ErrorBoxF(kSetUpFailed, g_Stage.m_strPath.c_str());
    PostCloseToMainWindow();
}

}  // namespace

// The lower bounds are tested first, so StageMapTooLarge is asked only about sizes of at least 1
// by 1.
bool StageMapFits(int32_t nWidth, int32_t nHeight) {
    return nWidth >= 1 && nHeight >= 1 && !StageMapTooLarge(nWidth, nHeight);
}

void cPlayScene::SetUpScrollAxes() {
    SetUpAxis(m_ScrollX, 0, g_Stage.m_nWidth, g_Stage.m_nExtentX);
    // The row length is rounded up to a power of two, so that a cell's row can be reached by a
    // shift. For 100 cells, margins included, BitLength(99) is 7 and the pitch 128. Taking 1 off
    // first keeps an exact 128 at 128 instead of doubling it.
    m_ScrollX.m_nShift = BitLength(g_Stage.m_nWidth + 2 * kMargin - 1);
    m_ScrollX.m_nPitch = 1 << m_ScrollX.m_nShift;
    m_ScrollX.SetAutoScroll(g_Stage.m_bAutoScrollX, g_Stage.m_nAutoScrollSpeedX);
    m_ScrollX.SetLimits(g_Stage.m_nLimitLeft, g_Stage.m_nLimitRight, g_Stage.m_bLimitLeft,
                        g_Stage.m_bLimitRight);
    SetUpAxis(m_ScrollY, 1, g_Stage.m_nHeight, g_Stage.m_nExtentY);
    // Rows need no rounding: only the horizontal shift enters the cell index, and the map holds
    // exactly m_nCells rows.
    m_ScrollY.m_nShift = 0;
    m_ScrollY.m_nPitch = m_ScrollY.m_nCells;
    m_ScrollY.SetAutoScroll(g_Stage.m_bAutoScrollY, g_Stage.m_nAutoScrollSpeedY);
    m_ScrollY.SetLimits(g_Stage.m_nLimitTop, g_Stage.m_nLimitBottom, g_Stage.m_bLimitTop,
                        g_Stage.m_bLimitBottom);
}

void cPlayScene::BuildBlockMap() {
    // Emptied first because resize gives the free cell only to elements it adds; without this,
    // blocks of the previous stage would stay in the map.
    g_BlockMap.clear();
    cBlockCell free;
    free.m_Block.m_nGraphic = 0;
    free.m_Block.m_byCollision = 0;
    free.m_Block.m_bNoReplace = 0;
    // Both factors are widened before the product, so it is not formed in 32 bits. SetUpScrollAxes
    // must have run, as pitch and row count come from it.
    g_BlockMap.resize(static_cast<size_t>(m_ScrollX.m_nPitch) * static_cast<size_t>(m_ScrollY.m_nCells),
                      free);
    for (const cBlockDef& b : g_Stage.m_vPlacedBlock) {
        // Row and column are moved by the margin, then the row is shifted by the pitch. With a
        // shift of 7, stage row 2 and column 3 give (2 + kMargin) * 128 + 3 + kMargin. If two
        // placements name the same cell, the later one stays.
        const int32_t nCell = ((b.m_nRow + kMargin) << m_ScrollX.m_nShift) + b.m_nColumn + kMargin;
        CheckedAt(g_BlockMap, nCell).m_Block = b;
    }
}

// Marks which of the n logic steps of a frame test shots, by spreading m marks evenly from step 0.
// For n = 10 and m = 4 the stride is 2.5, the positions are 0, 2.5, 5 and 7.5, and steps 0, 2, 5
// and 7 are marked.
void cPlayScene::BuildHitSteps() {
    const int32_t n = g_Stage.m_nStepsPerFrame;
    int32_t m = g_Stage.m_nHitLevel;
    if (m < 0) m = 0;
    if (m > n) m = n;
    // Level 0, and a negative one after the clamp, means a test in every step, not in none. It
    // also keeps the division below from dividing by 0.
    if (m == 0) {
        m_vHitSteps.assign(n, 1);
        return;
    }
    m_vHitSteps.assign(n, 0);
    // Since m is at most n, the stride is at least 1, and successive positions fall on different
    // steps.
    const double dStep = static_cast<double>(n) / m;
    double dPos = 0.0;
    int32_t nCount = 0;
    do {
        m_vHitSteps[static_cast<int32_t>(dPos)] = 1;
        dPos += dStep;
        ++nCount;
    } while (static_cast<int32_t>(dPos) < n);
    // Should the running sum reach n before m steps are marked, the last step takes a mark.
    if (nCount < m) m_vHitSteps[n - 1] = 1;
}

// The size is tested before anything is computed from it, because the shift, the pitch and the map
// size all rely on it. Running out of memory is caught here and not left to SetStage, so the map
// is emptied and the box appears once.
bool cPlayScene::PrepareStageMap() {
    if (!StageMapFits(g_Stage.m_nWidth, g_Stage.m_nHeight)) {
        SetUpFailedBox();
        return false;
    }
    try {
        SetUpScrollAxes();
        BuildBlockMap();
    } catch (const std::bad_alloc&) {
        g_BlockMap.clear();
        SetUpFailedBox();
        return false;
    }
    return true;
}

// A fresh start requests the stage's music even if that number is already playing, unless
// m_bBgmKeep is set. Otherwise only a different number is requested, so a retry with the same
// music lets it play on.
void cPlayScene::RequestStageMusic(int bFresh) {
    const int32_t nPlaying = g_Progress.m_nBgm;
    if (bFresh) {
        if (g_Stage.m_bBgmKeep && nPlaying == g_Stage.m_nBgm) {
            // The comparison looks at the number alone. For number 0 the request is still made,
            // because m_nBgmValue may differ while the number is equal.
            if (nPlaying == 0) RequestBgm(0, g_Stage.m_nBgmValue);
            return;
        }
        RequestBgm(g_Stage.m_nBgm, g_Stage.m_nBgmValue);
    } else if (nPlaying != g_Stage.m_nBgm) {
        RequestBgm(g_Stage.m_nBgm, g_Stage.m_nBgmValue);
    }
}

void cPlayScene::SetStage(int bReset, int bFresh) {
    try {
        // The catch covers allocations outside PrepareStageMap, such as those for heroes and stage
        // objects. The set-up is then left where it stopped.
        RunSetStage(bReset, bFresh);
    } catch (const std::bad_alloc&) {
        SetUpFailedBox();
    }
}

void cPlayScene::RunSetStage(int bReset, int bFresh) {
    // 1. The previous run's objects.
    EcLog("In SetStage");
    m_nFrame = 0;
    m_vShotGroup.assign(kCharaGroups, {});
    m_lShot.clear();
    m_vCharaGroup.assign(kCharaGroups, {});
    g_CharaList.clear();
    g_ItemList.clear();
    // 2. A retry starts from the start-of-stage copy.
    if (bReset) {
        ReloadReplay();
        // The settings come back before the seed, music, map and time limit are worked out, so all
        // of these start from the restored values.
        g_Stage.RestoreSettingsFrom(g_StageStart);
    }
    // 3. Every random number of the stage comes from this seed on the game thread.
    ChooseSeed();
    SRand(static_cast<uint32_t>(m_nSeed));
    // 4. Carried hero values go into the hero's placement before it is built.
    if (g_Stage.m_bCarryOverIn) {
        // This has to come before the music request, the time limit and PlaceHeroes:
        // ApplyCarryOver may replace the stage's music number and time limit as well as the hero's
        // properties.
        const int nHero = g_Stage.FindHero();
        g_Progress.ApplyCarryOver(0, CheckedAt(g_Stage.m_vPlacedChara, nHero), g_Stage);
    }
    // 5, 6.
    RequestStageMusic(bFresh);
    // Zeroed before PlaceHeroes, which takes the first character number, so the hero gets 0.
    m_nCharaSerial = m_nItemSerial = m_nShotSerial = 0;
    g_Stage.SetSpeedLevel(g_Stage.m_nSpeedLevel);
    // 7, 8.
    if (!PrepareStageMap()) return;
    // 9 - 11.
    m_nHeroCount = 1;
    m_vPlayer.assign(static_cast<size_t>(m_nHeroCount), cHero{});
    PlaceHeroes();
    // 12. 256 stage variables, so that every index the expressions can name exists.
    m_vStageVar.assign(kStageVars, 0);
    // 13 - 15: the hero first in its hit group, then every character in its own.
    PlaceStageObjects();
    if (cChara* lpHero = Hero()) FileInHitGroup(*lpHero);
    for (cStageChara& c : g_CharaList) FileInHitGroup(c);
    // 16.
    auto anySide = [](const cStageSubRecord& r) {
        return r.m_bSide[0] || r.m_bSide[1] || r.m_bSide[2] || r.m_bSide[3] ? 1 : 0;
    };
    m_bRemoveOffscreenChara = anySide(g_Stage.m_OffScreen[0]);
    m_bRemoveOffscreenBlockChara = anySide(g_Stage.m_OffScreen[1]);
    m_bRemoveOffscreenItem = anySide(g_Stage.m_OffScreen[2]);
    // 17.
    ClearDisplayObjects();
    ClearPictures();
    ReleaseMessageSurfaces();
    // 18 - 20.
    BuildHitSteps();
    m_nEndRequest = 0;
    m_nBannerCount = m_nBanner2Count = 0;
    if (g_Stage.m_bTimeLimit) {
        m_bNoTimeLimit = 0;
        // This may be the carried limit. Without a limit the clock holds 999 and m_bNoTimeLimit
        // marks it as not counting as one.
        m_nTime = g_Stage.m_nTimeLimit;
    } else {
        m_nTime = 999;
        m_bNoTimeLimit = 1;
    }
    m_nPlayFrames = m_nPlayTime = 0;
    m_vGroupSwitch.assign(60, 0);
    m_nNextStageKind = 0;
    m_nStep = 0;
    g_Progress.m_nScore = 0;
    // 21.
    if (IsReplayPlayback() || IsEditorDirectPlay()) g_Progress.ClearRunTotals();
    g_Progress.SaveCheckpoint();
    for (cInputState& in : g_InputStates) {
        in.ClearHistory();
        in.TrimEvents();
    }
    g_MenuCursor.Reset();
    FrameSkipCount(0, 0);
    for (cBackgroundLayer& layer : g_Stage.m_vBackground) layer.m_dOffsetX = layer.m_dOffsetY = 0;
    SetStagePalette();
    g_nPlayFrameRate = g_Stage.m_nFrameRate;
    // 22, 23.
    FireStartFlows();
    UpdateAppearance();
    m_bShowHud = g_Stage.m_bShowHud;
    DDSetVirBackBuffer(0);
    EcLog("Out SetStage");
}

// Builds each hero from the hero placement, moves it to its cell and offset, then centres the
// camera on the first hero. When m_bStartPos is set, the stored position and facing are written
// into the placement itself.
void cPlayScene::PlaceHeroes() {
    for (int32_t i = 0; i < static_cast<int32_t>(m_vPlayer.size()); ++i) {
        cHero& hero = m_vPlayer[static_cast<size_t>(i)];
        cCharaDef& p = CheckedAt(g_Stage.m_vPlacedChara, g_Stage.FindHero());
        // The facing is set before InitFromPlacement and the offsets below, which both work from
        // the placement; the cell is changed only afterwards.
        if (g_Progress.m_bStartPos) p.m_byFacing = static_cast<uint8_t>(g_Progress.m_nStartPosDir);
        // The start point is the placement's cell even when a checkpoint moves it.
        const double x = (p.m_nColumn + 10) * 32 + 16;
        const double y = (p.m_nRow + 10) * 32 + 16;
        hero.InitFromPlacement(m_nCharaSerial++, &p, x, y);
        if (g_Progress.m_bStartPos) {
            p.m_nColumn = static_cast<int16_t>(g_Progress.m_nStartPosX);
            p.m_nRow = static_cast<int16_t>(g_Progress.m_nStartPosY);
        }
        hero.PlaceAtBlock(p.m_nColumn, p.m_nRow);
        const double dx = p.OffsetX(0, p.m_byFacing);
        const double dy = p.OffsetY(0, p.m_byFacing);
        // Left and right edge, and top and bottom edge, move by the same amount, so the hero's
        // size stays as it was.
        hero.m_dX += dx;
        hero.m_dRight += dx;
        hero.m_dY += dy;
        hero.m_dBottom += dy;
        // Comes after InitFromPlacement, so that the carried hit and skill points replace the ones
        // the hero was built with.
        if (g_Stage.m_bCarryOverIn) g_Progress.ApplyRemainingHpSp(i, &hero.m_nHp, &hero.m_nSp);
        hero.m_Anim.SetSequence(hero.m_bFloat ? 2 : 0, 1);
    }
    cHero* lpHero = m_vPlayer.empty() ? nullptr : &m_vPlayer[0];
    if (!lpHero) return;
    // Half the view is taken off and half the hero added, which puts its middle in the middle of
    // the view: at x 1000 and width 32 the camera goes to 696. Clamp then keeps it within the axis
    // limits, and the screen rectangle is worked out from the final camera position.
    m_ScrollX.m_dPos = lpHero->m_dX - 320 + lpHero->m_nWidth / 2;
    m_ScrollX.Clamp();
    m_ScrollY.m_dPos = lpHero->m_dY - 240 + lpHero->m_nHeight / 2;
    m_ScrollY.Clamp();
    lpHero->UpdateScreenRect();
    if (lpHero->m_Def.m_bySightShape != 0) CreateZoomSurfaces();
}

void cPlayScene::SetStagePalette() {
    if (g_nBpp != 8) return;
    // Matters in 8-bit mode only. The copy is filled even without a DirectDraw palette object, and
    // the object, when there is one, takes all 256 entries from it.
    for (int i = 0; i < 256; ++i) g_ScreenPalette[i] = g_Palette[i];
    if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 0, 256, g_ScreenPalette);
}
