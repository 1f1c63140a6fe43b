// objects/database_objects.h
// The definitions of the databases' objects: the paths of the database files, the
// databases themselves and the tables the start-up derives from them. A program
// includes this once, in the unit that defines its objects in their fixed order, at the
// place these take in it (frontend/globals.cpp for the player), so that the program
// without the rest of the game (the fuzz targets of the game objects) has the very same.
#pragma once

#include <vector>

#include "content/database.h"
#include "objects/database_tables.h"
#include "records/project_paths.h"

// In the order cDatabase::LoadAll reads the files.
const char* const g_DatabaseFilePaths[kDatabaseFileCount] = {
    ProjectPathTable[PATH_DB_ANIMESET],     ProjectPathTable[PATH_DB_ANIME],
    ProjectPathTable[PATH_DB_BMP_CHARAEXC], ProjectPathTable[PATH_DB_SWORDTYPE],
    ProjectPathTable[PATH_DB_EFFECT],       ProjectPathTable[PATH_DB_CHARAEFFECT],
    ProjectPathTable[PATH_DB_SCREFFECT],    ProjectPathTable[PATH_DB_PICTURE],
    ProjectPathTable[PATH_DB_SOUND],        ProjectPathTable[PATH_DB_BGM],
};
cDatabase g_Database;
AnimSequenceTable g_AnimeFrameTables;
AnimSequenceTable g_EffectFrameTables;
std::vector<cCharaEffectSlot> g_CharaEffectSlots0;
std::vector<cScrEffectSlot> g_ScrEffectSlots0;
std::vector<cCharaEffectSlot> g_CharaEffectSlots1;
std::vector<cScrEffectSlot> g_ScrEffectSlots1;
