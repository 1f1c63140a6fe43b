// content/palette.h
// A palette: the block, character and item definitions that placements, summons and
// references choose from. The common palette comes from "CommonPalette.cplt4"; every
// stage file carries a stage palette of the same shape. Entry 0 of each list is the
// fixed empty entry and every list holds at least 2 entries once read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "content/block_def.h"
#include "content/chara_def.h"
#include "content/item_def.h"
#include "content/serial_record.h"

class cPalette : public cSerialRecord {
public:
    // One default entry in each list.
    cPalette();

    // Own image (two zero words), the three lists (each entry upgrading itself,
    // inheriting and normalising as it is read), entry 0 reset, every inherit switch
    // cleared, Normalize. False at the first failure (see cSerialRecord::Read).
    bool Read(FILE* f) override;
    // Normalize, the own image, the three lists.
    bool Write(FILE* f) override;
    // PadLists, then each entry's normalisation and reference check (blocks: item
    // reference; characters and items: command references), which test against the
    // global palettes.
    void Normalize() override;

    // Each list emptied and given exactly one default entry (the state after
    // construction).
    void SetDefaults();
    // Each list with fewer than 2 entries filled up to 2 with default entries.
    void PadLists();
    // True when PadLists would add nothing.
    bool IsPadded() const;
    // Entry 0 of each non-empty list given its class defaults in place; its
    // conditions, flows, commands, column and row stay.
    void ResetEntryZero();
    // Every inherit switch of every entry set to 0 (mode and index stay).
    void ClearInheritSwitches();

    std::vector<cBlockDef> m_vBlock;
    std::vector<cCharaDef> m_vChara;
    std::vector<cItemDef> m_vItem;

protected:
    void RegisterFields(int32_t nVersion) override { RegisterNoFields(nVersion); }
};

// The common palette, read once at start-up (defined in frontend/globals.cpp).
extern cPalette g_CommonPalette;

// The palette of the stage in g_Stage, which mode-2 references resolve against. The
// stage data holds its stage palette as a cPalette and defines this.
cPalette& StagePalette();

// Loads path into g_CommonPalette as the start-up does; on failure shows "%s の
// ロードに失敗！" with the path and returns false.
bool LoadCommonPalette(const char* path);

// Record lists of definitions: an int32 count, then each stored form, the elements
// starting as the class's default entry. The stage file reads its palette with them.
bool ReadBlockDefList(std::vector<cBlockDef>& list, FILE* f);
bool ReadCharaDefList(std::vector<cCharaDef>& list, FILE* f);
bool ReadItemDefList(std::vector<cItemDef>& list, FILE* f);
bool WriteBlockDefList(std::vector<cBlockDef>& list, FILE* f);
bool WriteCharaDefList(std::vector<cCharaDef>& list, FILE* f);
bool WriteItemDefList(std::vector<cItemDef>& list, FILE* f);

// Each entry's Normalize, then its reference check against the global palettes
// (blocks: the item reference; characters and items: the command references).
void NormalizeDefList(std::vector<cBlockDef>& list);
void NormalizeDefList(std::vector<cCharaDef>& list);
void NormalizeDefList(std::vector<cItemDef>& list);

// A list emptied, then given n default entries.
void ResetBlockDefList(std::vector<cBlockDef>& list, int n);
void ResetCharaDefList(std::vector<cCharaDef>& list, int n);
void ResetItemDefList(std::vector<cItemDef>& list, int n);
