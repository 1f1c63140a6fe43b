// play/play_graphics.h
// The play scene's own surfaces besides the surface table: the character-exclusive,
// sword and effect bitmaps named by their databases (each with a parallel list of
// load records so that lost surfaces can be loaded again), the surfaces of the
// pictures and message windows on screen, and the two shot sheets composed for
// 32-dot cells.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "graphics/surface.h"

// g_CharaExcSurfaces (objects/graphic_ref.h): 4 per Bmp_CharaExc record from 1 on;
// g_SwordSurfaces (objects/shot.h): 4 per SwordType record from 0 on.
extern std::vector<DDLOADDATA> g_CharaExcLoads;
extern std::vector<DDLOADDATA> g_SwordLoads;
// 2 per Effect record from 1 on: the picture and its mirrored variant.
extern std::vector<DDSURFACEDATA> g_EffectSurfaces;
extern std::vector<DDLOADDATA> g_EffectLoads;
// One per picture and per message window on screen, in display order
// (g_lPictureSurface and g_lPictureLoad elsewhere).
extern std::list<DDSURFACEDATA> g_PictureSurfaces;
extern std::list<DDLOADDATA> g_PictureLoads;
extern std::list<DDSURFACEDATA> Off_Msg;
extern std::list<DDLOADDATA> Off_MsgLoads;

// Surface-table slots of the shot sheet and its second copy, and of the sheets
// composed from them with every 16-dot cell centred in a 32-dot cell (256 x 960).
constexpr int kShotSheetSlot = 20;
constexpr int kShotSheet2Slot = 21;
constexpr int kComposedSheetSlot = 63;
constexpr int kComposedSheet2Slot = 64;
// Surface-table slot of the hero's sight mask.
constexpr int kSightMaskSlot = 65;

// A load record for a bitmap; a path that does not fit the record's 260 bytes is
// left empty, so it loads as missing.
DDLOADDATA BitmapLoadRecord(const std::string& strFile, int bSystemMemory, int bShareBase, int nMirrorWidth);
