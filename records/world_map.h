// records/world_map.h
// The world map of "WorldMap.dat": a grid of cells naming chip types, and events on
// cells whose ordered entries (stage, road or wall, each with its switch, variable and
// score-total conditions) give the cell its meaning. Read once at start-up.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/serial_record.h"

// One chip type: its graphic cell on the chip sheet and whether the walker may enter.
class cWorldMapChip : public cSerialRecord {
public:
    cWorldMapChip();

    int32_t m_nSpare = 0;  // kept as stored
    int32_t m_bBlocked = 0;
    int32_t m_nGraphic = 0;  // column m_nGraphic % 5, row m_nGraphic / 5 of 32x32 cells
    std::string m_strSpare;  // kept as stored
    std::string m_strName;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// One meaning of an event: a stage (kind 0), a road (1) or a wall (2), under conditions.
class cWorldMapEntry : public cSerialRecord {
public:
    cWorldMapEntry();
    // Files before 209 need no score total.
    bool Read(FILE* f) override;

    // The entry applies: its switch is on (or none is named), its variable condition
    // holds (or none is named) and the sum of best scores reaches m_nNeedTotal.
    bool Holds(const std::vector<int32_t>& vSwitch, const std::vector<int32_t>& vVariable,
               int32_t nBestTotal) const;
    // v compared with c by operator nOp (0 =, 1 !=, 2 >=, 3 <=, 4 >, 5 <, 6 c is 0 or
    // divides |v|, 7 c is not 0 and does not divide |v|); other operators never hold.
    static bool ConditionHolds(int32_t nOp, int32_t v, int32_t c);

    int32_t m_nKind = 0;
    int32_t m_nIcon = 0;  // row of the event sheet
    int32_t m_nClearSwitch = 0;
    int32_t m_bPassable = 0;
    int32_t m_bReplayable = 0;
    int32_t m_nAfterClear = 0;  // 0 nothing, 1 next round, 2 back to the title
    int32_t m_nNeedSwitch = 0;
    int32_t m_nCondVar = 0;
    int32_t m_nCondValue = 0;
    int32_t m_nCondOp = 0;
    int32_t m_nNeedTotal = 0;
    std::string m_strTitle;
    std::string m_strStage;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// An event on a cell with its entries in order.
class cWorldMapEvent : public cSerialRecord {
public:
    // At (0, 0), unnamed, with one entry of zeros.
    cWorldMapEvent();
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    std::string m_strName;
    std::vector<cWorldMapEntry> m_vecEntry;

protected:
    void RegisterFields(int32_t nVersion) override;
};

class cWorldMap : public cSerialRecord {
public:
    cWorldMap();

    // A 20 x 15 map of chip 0 with ten chips, start (9, 7), no events, one default event.
    void SetDefaults();
    // The record image and the four lists, then Normalize. A grid whose shift, pitch or
    // cell count does not fit its width and height is refused.
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;
    // The start cell kept inside the grid (no lower bound); events right of or below
    // the grid dropped.
    void Normalize() override;

    // 0 (nothing changed) when w or h is below 1; else 1, the cells of the common part kept.
    int SetSize(int w, int h);
    // The smallest power of two not below w, and its log2.
    static void CalcPitch(int w, int32_t& nPitch, int32_t& nShift);
    // The first event on the cell, or null.
    const cWorldMapEvent* FindEventAt(int x, int y) const;
    // Index into m_vecCell of a cell, x kept inside the grid, y kept below its height
    // (a negative y gives the index x alone).
    int CellIndex(int x, int y) const;
    // The chip of a cell (through checked access).
    const cWorldMapChip& ChipAt(int x, int y) const;
    // A stage entry of an event names the stage of this base name.
    bool HasStage(const std::string& name) const;

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nPitch = 0;
    int32_t m_nPitchShift = 0;
    int32_t m_nStartX = 0;
    int32_t m_nStartY = 0;
    int32_t m_nBackColour = 0;  // palette index
    int32_t m_bPicture = 0;
    std::string m_strName;
    std::string m_strPicture;
    std::vector<cWorldMapChip> m_vecChip;
    std::vector<int32_t> m_vecCell;
    std::vector<cWorldMapEvent> m_vecEvent;
    // Stored with the map; not bound to cells and not consulted in play.
    std::vector<cWorldMapEvent> m_vecDefaultEvent;

protected:
    void RegisterFields(int32_t nVersion) override;
};

extern cWorldMap g_WorldMap;

// The editor's words for m_nKind and m_nAfterClear (each list ends with "").
extern const char* const MapCellKindNames[4];
extern const char* const AfterLastWorldNames[4];
