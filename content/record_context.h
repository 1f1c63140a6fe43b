// content/record_context.h
// The game's own records that stored indices are checked against while records are read
// and put right: the databases, the common palette and the stage in play. The game
// hands its own objects over as they are built; a program that has none (a reader run
// alone) checks against empty ones.
#pragma once

class cDatabase;
class cPalette;
class cStageData;

struct cRecordContext {
    cDatabase* lpDatabase = nullptr;
    cPalette* lpCommonPalette = nullptr;
    cStageData* lpStage = nullptr;
};

// Null members leave the empty record of their kind in place.
void InstallRecordContext(const cRecordContext& context);

cDatabase& RecordDatabase();
cPalette& RecordCommonPalette();
cStageData& RecordStage();
