// play/play_graphics.cpp
// Loading, composing and releasing the play scene's own surfaces, and the hero's
// sight mask.
#include "play/play_graphics.h"

#include <cstring>

#include "content/database.h"
#include "graphics/blit.h"
#include "graphics/fill.h"
#include "graphics/lens_circle.h"
#include "graphics/library_core.h"
#include "objects/chara.h"
#include "objects/graphic_ref.h"
#include "objects/shot.h"
#include "play/play_scene.h"
#include "shell/main_window_handle.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"

namespace {

// "専用bmp %s 読み込み失敗！", "ソード %s 読み込み失敗！", "エフェクト %s 読み込み失敗！"
constexpr const char* kCharaExcFailed =
    "\x90\xEA\x97\x70"
    "bmp %s \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73\x81\x49";
constexpr const char* kSwordFailed =
    "\x83\x5C\x81\x5B\x83\x68 %s \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73\x81\x49";
constexpr const char* kEffectFailed =
    "\x83\x47\x83\x74\x83\x46\x83\x4E\x83\x67 %s \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73\x81\x49";

// Releases the surfaces and makes room for nCount new ones with their records.
void Restart(std::vector<DDSURFACEDATA>& v, std::vector<DDLOADDATA>& loads, size_t nCount) {
    // The surfaces are released while their descriptors still exist; clear would drop the only
    // references to them.
    DDReleaseSurfaceVector(v);
    v.clear();
    loads.clear();
    v.reserve(nCount);
    loads.reserve(nCount);
}

// Creates every surface from its record, one trace line per failure.
void CreateAll(std::vector<DDSURFACEDATA>& v, const std::vector<DDLOADDATA>& loads, const char* lpFailure) {
    // The vector gets its full size at once and does not grow later, so the lpBaseSD pointers the
    // callers set into it stay valid. A surface that fails keeps its slot, and the numbering
    // holds.
    v.assign(loads.size(), DDSURFACEDATA{});
    for (size_t i = 0; i < loads.size(); ++i) {
        const DDLOADDATA& d = loads[i];
        if (DDCreateSurfaceFromFile(&v[i], d.szFileName, d.bColorKey, g_nBpp, d.bSystemMemory, d.nMemoryType,
                                    d.bShareBase, d.lpPalName, d.nMirrorWidth, d.nMirrorHeight, FALSE) != 0)
            EcLog(lpFailure, d.szFileName);
    }
}

}  // namespace

// Builds the load record the three loaders share. A name that does not fit with its terminator
// leaves szFileName empty instead of being cut.
DDLOADDATA BitmapLoadRecord(const std::string& strFile, int bSystemMemory, int bShareBase, int nMirrorWidth) {
    DDLOADDATA d{};
    if (strFile.size() < sizeof d.szFileName) std::memcpy(d.szFileName, strFile.c_str(), strFile.size() + 1);
    d.bColorKey = 1;
    d.bSystemMemory = bSystemMemory;
    d.nMemoryType = DTMEMORYTYPE_VIDEO_RT;
    // Sharing a base surface is asked for under Direct3D alone; otherwise the flag is 0 whatever
    // the caller passes.
    d.bShareBase = IsDirect3D() ? bShareBase : 0;
    d.nMirrorWidth = nMirrorWidth;
    return d;
}

// Makes four surfaces per record: plain and mirrored, then both again in system memory. Record 0
// is skipped, so record i starts at (i - 1) * 4: record 3 has surfaces 8 to 11.
void cPlayScene::LoadCharaExcGraphics() {
    const auto& records = g_Database.m_vBmpCharaExc;
    const size_t n = records.size() > 1 ? records.size() - 1 : 0;
    Restart(g_CharaExcSurfaces, g_CharaExcLoads, n * 4);
    for (size_t i = 1; i < records.size(); ++i) {
        const cBmpCharaExcRecord& r = records[i];
        // The mirroring works by cell width: a large cell of 3 blocks is 96 dots wide, any other
        // 32.
        const int32_t nTile = r.m_bLargeCell ? r.m_nCellBlocks * 32 : 32;
        g_CharaExcLoads.push_back(BitmapLoadRecord(r.m_strFile, 0, 0, 0));
        g_CharaExcLoads.push_back(BitmapLoadRecord(r.m_strFile, 0, 1, nTile));
        g_CharaExcLoads.push_back(BitmapLoadRecord(r.m_strFile, 1, 1, 0));
        g_CharaExcLoads.push_back(BitmapLoadRecord(r.m_strFile, 1, 1, nTile));
    }
    CreateAll(g_CharaExcSurfaces, g_CharaExcLoads, kCharaExcFailed);
    // The other three point to the first surface of their group. This waits until all are created
    // and the vector has its final size.
    for (size_t i = 0; i < g_CharaExcSurfaces.size(); i += 4)
        for (size_t k = 1; k < 4; ++k) g_CharaExcSurfaces[i + k].lpBaseSD = &g_CharaExcSurfaces[i];
}

// Left and right are separate images, so nothing is mirrored. Record 0 counts here: record i
// starts at i * 4, and the system memory copies 2 and 3 take 0 and 1 as their bases.
void cPlayScene::LoadSwordGraphics() {
    const auto& records = g_Database.m_vSwordType;
    Restart(g_SwordSurfaces, g_SwordLoads, records.size() * 4);
    for (const cSwordTypeRecord& r : records) {
        g_SwordLoads.push_back(BitmapLoadRecord(r.m_strImageLeft, 0, 0, 0));
        g_SwordLoads.push_back(BitmapLoadRecord(r.m_strImageRight, 0, 0, 0));
        g_SwordLoads.push_back(BitmapLoadRecord(r.m_strImageLeft, 1, 1, 0));
        g_SwordLoads.push_back(BitmapLoadRecord(r.m_strImageRight, 1, 1, 0));
    }
    CreateAll(g_SwordSurfaces, g_SwordLoads, kSwordFailed);
    for (size_t i = 0; i < g_SwordSurfaces.size(); i += 4) {
        g_SwordSurfaces[i + 2].lpBaseSD = &g_SwordSurfaces[i];
        g_SwordSurfaces[i + 3].lpBaseSD = &g_SwordSurfaces[i + 1];
    }
}

// Two surfaces per record, the second a system memory copy based on the first. Record 0 is
// skipped: record 3 has surfaces 4 and 5.
void cPlayScene::LoadEffectGraphics() {
    const auto& records = g_Database.m_vEffect;
    const size_t n = records.size() > 1 ? records.size() - 1 : 0;
    Restart(g_EffectSurfaces, g_EffectLoads, n * 2);
    for (size_t i = 1; i < records.size(); ++i) {
        g_EffectLoads.push_back(BitmapLoadRecord(records[i].m_strFile, 0, 0, 0));
        g_EffectLoads.push_back(BitmapLoadRecord(records[i].m_strFile, 1, 1, 0));
    }
    CreateAll(g_EffectSurfaces, g_EffectLoads, kEffectFailed);
    for (size_t i = 0; i < g_EffectSurfaces.size(); i += 2)
        g_EffectSurfaces[i + 1].lpBaseSD = &g_EffectSurfaces[i];
}

void cPlayScene::ReleaseLoadedGraphics() {
    Restart(g_CharaExcSurfaces, g_CharaExcLoads, 0);
    Restart(g_SwordSurfaces, g_SwordLoads, 0);
    Restart(g_EffectSurfaces, g_EffectLoads, 0);
}

// Copies the 16-dot cells of the shot sheets into the middle of 32-dot cells, leaving 8 dots free
// on each side. Draw calls it again when a composed sheet was lost.
void cPlayScene::ComposeCellSheets() {
    if (!g_lpSurfaceTable || g_nSurfaceTableCount <= kComposedSheet2Slot) return;
    DDSURFACEDATA* lpSheets[2] = {&g_lpSurfaceTable[kComposedSheetSlot],
                                  &g_lpSurfaceTable[kComposedSheet2Slot]};
    DDSURFACEDATA* lpSources[2] = {&g_lpSurfaceTable[kShotSheetSlot], &g_lpSurfaceTable[kShotSheet2Slot]};
    // Cleared first, because the keyed copies below leave the borders and the key-coloured dots
    // untouched. Cell k 2, r 1 then goes from 32,16 to 72,40.
    for (DDSURFACEDATA* s : lpSheets) DDFillRect(s, 0, 0, s->nWidth, s->nHeight, 0);
    for (int r = 0; r < 30; ++r)
        for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 2; ++i)
                DDBltFast(lpSheets[i], 8 + 32 * k, 8 + 32 * r, 16, 16, lpSources[i], 16 * k, 16 * r, 1);
}

// m_lPicture is not emptied here. DrawPictures stops at the end of the shortest list, so without
// surfaces it draws none of the instances.
void cPlayScene::ClearPictures() {
    DDReleaseSurfaceList(g_PictureSurfaces);
    g_PictureSurfaces.clear();
    g_PictureLoads.clear();
    DropPictureHandles();
}

void cPlayScene::ReleaseMessageSurfaces() {
    DDReleaseSurfaceList(Off_Msg);
    Off_Msg.clear();
    Off_MsgLoads.clear();
}

// Builds a filled mask with an opening of radius r in its centre. The radius is the hero's
// m_nZoom; with no hero or a negative value it is 0.
void cPlayScene::CreateSightMask(DDSURFACEDATA* lpMask, DDSURFACEDATA* lpWork) {
    const cChara* lpHero = Hero();
    int32_t r = lpHero ? lpHero->m_nZoom : 0;
    if (r < 0) r = 0;
    const int nShape = lpHero ? lpHero->m_Def.m_bySightShape : 0;
    // Both descriptors are used again for the new sizes, so what they held is released first.
    DDReleaseSurface(lpMask);
    DDReleaseSurface(lpWork);
    // Twice the screen plus the opening: centred on any point of the screen, the mask still covers
    // all of it. With r 100 it is 1480 by 1160, so 740 dots lie on either side of the centre.
    const int w = 1280 + 2 * r, h = 960 + 2 * r;
    if (!DDCreateSurface(lpMask, w, h, TRUE)) {
        OutOfMemoryBox();
        return;
    }
    DDFillRect(lpMask, 0, 0, w, h, 16);
    // Without a radius the mask stays closed.
    if (r == 0) return;
    if (nShape != 1 && nShape != 2) {
        // Shapes other than 1 and 2 get a square: with r 50 the mask is 1380 wide and the opening
        // runs from 640 to 740.
        DDFillRect(lpMask, w / 2 - r, h / 2 - r, 2 * r, 2 * r, 0);
        return;
    }
    if (!DDCreateSurface(lpWork, 2 * r, 2 * r, TRUE)) {
        OutOfMemoryBox();
        return;
    }
    // The work surface supplies what the circle puts into the mask: the colour key under Direct3D,
    // colour 0 otherwise.
    if (IsDirect3D())
        DDFillRectD3D(lpWork, 0, 0, 2 * r, 2 * r, g_dwColorKey);
    else
        DDFillRect(lpWork, 0, 0, 2 * r, 2 * r, 0);
    DDCircleBlt(lpMask, w / 2, h / 2, r, r, r, 1, lpWork, r, r, 0);
}

void cPlayScene::CreateZoomSurfaces() {
    // The table must reach the mask's slot. The work surface belongs to the scene and needs no
    // slot.
    if (!g_lpSurfaceTable || g_nSurfaceTableCount <= kSightMaskSlot) return;
    CreateSightMask(&g_lpSurfaceTable[kSightMaskSlot], &m_SightWork);
}
