// content/item_def.h
// The stored definition of an item: how it looks, where it sits in its cell, when it
// is present, whether it can be taken, and the commands run on whoever takes it.
// Palette entries, placed items, block items and runtime items share it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/command_def.h"
#include "content/condition_def.h"
#include "content/serial_record.h"

constexpr int kItemInheritGroups = 13;

class cItemDef : public cSerialRecord {
public:
    // Registered at g_nDataVersion, then the defaults of SetDefaults.
    cItemDef();

    // Every registered member 0 or empty, 13 switches off, graphic kind 2, graphic 0,
    // pop-up 1, scale 1, Z 6; the conditions, commands, column and row are left
    // alone. Returns 1.
    int SetDefaults();

    // The stored form, the shot-graphic upgrade, the inheritance and Normalize.
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;
    // An inheritance reference past its palette, a scale below 1 and a sound past the
    // database reset; every command normalised.
    void Normalize() override;
    // The palette references of the commands checked (run once all palette lists are
    // loaded).
    void ValidateCommandRefs();
    // Copies the switched-on property groups from the referenced palette entry.
    void ApplyInheritance();

    int16_t m_nColumn = 0;
    int16_t m_nRow = 0;
    uint8_t m_byInheritMode = 0;
    int16_t m_nInheritIndex = 0;
    std::vector<uint8_t> m_vInheritSwitch;
    std::string m_strName;
    std::vector<cConditionDef> m_vCondition;
    uint8_t m_byConditionMode = 0;
    uint8_t m_bConditionLatch = 0;
    int16_t m_nOffsetX = 0;
    int16_t m_nOffsetY = 0;
    int16_t m_nGraphic = 0;
    uint8_t m_byGraphicKind = 2;
    int16_t m_nGraphicFrame = 0;
    int8_t m_chZ = 6;
    uint8_t m_bTransparent = 0;
    uint8_t m_byMarkMode = 0;
    int16_t m_nMark = 0;
    uint8_t m_byPickup = 0;  // 0 taken once, 1 any number of times, 2 cannot be taken
    uint8_t m_bPopup = 1;
    int8_t m_chScale = 1;
    int16_t m_nSound = 0;
    std::vector<cCommandDef> m_vCommand;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// The item entry of a palette reference: kind 1 the common palette, 2 the stage
// palette; null for another kind or an index outside the list. Valid until that
// palette's item list changes.
cItemDef* GetPaletteItemDef(char kind, short index);
