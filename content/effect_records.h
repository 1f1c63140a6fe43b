// content/effect_records.h
// The records of five databases: character-exclusive bitmaps, sword types with their
// frames, animation effects with their frames, and the character and screen effects
// (a kind and five parameters whose meaning the kind gives).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/serial_record.h"

// A character-exclusive bitmap: a sheet of square cells of one block, or of
// m_nCellBlocks blocks when m_bLargeCell is set.
class cBmpCharaExcRecord : public cSerialRecord {
public:
    // Registered, cleared, m_bLargeCell 0, m_nCellBlocks 2.
    cBmpCharaExcRecord();

    bool Read(FILE* f) override;

    // The side of a cell in blocks: m_nCellBlocks kept within 1..16 when the sheet has
    // large cells (the row holds 16 blocks), else 1.
    int32_t CellBlocks() const;
    // Side of a cell in dots and number of cells in a row (always at least 1).
    int32_t CellSize() const { return CellBlocks() * 32; }
    int32_t CellsPerRow() const { return 16 / CellBlocks(); }
    // Top-left corner of cell n in the sheet.
    void CellPosition(int32_t n, int32_t& x, int32_t& y) const;

    std::string m_strName;
    int32_t m_nTag = 0;  // kept for the authoring tool
    std::string m_strFile;
    int32_t m_bLargeCell = 0;
    int32_t m_nCellBlocks = 2;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// Where a sword frame sits against its owner.
enum eSwordAnchor : int32_t { SWORD_FRONT = 0, SWORD_BEHIND = 1, SWORD_ABOVE = 2, SWORD_BELOW = 3 };
// "前", "後", "上", "下" and an empty end entry.
extern const char* const SwordAnchorNames[5];

// One frame of a sword swing; the default frame mirrors its x offset and is otherwise 0.
class cSwordFrame : public cSerialRecord {
public:
    cSwordFrame();

    int32_t m_nOffsetX = 0;  // dots from the anchor position, times the sword's scale
    int32_t m_nOffsetY = 0;
    int32_t m_bMirrorX = 1;  // facing right subtracts the offset (stored since 138)
    int32_t m_bMirrorY = 0;
    int32_t m_nAnchor = 0;  // eSwordAnchor
    int32_t m_nSrcX = 0;    // picture in the sword bitmap, dots
    int32_t m_nSrcY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nDuration = 0;  // 1/10 s

protected:
    void RegisterFields(int32_t nVersion) override;
};

bool ReadSwordFrameList(std::vector<cSwordFrame>& frames, FILE* f);

class cSwordTypeRecord : public cSerialRecord {
public:
    // Registered, cleared, one default frame of duration 1.
    cSwordTypeRecord();

    void SetDefaults();
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    std::string m_strName;
    int32_t m_nTag = 0;
    std::string m_strImageLeft;   // bitmap while the sword faces left
    std::string m_strImageRight;  // bitmap while it faces right
    std::vector<cSwordFrame> m_vFrame;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// One frame of an animation effect; the default frame is pattern 0, wait 1.
class cEffectFrame : public cSerialRecord {
public:
    cEffectFrame();

    int32_t m_nPattern = 0;  // cell in the effect's bitmap row
    int32_t m_nWait = 1;     // 1/10 s

protected:
    void RegisterFields(int32_t nVersion) override;
};

bool ReadEffectFrames(std::vector<cEffectFrame>& frames, FILE* f);

// An animation effect: a bitmap of one row of cells and the frames that play it.
class cEffectRecord : public cSerialRecord {
public:
    // Registered, cleared, 32 x 32 cells, not scalable, no frames.
    cEffectRecord();

    // The cell values of a new record; the frame list is left alone.
    void SetDefaults();
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    // Left edge of the cell of frame pattern p.
    int32_t CellX(int32_t nPattern) const { return nPattern * m_nCellWidth; }

    std::string m_strName;
    int32_t m_nTag = 0;
    std::string m_strFile;
    int32_t m_nCellWidth = 32;
    int32_t m_nCellHeight = 32;
    int32_t m_bScalable = 0;  // drawn enlarged with an enlarged character
    std::vector<cEffectFrame> m_vFrame;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// The shared layout of character and screen effects. Kinds and parameters reach their
// users as the file holds them; every user checks the kind before indexing by it.
class cEffectParamRecord : public cSerialRecord {
public:
    std::string m_strName;
    int32_t m_nKind = 1;        // 0 none
    int32_t m_anParam[5] = {};  // p0 is the duration in 1/10 s

protected:
    cEffectParamRecord() = default;
    void RegisterFields(int32_t nVersion) override;
};

class cCharaEffectRecord : public cEffectParamRecord {
public:
    // Registered, cleared, kind 1.
    cCharaEffectRecord();

    bool Read(FILE* f) override;
    bool Write(FILE* f) override { return DefaultWrite(f); }
    // Exchanges the start and end parameters of the kinds that have such a pair.
    void ExchangeStartAndEnd();
};

class cScrEffectRecord : public cEffectParamRecord {
public:
    cScrEffectRecord();

    bool Read(FILE* f) override;
    bool Write(FILE* f) override { return DefaultWrite(f); }
    void ExchangeStartAndEnd();
};
