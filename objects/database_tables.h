// objects/database_tables.h
// What the start-up derives from the loaded databases: the reversed working copies of
// the effect lists, one step sequence per animation and per animation effect, and
// the effect slots of both variants. Built once, read-only afterwards.
#pragma once

#include <vector>

#include "objects/anim_sequencer.h"
#include "objects/play_services.h"

// One sequence per entry of g_Database.m_vAnime / m_vEffect, in the same order.
extern AnimSequenceTable g_AnimeFrameTables;
extern AnimSequenceTable g_EffectFrameTables;
// Effect slots, one per record: variant 0 plays forward, variant 1 reversed
// (g_CharaEffectSlots / g_CharaEffectSlotsReverse and g_ScrEffectSlots /
// g_ScrEffectSlotsReverse elsewhere).
extern std::vector<cCharaEffectSlot> g_CharaEffectSlots0;
extern std::vector<cScrEffectSlot> g_ScrEffectSlots0;
extern std::vector<cCharaEffectSlot> g_CharaEffectSlots1;
extern std::vector<cScrEffectSlot> g_ScrEffectSlots1;

// Frame k of an animation becomes (pattern, wait x 6 ticks, flag), the flag set from
// the first locked frame on; the sequence ends with -4. Animation 0 is the cycling one:
// one tick a frame, never interrupted, ending with the loop step.
void BuildAnimeFrameTables(AnimSequenceTable& tables);
// The same over the animation effects, without locks.
void BuildEffectFrameTables(AnimSequenceTable& tables);
// Sized to the loaded effect lists; Init of each slot with its record number, variant
// 0 in the first array and variant 1 in the second.
void InitCharaEffectSlots(std::vector<cCharaEffectSlot>& slots, std::vector<cCharaEffectSlot>& reverse);
void InitScrEffectSlots(std::vector<cScrEffectSlot>& slots, std::vector<cScrEffectSlot>& reverse);

// The start-up's steps after the databases loaded: the reversed working copies made
// from the effect lists, the two frame tables, then the effect slots.
void BuildDatabaseTables();
