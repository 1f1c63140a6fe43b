// tools/datadump/database_json.h
// The record kinds of the ten database files, each read with its database list
// reader; animations, sword types and effects show their frames, animation sets
// their motions with their frames.
#pragma once

#include <vector>

#include "tools/datadump/record_json.h"

// cAnimeSetRecord, cAnimeRecord, cBmpCharaExcRecord, cSwordTypeRecord, cEffectRecord,
// cCharaEffectRecord, cScrEffectRecord, cPictureRecord, cSoundRecord, cBgmRecord.
std::vector<cRecordKind> DatabaseRecordKinds();
