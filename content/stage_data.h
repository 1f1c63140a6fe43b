// content/stage_data.h
// One stage in memory: its stored settings (map size, scroll limits, time, music,
// speed, gravity, banners, collision sizes), the off-screen rules, the background
// layers and texts, the stage palette and the placements of blocks, characters and
// items. The stage file's reading and writing are in content/stage_file.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/block_def.h"
#include "content/chara_def.h"
#include "content/item_def.h"
#include "content/palette.h"
#include "content/serial_record.h"

// An off-screen rule: for each side (left, right, top, bottom) whether it applies and
// how many blocks beyond the view an object must lie before it counts as gone.
class cStageSubRecord : public cSerialRecord {
public:
    cStageSubRecord();
    // Flags of the left, right, top and bottom sides, then their margins.
    void Set(int32_t bLeft, int32_t bRight, int32_t bTop, int32_t bBottom, int32_t nLeft, int32_t nRight,
             int32_t nTop, int32_t nBottom);

    int32_t m_bSide[4] = {};
    int32_t m_nMargin[4] = {};

protected:
    void RegisterFields(int32_t nVersion) override;
};

// A background layer: a picture or a colour fill drawn in one of the drawing passes,
// scrolled with the camera by a factor or by itself.
class cBackgroundLayer : public cSerialRecord {
public:
    cBackgroundLayer();
    // Clear, then visible, fill colour 16 and scroll factors 0.1.
    void SetDefaults();

    int32_t m_bVisible = 0;
    int32_t m_bFill = 0;
    int32_t m_nFillColour = 0;
    int32_t m_nPass = 0;
    double m_dFactorX = 0;
    double m_dFactorY = 0;
    int32_t m_bAutoX = 0;
    int32_t m_bAutoY = 0;
    std::string m_strPicture;
    double m_dOffsetX = 0;
    double m_dOffsetY = 0;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// A text kept and copied with the stage; the player does not interpret it.
class cStringRecord : public cSerialRecord {
public:
    cStringRecord();

    std::string m_str;

protected:
    void RegisterFields(int32_t nVersion) override;
};

constexpr int kOffScreenRules = 5;
constexpr int kRankingGenres = 5;
// The int32 that ends every stage file from version 173 on (bytes 15 CD 5B 07).
constexpr int32_t STAGE_FILE_TRAILER = 123456789;

class cStageData : public cSerialRecord {
public:
    // The lists and rules built, then the defaults of SetDefaults.
    cStageData();
    // A stage is copied part by part (CopySettingsFrom); never as a whole.
    cStageData(const cStageData&) = delete;
    cStageData& operator=(const cStageData&) = delete;

    // The settings, rules, palette, layers and lists of an empty stage; the derived
    // speed values are left for SetSpeedLevel.
    void SetDefaults();
    // The collision sizes, their alignments, the hit-box views and the size pairs.
    void SetSizeDefaults();
    // Stores the level and derives the logic steps per frame and the speeds from it.
    // A level below 1 counts as 1, so nothing is divided by zero.
    void SetSpeedLevel(int level);
    // Scroll limits kept inside the map, the speed values derived again, a music
    // number outside the Bgm database reset, a frame rate below 1 made 60, each
    // palette list padded to 2 entries, then every palette entry and placement
    // normalised and its references checked.
    void Normalize() override;
    // Index of the hero placement (the first player character with a graphic), -1
    // when there is none.
    int FindHero() const;
    bool HasHero() const { return FindHero() != -1; }

    // The settings part of src (stored settings and text, layers, texts, rules and
    // ranking genres) copied in; the placements and the stage palette emptied. This
    // is the start-of-stage copy a retry restores from.
    void CopySettingsFrom(const cStageData& src);
    // The same settings part of src copied in, keeping this stage's placements and
    // stage palette: a retry restores the settings of the stage it plays again.
    void RestoreSettingsFrom(const cStageData& src);

    // The stage file's image: content/stage_file.cpp.
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;
    // A stage image whose settings part comes from settings and whose palette and
    // placements come from this stage (a replay keeps the settings of the start).
    bool WriteForReplay(FILE* f, cStageData& settings);

    std::string m_strText;
    std::vector<cBlockDef> m_vPlacedBlock;
    std::vector<cCharaDef> m_vPlacedChara;
    std::vector<cItemDef> m_vPlacedItem;
    // The stage palette (m_vPaletteBlock, m_vPaletteChara, m_vPaletteItem are its
    // m_vBlock, m_vChara and m_vItem): summons and mode-2 references resolve in it.
    cPalette m_StagePalette;
    std::vector<cBackgroundLayer> m_vBackground;
    std::vector<cStringRecord> m_vTextRecord;

    int32_t m_nWidth = 0;  // blocks
    int32_t m_nReserved1 = 0;
    int32_t m_nReserved2 = 0;
    int32_t m_nHeight = 0;
    int32_t m_bLimitLeft = 0;
    int32_t m_bLimitRight = 0;
    int32_t m_bLimitTop = 0;
    int32_t m_bLimitBottom = 0;
    int32_t m_nLimitLeft = 0;  // map columns and rows
    int32_t m_nLimitRight = 0;
    int32_t m_nLimitTop = 0;
    int32_t m_nLimitBottom = 0;
    int32_t m_nFrameRate = 0;  // frames per second of play
    int32_t m_bTimeLimit = 0;
    int32_t m_nTimeLimit = 0;  // seconds
    int32_t m_nTimeWarning = 0;
    int32_t m_bAutoScrollX = 0;  // 0 follows the hero, 1 scrolls by itself
    int32_t m_bAutoScrollY = 0;
    int32_t m_nAutoScrollSpeedX = 0;  // tenths of a dot per frame
    int32_t m_nAutoScrollSpeedY = 0;
    double m_dGravity = 0;  // dots per frame per frame
    int32_t m_nSpeedLevel = 0;
    int32_t m_nHitLevel = 0;
    int32_t m_nBgm = 0;
    int32_t m_nBgmValue = 0;
    int32_t m_bBgmKeep = 0;
    int32_t m_bDrawByLayer = 0;
    int32_t m_bCarryOverIn = 0;
    int32_t m_bCarryOverOut = 0;
    int32_t m_bAutoClear = 0;
    int32_t m_bShowHud = 0;
    int32_t m_bStageBanner = 0;
    int32_t m_bStartBanner = 0;
    int32_t m_bClearBanner = 0;
    int32_t m_bGameOverBanner = 0;

    // One switch per ranking genre.
    std::vector<int32_t> m_vRankingGenre;
    // Rules 0 to 4: characters, block characters, items, the hero's shots, other shots.
    cStageSubRecord m_OffScreen[kOffScreenRules];

    // Collision sizes and hit boxes in dots; the pairs 0 and 1 are the gravity modes.
    int32_t m_nHeroSizeW0 = 0;
    int32_t m_nHeroSizeH0 = 0;
    int32_t m_nHeroSizeW1 = 0;
    int32_t m_nHeroSizeH1 = 0;
    int32_t m_nHeroBoxAW0 = 0;
    int32_t m_nHeroBoxAH0 = 0;
    int32_t m_nHeroBoxAW1 = 0;
    int32_t m_nHeroBoxAH1 = 0;
    int32_t m_nHeroBoxBW = 0;
    int32_t m_nHeroBoxBH = 0;
    int32_t m_nHeroPickupW = 0;
    int32_t m_nHeroPickupH = 0;
    int32_t m_bHeroSizeBottom0 = 0;  // 1 stands on the cell's bottom edge, 0 centred
    int32_t m_bHeroSizeBottom1 = 0;
    int32_t m_bHeroBoxABottom0 = 0;
    int32_t m_bHeroBoxABottom1 = 0;
    int32_t m_nHeroViewMode[4] = {};  // size box, box A, box B, pick-up box
    int32_t m_nHeroViewColour[4] = {};
    int32_t m_nCharaSizeW0 = 0;
    int32_t m_nCharaSizeH0 = 0;
    int32_t m_nCharaSizeW1 = 0;
    int32_t m_nCharaSizeH1 = 0;
    int32_t m_nCharaBoxAW0 = 0;
    int32_t m_nCharaBoxAH0 = 0;
    int32_t m_nCharaBoxAW1 = 0;
    int32_t m_nCharaBoxAH1 = 0;
    int32_t m_nCharaBoxBW = 0;
    int32_t m_nCharaBoxBH = 0;
    int32_t m_bCharaSizeBottom0 = 0;
    int32_t m_bCharaSizeBottom1 = 0;
    int32_t m_bCharaBoxABottom0 = 0;
    int32_t m_bCharaBoxABottom1 = 0;
    int32_t m_nItemBoxW = 0;
    int32_t m_nItemBoxH = 0;
    int32_t m_nBoxPreset[8] = {};  // four width/height pairs
    int32_t m_nReserved3 = 0;

    // Loading state of g_Stage, not stored.
    std::string m_strPath;
    int32_t m_bFindNumbered = 0;
    int32_t m_bLoaded = 0;

    int32_t m_nExtentX = 0;  // dots
    int32_t m_nExtentY = 0;

    // Derived from the speed level by SetSpeedLevel; all but the first are stored.
    int32_t m_nStepsPerTenth = 0;
    int32_t m_nStepsPerFrame = 0;
    double m_dStepsPerFrame = 0;
    double m_dStepsPerFrameSq = 0;
    double m_dSpeedLimit = 0;
    double m_dGravityPerStep = 0;
    double m_dSpeedLimitPerStep = 0;
    int32_t m_nStepsPer8Frames = 0;

    int32_t m_bHitOnScreenOnly = 0;
    int32_t m_nHeroSideHitInterval = 0;  // frames
    int32_t m_nHeroSideHitGuard = 0;
    int32_t m_nOtherSideHitInterval = 0;
    int32_t m_nOtherSideHitGuard = 0;

protected:
    void RegisterFields(int32_t nVersion) override;

private:
    // The upgrades of files older than the current version, in ascending order.
    void UpgradeFromFileVersion();
    // The settings part of a stage image (written from settings) and its lists.
    bool WriteImage(FILE* f, cStageData& settings);
    // What Normalize still does to the placements after a read.
    enum class ePlacementWork {
        NormalizeAndCheck,  // all of it (Normalize itself)
        CheckRefs,          // normalised as they were read
        Nothing,            // normalised and checked as they were read
    };
    // Normalize with the placements' part as given.
    void NormalizeParts(ePlacementWork work);
};

// The stage being played (every stage file and replay stage is read into it) and its
// start-of-stage copy, which holds settings only.
extern cStageData g_Stage;
extern cStageData g_StageStart;

// The play scene's block map lays the stage out with this many free cells on every
// side, in rows whose pitch is the smallest power of two that holds a row.
constexpr int32_t kStageMapMargin = 10;
// The most cells a stage's block map may have, margins and row padding included:
// 2^24. At the 128 bytes a cell takes in a 32-bit build that is 2 GiB, the whole
// address space a 32-bit Windows program may use, so every map such a build could
// set up (and so every stage its editor can make and play) stays below it. Here a
// cell is larger still, and a map above the bound would take gigabytes and minutes.
constexpr int64_t kMaxStageMapCells = int64_t{1} << 24;
// True when a stage of at least one block each way would need a block map above
// kMaxStageMapCells; a smaller size (which no map can be made for) answers false.
bool StageMapTooLarge(int32_t nWidth, int32_t nHeight);

// A list emptied, then given n default layers.
void ResetBackgroundList(std::vector<cBackgroundLayer>& list, int n);
// Record lists of layers (elements start as default layers) and texts (cleared).
bool ReadBackgroundLayerList(std::vector<cBackgroundLayer>& list, FILE* f);
bool ReadStringRecordList(std::vector<cStringRecord>& list, FILE* f);
