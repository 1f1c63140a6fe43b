// tests/objects/database_tables_reset.h
// Puts the global database back to its defaults and empties every table built from it
// (reversed effect copies, frame tables, effect slots), for tests that build them.
#pragma once

#include "content/database.h"
#include "objects/database_tables.h"

inline void ResetDatabaseTables() {
    g_Database.SetDefaults();
    g_Database.m_vCharaEffectReverse.clear();
    g_Database.m_vScrEffectReverse.clear();
    g_AnimeFrameTables.clear();
    g_EffectFrameTables.clear();
    g_CharaEffectSlots0.clear();
    g_CharaEffectSlots1.clear();
    g_ScrEffectSlots0.clear();
    g_ScrEffectSlots1.clear();
}
