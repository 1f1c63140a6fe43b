// content/block_def.h
// The stored definition of a block (one kind of 32x32 map cell): its graphic, how it
// stops objects, what it does to the hero standing on it, and the start conditions
// under which it exists. Palette entries, placed blocks and block-map cells share it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/condition_def.h"
#include "content/serial_record.h"

constexpr int kBlockInheritGroups = 11;

class cBlockConditionSource;

class cBlockDef : public cSerialRecord {
public:
    // Registered at g_nDataVersion, cleared, then the defaults of SetDefaults; column,
    // row and the condition list start at 0 and empty.
    cBlockDef();

    // Collision 1, pass group -1, graphic 0, 11 switches all off, everything else 0;
    // the condition list, column and row are left alone.
    void SetDefaults();

    // The stored form, the shot-graphic upgrade, the inheritance and Normalize.
    bool Read(FILE* f) override;
    // Normalize, then the stored form.
    bool Write(FILE* f) override;
    // An inheritance reference past its palette cleared; an empty block (graphic 0)
    // neither stops anything nor refuses replacement.
    void Normalize() override;
    // An item reference past its palette's item list cleared (run once all palette
    // lists are loaded).
    void ValidateItemRef();
    // Copies the switched-on property groups from the referenced palette entry.
    void ApplyInheritance();

    // The collision value of the block for an object of hit group nGroup: 0 passable,
    // 1 solid, 2 deadly. byLatch is the latch byte of the map cell holding the block
    // (set once its conditions held); the caller owns it. lpSource answers the block's
    // conditions (null: they hold).
    uint8_t ConditionsHold(int nGroup, uint8_t& byLatch, cBlockConditionSource* lpSource) const;

    int16_t m_nColumn = 0;
    int16_t m_nRow = 0;
    uint8_t m_byInheritMode = 0;  // 0 none, 1 common palette, 2 stage palette
    int16_t m_nInheritIndex = 0;
    std::vector<uint8_t> m_vInheritSwitch;
    std::string m_strName;
    std::vector<cConditionDef> m_vCondition;
    uint8_t m_byConditionMode = 0;  // 0 all must hold, 1 any
    uint8_t m_bConditionLatch = 0;
    int16_t m_nGraphic = 0;       // 0: an empty block
    uint8_t m_byGraphicKind = 0;  // 0 block, 1 character, 2 item, 3 shot sheet, 4 dedicated bitmap
    int16_t m_nGraphicFrame = 0;
    uint8_t m_bFront = 0;
    uint8_t m_bHidden = 0;
    uint8_t m_byMarkMode = 0;  // 0 none, 1 shown, 2 editor only
    int16_t m_nMark = 0;
    uint8_t m_byCollision = 1;  // 0 passes, 1 solid, 2 deadly to the hero
    int8_t m_chPassGroup = -1;  // hit group let through; -1 none
    uint8_t m_byFootEffect = 0;
    int32_t m_nFootValue = 0;
    uint8_t m_byItemKind = 0;  // 0 none, 1 common palette, 2 stage palette
    int16_t m_nItemIndex = 0;
    uint8_t m_bNoReplace = 0;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// Evaluates the non-empty condition list of a block lying in a map cell for the
// running play, with the block's mode and latch switch and the cell's latch byte
// (set when the list holds). The play scene implements it and installs itself.
class cBlockConditionSource {
public:
    virtual ~cBlockConditionSource() = default;
    virtual int CheckBlockConditions(const cBlockDef& block, uint8_t& byLatch) = 0;
};

// The installed source; null while no play runs (a block's conditions then hold).
extern cBlockConditionSource* g_lpBlockConditionSource;
