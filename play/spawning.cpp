// play/spawning.cpp
// Characters, items and blocks entering the running stage: the placements when the
// stage is set up (with the start flows that may end them at once), and the summons
// of flows while it runs. Objects outside the stage are dropped and take no serial.
#include <climits>
#include <vector>

#include "content/block_def.h"
#include "content/chara_def.h"
#include "content/ed_shot.h"
#include "content/item_def.h"
#include "content/palette.h"
#include "content/stage_data.h"
#include "objects/hero.h"
#include "objects/item_object.h"
#include "objects/stage_chara.h"
#include "platform/numeric.h"
#include "play/block_map.h"
#include "play/play_scene.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/report_log.h"

namespace {

// The crush grace a block placed onto a character gives it: the frame's crush tests
// spare it while the count (lowered once per flow run) is above 0.
constexpr int32_t kBlockOverlapGrace = 2;

// Moves an object whose rectangle starts at its cell offset by (dx, dy).
void ShiftObject(cGameObject& object, double dx, double dy) {
    object.m_dX += dx;
    object.m_dRight += dx;
    object.m_dY += dy;
    object.m_dBottom += dy;
}

// Puts the rectangle's top-left corner at the cell offset from the map point (x, y)
// in the way a placement's cell does, its right and bottom edges from its size.
void PlaceAtDots(cGameObject& object, double x, double y, int nScale) {
    object.m_dX = x + object.m_nBaseOffsetX + 0.5;
    object.m_dY = y + object.m_nBaseOffsetY;
    object.KeepPlaceOnScale(nScale, 1);
    object.m_dRight = object.m_dX + object.m_nHitWidth - 1;
    object.m_dBottom = object.m_dY + object.m_nHitHeight - 1;
}

// Whether the rectangle of the object overlaps [l, r] x [t, b], edges included.
bool OverlapsRect(const cGameObject& o, double l, double t, double r, double b) {
    return o.m_dX <= r && l <= o.m_dRight && o.m_dY <= b && t <= o.m_dBottom;
}

}  // namespace

void cPlayScene::SpawnCharacters(cCharaList& list, int nCol, int nRow, int32_t* lpSerial,
                                 const cCharaDef& placement, const cItemObject* lpItem) {
    cCharaDef def = placement;
    const double x = (nCol + m_ScrollX.m_nOrigin) * 32 + 16;
    const double y = (nRow + m_ScrollY.m_nOrigin) * 32 + 16;
    for (int i = 0; i <= def.m_chCloneCount; ++i) {
        cStageChara chara;
        chara.InitFromPlacement(*lpSerial, &def, lpItem, x, y, static_cast<int16_t>(i));
        chara.PlaceAtBlock(nCol, nRow);
        ShiftObject(chara, def.OffsetX(i, def.m_byFacing), def.OffsetY(i, def.m_byFacing));
        if (!chara.IsInsideStage(1)) continue;
        chara.ConfineX();
        chara.ConfineY();
        list.push_back(chara);
        list.back().UpdateScreenRect();
        ++*lpSerial;
    }
}

void cPlayScene::SpawnItems(std::list<cItemObject>& list, int nCol, int nRow, int32_t* lpSerial,
                            const cItemDef& placement) {
    cItemDef def = placement;
    cItemObject item;
    item.InitFromPlacement(*lpSerial, &def, 0);
    item.PlaceAtBlock(nCol, nRow);
    ShiftObject(item, def.m_nOffsetX, def.m_nOffsetY);
    if (!item.IsInsideStage(1)) return;
    item.ClampX(2);
    item.ClampY(2);
    list.push_back(item);
    list.back().UpdateScreenRect();
    ++*lpSerial;
}

void cPlayScene::PlaceStageObjects() {
    std::vector<uint8_t> vUsed(g_Stage.m_vPlacedItem.size(), 0);
    for (cCharaDef& p : g_Stage.m_vPlacedChara) {
        if (p.m_byControl != 1) continue;  // the hero's and the unplaced ones
        if (p.m_nCarriedItem < 0) {
            SpawnCharacters(g_CharaList, p.m_nColumn, p.m_nRow, &m_nCharaSerial, p, nullptr);
            continue;
        }
        // The character carries the item: its placement is used up and is not placed.
        const int32_t k = p.m_nCarriedItem;
        cItemDef& placedItem = CheckedAt(g_Stage.m_vPlacedItem, k);
        cItemObject carried;
        carried.InitFromPlacement(m_nItemSerial, &placedItem, 1);
        ++m_nItemSerial;
        SpawnCharacters(g_CharaList, p.m_nColumn, p.m_nRow, &m_nCharaSerial, p, &carried);
        if (k < static_cast<int32_t>(vUsed.size())) vUsed[static_cast<size_t>(k)] = 1;
    }
    for (size_t k = 0; k < g_Stage.m_vPlacedItem.size(); ++k) {
        if (vUsed[k]) continue;
        const cItemDef& p = g_Stage.m_vPlacedItem[k];
        SpawnItems(g_ItemList, p.m_nColumn, p.m_nRow, &m_nItemSerial, p);
    }
}

void cPlayScene::FireStartFlows() {
    const bool bActiveOnly = g_SystemData.m_bCompat697 == 0;
    if (bActiveOnly) UpdateAppearance();
    if (cChara* lpHero = Hero()) lpHero->FireTrigger(18);
    // The flows' commands and the defeats may run display loops, whose drawing erases
    // characters.
    cListWalk<cStageChara> walk(g_CharaList);
    while (cStageChara* lpChara = walk.Next()) {
        cStageChara& c = *lpChara;
        if (bActiveOnly && !c.m_bActive) continue;
        c.FireTrigger(18);
        if (walk.CurrentErased()) continue;
        if (c.m_bVanish) {
            EraseCharacter(c);
        } else if (c.m_nHp <= 0) {
            OnDefeat(c);
            if (!walk.CurrentErased()) EraseCharacter(c);
        }
    }
}

void cPlayScene::CreateCharacter(double x, double y, int nGroup, int nFacing, int, const cEdShot* lpShot,
                                 const cCharaDef* lpDef) {
    if (!lpShot || !lpDef) return;
    const int32_t n = g_Stage.m_nStepsPerFrame;
    for (int i = 0; i <= lpDef->m_chCloneCount; ++i) {
        cCharaDef def = *lpDef;
        def.m_byFacing = static_cast<uint8_t>(nFacing);
        def.m_chHitGroup = static_cast<int8_t>(nGroup);
        cStageChara chara;
        // The formation's position is already a map point: its cell origin is in it.
        chara.InitFromPlacement(m_nCharaSerial, &def, nullptr, x + 16, y + 16, static_cast<int16_t>(i));
        PlaceAtDots(chara, x, y, def.m_chScale);
        ShiftObject(chara, def.OffsetX(i, def.m_byFacing), def.OffsetY(i, def.m_byFacing));
        if (!chara.IsInsideStage(1)) continue;
        chara.ConfineX();
        chara.ConfineY();
        cStageChara& added = g_CharaList.push_back(chara);
        added.UpdateScreenRect();
        if (IsBlockedAt(added)) {
            g_CharaList.pop_back();
            continue;
        }
        if (lpShot->m_bRangeLimit) added.m_nLife = lpShot->m_nRange * 6 * n;
        FileInHitGroup(added);
        ++m_nCharaSerial;
    }
}

void cPlayScene::CreateItem(double x, double y, int, const cEdShot* lpShot, const cItemDef* lpDef) {
    if (!lpShot || !lpDef) return;
    cItemDef def = *lpDef;
    cItemObject item;
    item.InitFromPlacement(m_nItemSerial, &def, 0);
    PlaceAtDots(item, x, y, def.m_chScale);
    ShiftObject(item, def.m_nOffsetX, def.m_nOffsetY);
    if (!item.IsInsideStage(1)) return;
    item.ClampX(2);
    item.ClampY(2);
    if (lpShot->m_bRangeLimit) item.m_nLife = lpShot->m_nRange * 6 * g_Stage.m_nStepsPerFrame;
    g_ItemList.push_back(item);
    g_ItemList.back().UpdateScreenRect();
    ++m_nItemSerial;
}

void cPlayScene::ChangeBlock(double x, double y, int, const cEdShot* lpShot, const cBlockDef* lpDef) {
    if (!lpShot || !lpDef) return;
    const int32_t nCol = DoubleToInt(x + 16.5) >> 5;
    const int32_t nRow = DoubleToInt(y + 16.5) >> 5;
    const int32_t nShift = m_ScrollX.m_nShift;
    const int64_t nRows = static_cast<int64_t>(g_BlockMap.size()) >> nShift;
    // A cell off the map (a column past the row pitch would land in the next row)
    // changes nothing.
    if (nCol < 0 || nCol >= (int64_t{1} << nShift) || nRow < 0 || nRow >= nRows) {
        ReportLog("A block summon at (%d, %d) lies outside the map and changes nothing.", nCol, nRow);
        return;
    }
    const int32_t nCell = (nRow << nShift) + nCol;
    cBlockCell& cell = g_BlockMap[static_cast<size_t>(nCell)];
    const auto showsBlock = [this, &cell] {
        return cell.m_Block.m_nGraphic != 0 && CheckBlockConditions(cell.m_Block, cell.m_byLatch);
    };
    // Protection of fixed cells.
    if (cell.m_Block.m_bNoReplace && (g_SystemData.m_bCompat637 || showsBlock())) return;
    const auto place = [&] {
        cell.m_Block = *lpDef;
        cell.m_byLatch = 0;
        CheckHeroInCell(nCell, nCol, nRow, *lpDef);
    };
    const auto erase = [&cell] {
        cell.m_Block = CheckedAt(g_CommonPalette.m_vBlock, 0);
        cell.m_byLatch = 0;
    };
    switch (lpShot->m_byBlockMode) {
        case 0:
            place();
            break;
        case 1:
            erase();
            break;
        case 2: {
            // Each cell changes once per summon, however often its formation meets it.
            if (m_nChangedCellsToggle != m_nBlockToggleMark) {
                m_vChangedCells.clear();
                m_nChangedCellsToggle = m_nBlockToggleMark;
            }
            for (int32_t n : m_vChangedCells)
                if (n == nCell) return;
            if (showsBlock())
                erase();
            else
                place();
            m_vChangedCells.push_back(nCell);
            break;
        }
        default:
            break;
    }
}

int cPlayScene::CheckHeroInCell(int32_t nCell, int nCol, int nRow, const cBlockDef&) {
    cBlockCell& cell = CheckedAt(g_BlockMap, nCell);
    const double l = nCol * 32.0, t = nRow * 32.0;
    const double r = (nCol + 1) * 32.0 - 0.1, b = (nRow + 1) * 32.0 - 0.1;
    const auto mark = [&](cChara& c) {
        if (c.m_bDying || !cell.m_Block.ConditionsHold(c.m_nPassValue, cell.m_byLatch, g_lpBlockConditionSource)) return;
        if (OverlapsRect(c, l, t, r, b)) c.m_nCrushGrace = kBlockOverlapGrace;
    };
    for (cHero& hero : m_vPlayer) mark(hero);
    for (cStageChara& c : g_CharaList)
        if (c.m_bActive) mark(c);
    return 0;
}

int cPlayScene::BlockOverlap(const cChara& hero) {
    return hero.m_nCrushGrace != 0 ? 1 : 0;
}
