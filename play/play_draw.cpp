// play/play_draw.cpp
// One picture of the running stage in the back buffer: background layers, blocks, the
// hero, items, characters and shots by draw layer, front layers, pictures, effects,
// message windows, the screen effect, the status line, the time, the caption and the
// colour effect. Drawing draws no random numbers. What it changes in the play (a
// character erased after its death display, the hero's next life) depends only on
// the objects' own counters, never on the back end.
#include <iterator>

#include "content/stage_data.h"
#include "graphics/batch.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/library_core.h"
#include "objects/block_icon.h"
#include "objects/conditions.h"
#include "objects/graphic_ref.h"
#include "objects/hero.h"
#include "objects/item_object.h"
#include "objects/shot.h"
#include "objects/stage_chara.h"
#include "platform/numeric.h"
#include "play/block_map.h"
#include "play/play_graphics.h"
#include "play/play_scene.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/colour_animation.h"
#include "shell/scene_manager.h"

namespace {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr int kBlankColour = 16;
constexpr int kBackgroundSlot = 55;  // layers 0..7 in slots 55..62
constexpr int kBackgroundLayers = 8;
constexpr int kMarkSheet = 43;
constexpr int kDrawLayers = 8;
// Bounds the tiling loops of DrawBackgrounds. Each tile moves them on by at least one dot, so even
// a surface one dot wide needs 640 tiles in a row and stays below the bound.
constexpr int kMaxTiles = 1000;  // per row, and rows per layer
// 15 rows and 20 columns of 32 dots fill 480 by 640; the extra one covers the strip that opens
// when the camera stands inside a cell.
constexpr int kBlockRows = 16;
constexpr int kBlockColumns = 21;

// The surface of background layer i, or null when it has none or no size to tile.
DDSURFACEDATA* BackgroundSurface(size_t i) {
    if (i >= kBackgroundLayers) return nullptr;
    DDSURFACEDATA* sd = SystemSurface(kBackgroundSlot + static_cast<int>(i));
    if (!sd || sd->nWidth <= 0 || sd->nHeight <= 0) return nullptr;
    return sd;
}

// v wrapped into 0..n - 1 (n > 0).
int Wrap(int v, int n) {
    // The C++ remainder takes the sign of v: -5 % 640 is -5, which the next line turns into 635.
    v %= n;
    return v < 0 ? v + n : v;
}

}  // namespace

void cPlayScene::Draw(int bFull, int bFrozen, int bAdvance, int bCaption) {
    // 1.
    DDSURFACEDATA* lpSheet = SystemSurface(kComposedSheetSlot);
    DDSURFACEDATA* lpSheet2 = SystemSurface(kComposedSheet2Slot);
    if ((lpSheet && lpSheet->bLost) || (lpSheet2 && lpSheet2->bLost)) {
        // Composed again before anything is drawn from the sheets. The lost flags are cleared
        // afterwards, so one loss costs one composition and not one in each frame.
        ComposeCellSheets();
        if (lpSheet) lpSheet->bLost = 0;
        if (lpSheet2) lpSheet2->bLost = 0;
    }
    // 2.
    if (m_ScreenEffect.m_nNumber != 0) DDSetVirBackBuffer(1);
    // 3. Self-scrolling layers move in frozen frames too.
    ScrollBackgrounds();
    DrawBackgrounds(&BackBuffer, 0);
    // 4.
    if (!bFull && m_nState == 3 && g_SystemData.m_bPauseHideStage) {
        // A paused stage that is to stay hidden shows its background layers and the colour effect,
        // nothing else. Returning here also means that no death display, effect, message or
        // picture moves on in this frame.
        DrawBackgrounds(&BackBuffer, 1);
        DrawColorEffect(bFrozen);
        return;
    }
    // 5.
    DrawPictures(&BackBuffer, 0, bFrozen);
    DrawBlocks(&BackBuffer, 0);
    // 6. The hero's end of death may set the stage up again: each list is walked
    // afresh after it.
    const bool bByLayer = g_Stage.m_bDrawByLayer != 0;
    // Without draw layers a single pass takes every object, in the order hero, items, characters,
    // shots. With them an object is drawn in the pass that equals its m_chZ or m_byZ, so a value
    // outside 0..7 is met by no pass. Both settings are read before the loop: a stage set up again
    // by DrawHero does not change them halfway.
    const int nPasses = bByLayer ? kDrawLayers : 1;
    for (int z = 0; z < nPasses; ++z) {
        auto inPass = [bByLayer, z](int nLayer) { return !bByLayer || nLayer == z; };
        if (!m_vPlayer.empty() && inPass(m_vPlayer[0].m_Def.m_chZ)) DrawHero(bFrozen);

        DDBeginBatch(TRUE);
        DDAddBatchTexture(SystemSurface(kMarkSheet));
        for (cItemObject& item : g_ItemList) {
            // Carried items are left out here; DrawCharacter calls DrawCarriedItemIcon for the
            // characters instead.
            if (!inPass(item.m_Def.m_chZ) || !item.m_bOnScreen || item.m_bCarried) continue;
            item.UpdateScreenRect();
            item.Draw(&BackBuffer, bFrozen);
        }
        DDFlushBatch();

        // Erased through the scene, so that a walk this drawing interrupts (a display
        // loop runs inside one) steps past the character too.
        cListWalk<cStageChara> walk(g_CharaList);
        while (cStageChara* lpChara = walk.Next())
            if (inPass(lpChara->m_Def.m_chZ) && DrawCharacter(lpChara, bFrozen) == 1)
                EraseCharacter(*lpChara);

        DDBeginBatch(FALSE);
        for (cShot& shot : m_lShot) {
            if (!inPass(shot.m_Shot.m_byZ) || !shot.IsOnScreen()) continue;
            shot.UpdateScreenRect();
            shot.Draw(&BackBuffer, bFrozen);
        }
        DDFlushBatch();
    }
    // 7.
    DrawBlocks(&BackBuffer, 1);
    // The front layers come after the front blocks and so cover them. The sight mask then covers
    // the stage drawn so far, while the pictures of layer 1, the effects and the messages lie
    // above it.
    DrawBackgrounds(&BackBuffer, 1);
    DrawConditionAreas(&BackBuffer);
    if (!m_vPlayer.empty()) m_vPlayer[0].DrawSightMask(&BackBuffer);
    DrawPictures(&BackBuffer, 1, bFrozen);
    // 8.
    DDBeginBatch(FALSE);
    // erase hands back the element after the removed one, so an effect that ends does not make the
    // loop skip its neighbour. The messages below are walked the same way, but leave through
    // EraseMessage.
    for (auto it = m_lEffect.begin(); it != m_lEffect.end();)
        it = it->Draw(&BackBuffer, bFrozen) == 1 ? m_lEffect.erase(it) : std::next(it);
    DDFlushBatch();
    // 9.
    for (auto it = m_lMessage.begin(); it != m_lMessage.end();)
        it = it->Draw(&BackBuffer, bFrozen, m_nFrame) == 1 ? EraseMessage(it) : std::next(it);
    // 10.
    RunScreenEffect(bFrozen);
    // Drawn once the screen effect has run, so the effect works on a picture that has no status
    // line, time or caption in it yet.
    DrawHud(&BackBuffer);
    DrawTime(&BackBuffer, bAdvance);
    // 11.
    if (bCaption) DrawCaption(&BackBuffer);
    // 12.
    AnimatePalette();
    DrawColorEffect(bFrozen);
}

// Draws a living hero with its gauges, or one frame of the death display. When DrawDeath reports
// the end with 1, this method also decides how play goes on: the replay starts over, state 6 when
// no life could be taken, state 5 when the continue setting applies, or the stage is set up again
// at once.
void cPlayScene::DrawHero(int bFrozen) {
    if (m_vPlayer.empty()) return;
    cHero& hero = m_vPlayer[0];
    hero.UpdateScreenRect();
    if (!hero.m_bDying) {
        hero.Draw(&BackBuffer, bFrozen);
        hero.DrawHpGauge(&BackBuffer);
        hero.DrawSpGauge(&BackBuffer);
        return;
    }
    if (hero.DrawDeath(&BackBuffer, bFrozen) != 1) return;
    // The death display has ended; SetStage below makes a new hero, so `hero` is not
    // used again.
    if (IsReplayPlayback()) {
        // Playback takes no life. It goes back to checkpoint 1 just as TakePlayInput does when the
        // recording runs out, and the checkpoint has to be restored before SetStage builds the
        // stage from the progress.
        g_Progress.RestoreCheckpoint(1);
        SetStage(1, 1);
        m_nState = 1;
        return;
    }
    // The life is taken before the checkpoint is restored. When it is refused, the progress stays
    // as it was at the death.
    if (!TakeLife(g_Progress)) {
        m_nState = 6;
        return;
    }
    if (g_Stage.m_bCarryOverIn) g_Progress.ClearFlaggedValues();
    g_Progress.RestoreCheckpoint(0);
    if (g_SceneManager.m_nPlayMode == 0 && g_SystemData.m_bContinue) {
        // The checkpoint is already restored at this point, but the stage is not set up; that is
        // left to whatever follows state 5.
        m_nSubState = 0;
        m_nState = 5;
        return;
    }
    SetStage(1, 0);
    m_nState = 1;
}

// Returns 1 when the death display has ended, which tells Draw to erase the character, and 0
// otherwise. Dying is tested before m_bOnScreen, so a character that dies out of sight still
// finishes its display and is removed.
int cPlayScene::DrawCharacter(cChara* lpChara, int bFrozen) {
    cChara& c = *lpChara;
    if (c.m_bDying) {
        c.UpdateScreenRect();
        return c.DrawDeath(&BackBuffer, bFrozen) == 1 ? 1 : 0;
    }
    if (!c.m_bOnScreen) {
        // A character jumping out of sight keeps its effects running.
        if (c.m_bJumping) {
            c.UpdateScreenRect();
            c.UpdateAttachedEffects(0);
            c.StepEffectNoDraw(0);
        }
        return 0;
    }
    // The body is not drawn, but its effects are stepped, so they do not stand still while it is
    // hidden. The gauges are still drawn.
    if (c.m_bHideNow || c.m_Def.m_bTransparent) {
        c.UpdateScreenRect();
        c.UpdateAttachedEffects(0);
        c.StepEffectNoDraw(0);
        c.DrawHpGauge(&BackBuffer);
        c.DrawSpGauge(&BackBuffer);
        return 0;
    }
    c.UpdateScreenRect();
    c.Draw(&BackBuffer, bFrozen);
    c.DrawHpGauge(&BackBuffer);
    c.DrawSpGauge(&BackBuffer);
    // The parameter is a plain cChara; the cast gives null for one that is no stage character, and
    // then no icon is drawn.
    if (auto* lpStage = dynamic_cast<cStageChara*>(lpChara)) lpStage->DrawCarriedItemIcon(&BackBuffer);
    return 0;
}

// Moves the self-scrolling layers once per drawn frame and keeps their offsets within the surface
// size. Layers without a usable surface stay where they are, as there is no size to wrap by.
void cPlayScene::ScrollBackgrounds() {
    for (size_t i = 0; i < g_Stage.m_vBackground.size(); ++i) {
        const DDSURFACEDATA* sd = BackgroundSurface(i);
        if (!sd) continue;
        cBackgroundLayer& layer = g_Stage.m_vBackground[i];
        const double w = sd->nWidth, h = sd->nHeight;
        if (layer.m_bAutoX) {
            layer.m_dOffsetX -= layer.m_dFactorX;
            // With w 640, an offset of 2 and a factor of 5 give -3, wrapped to 637; 638 and -5
            // give 643, wrapped to 3. One correction is enough while the factor is no larger than
            // the surface.
            if (layer.m_dOffsetX < 0)
                layer.m_dOffsetX += w;
            else if (layer.m_dOffsetX >= w)
                layer.m_dOffsetX -= w;
        }
        if (layer.m_bAutoY) {
            layer.m_dOffsetY -= layer.m_dFactorY;
            if (layer.m_dOffsetY < 0)
                layer.m_dOffsetY += h;
            else if (layer.m_dOffsetY >= h)
                layer.m_dOffsetY -= h;
        }
    }
}

// Draws the visible layers of one pass, tiled over the screen. The back pass must cover every dot,
// because it comes first in the picture and what the buffer held before would show through; hence
// the two blank fills.
void cPlayScene::DrawBackgrounds(DDSURFACEDATA* lpDst, int bFront) {
    auto& layers = g_Stage.m_vBackground;
    if (!bFront) {
        bool bAny = false;
        // Counts the visible layers of both passes. A stage with front layers alone gets past this
        // test and is blanked by the last line of the method.
        for (const cBackgroundLayer& layer : layers) bAny = bAny || layer.m_bVisible;
        if (!bAny) {
            DDFillRect(lpDst, 0, 0, kScreenW, kScreenH, kBlankColour);
            return;
        }
    }
    const double camX = m_ScrollX.m_dPos, camY = m_ScrollY.m_dPos;
    // The scroll origin is counted in cells: origin 3 is 96 dots.
    const int originX = m_ScrollX.m_nOrigin * 32, originY = m_ScrollY.m_nOrigin * 32;
    bool bDrawn = false;
    for (size_t i = 0; i < layers.size(); ++i) {
        const cBackgroundLayer& layer = layers[i];
        if (!layer.m_bVisible || (layer.m_nPass != 0) != (bFront != 0)) continue;
        if (layer.m_bFill) {
            DDFillRect(lpDst, 0, 0, kScreenW, kScreenH, static_cast<DWORD>(layer.m_nFillColour));
            bDrawn = true;
            continue;
        }
        DDSURFACEDATA* sd = BackgroundSurface(i);
        if (!sd) continue;
        const int w = sd->nWidth, h = sd->nHeight;
        // For a self-scrolling layer the factor is its speed, and the layer follows the camera dot
        // for dot. For the others it is a ratio: 200 dots from the origin with factor 0.5 shift
        // the layer by 100.
        const int sx = layer.m_bAutoX ? DoubleToInt(layer.m_dOffsetX + camX - originX)
                                      : DoubleToInt((DoubleToInt(camX + 0.5) - originX) * layer.m_dFactorX);
        const int sy = layer.m_bAutoY ? DoubleToInt(layer.m_dOffsetY + camY - originY)
                                      : DoubleToInt((DoubleToInt(camY) - originY) * layer.m_dFactorY);
        // The first layer of the back pass is copied without the colour key, so its key-coloured
        // dots cover the old picture too. Later layers and front layers let what lies beneath show
        // through.
        const int nKey = bFront || bDrawn ? 1 : 0;
        DDBeginBatch(FALSE);
        int srcY = Wrap(sy, h);
        // The first tile may be cut, the next ones start at 0: with h 240 and sy 100 the rows
        // begin at y 0, 140 and 380, with heights 140, 240 and 240.
        for (int y = 0, nRows = 0; y < kScreenH && nRows < kMaxTiles; ++nRows) {
            const int th = h - srcY;
            int srcX = Wrap(sx, w);
            for (int x = 0, nCols = 0; x < kScreenW && nCols < kMaxTiles; ++nCols) {
                const int tw = w - srcX;
                DDBltFast(lpDst, x, y, tw, th, sd, srcX, srcY, nKey);
                x += tw;
                srcX = 0;
            }
            y += th;
            srcY = 0;
        }
        DDFlushBatch();
        bDrawn = true;
    }
    if (!bFront && !bDrawn) DDFillRect(lpDst, 0, 0, kScreenW, kScreenH, kBlankColour);
}

void cPlayScene::DrawBlocks(DDSURFACEDATA* lpDst, int nLayer) {
    const int camX = DoubleToInt(m_ScrollX.m_dPos), camY = DoubleToInt(m_ScrollY.m_dPos);
    // Camera 100 gives column 3 and offset 4, so the first column is drawn at x -4. It holds left
    // of the map too: -10 gives column -1 and offset 22, which puts column 0 at x 10.
    const int col0 = camX >> 5, row0 = camY >> 5;
    const int fx = camX & 31, fy = camY & 31;
    DDBeginBatch(TRUE);
    DDAddBatchTexture(SystemSurface(kMarkSheet));
    for (int r = 0; r < kBlockRows; ++r) {
        const int row = row0 + r;
        if (row < 0 || row >= m_ScrollY.m_nCells) continue;
        for (int c = 0; c < kBlockColumns; ++c) {
            const int col = col0 + c;
            if (col < 0 || col >= m_ScrollX.m_nCells) continue;
            // A map row takes two to the power m_nShift entries, whatever the number of cells in
            // use: column 5 of row 2 with shift 7 is entry 261.
            const size_t n = static_cast<size_t>(col) + (static_cast<size_t>(row) << m_ScrollX.m_nShift);
            if (n >= g_BlockMap.size()) continue;
            cBlockCell& cell = g_BlockMap[n];
            const cBlockDef& block = cell.m_Block;
            if (block.m_nGraphic == 0 || block.m_bFront != nLayer) continue;
            // The conditions are checked with the cell's latch before m_bHidden is looked at, so
            // they are evaluated for hidden blocks as well.
            if (!CheckBlockConditions(block, cell.m_byLatch) || block.m_bHidden) continue;
            DrawBlockIcon(block, lpDst, 32 * c - fx, 32 * r - fy);
        }
    }
    DDFlushBatch();
}

void cPlayScene::DrawPictures(DDSURFACEDATA* lpDst, int nLayer, int bFrozen) {
    // The three iterators stand at the same place in their lists. The names below are bound to the
    // members of `at`, so assigning the result of ErasePicture moves all three together.
    cPictureAt at{m_lPicture.begin(), g_PictureSurfaces.begin(), g_PictureLoads.begin()};
    auto& [picture, surface, load] = at;
    while (picture != m_lPicture.end() && surface != g_PictureSurfaces.end() &&
           load != g_PictureLoads.end()) {
        // The layer test comes first: Draw also counts the picture's life, and this method runs
        // twice a frame, once for each layer.
        if (picture->m_nLayer == nLayer && picture->Draw(lpDst, &*surface, bFrozen) == 1) {
            at = ErasePicture(at);
            continue;
        }
        ++picture;
        ++surface;
        ++load;
    }
}
