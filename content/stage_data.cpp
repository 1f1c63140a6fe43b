// content/stage_data.cpp
#include "content/stage_data.h"

#include <algorithm>

#include "content/database.h"
#include "content/record_context.h"
#include "content/record_list.h"

// Lays out the stage settings record and the small records that belong to it, and keeps the
// stage's values consistent. Each constructor selects the tables for the current data version and
// then sets starting values. The RegisterFields overrides list members in file order for a given
// version, and the base class uses those tables to read, write, clear and copy. Placed objects,
// backgrounds, off-screen rules and the palette are not registered, so the code here resets and
// copies them by hand. Normalize bounds the loaded numbers, derives the stepping values from the
// speed level and checks the placed objects.
cStageSubRecord::cStageSubRecord() {
    Register(g_nDataVersion);
    Clear();
}

// Both arrays use the order left, right, top, bottom, which is also their order in the file.
// Values are stored as given, with no range check.
void cStageSubRecord::Set(int32_t bLeft, int32_t bRight, int32_t bTop, int32_t bBottom, int32_t nLeft,
                          int32_t nRight, int32_t nTop, int32_t nBottom) {
    m_bSide[0] = bLeft;
    m_bSide[1] = bRight;
    m_bSide[2] = bTop;
    m_bSide[3] = bBottom;
    m_nMargin[0] = nLeft;
    m_nMargin[1] = nRight;
    m_nMargin[2] = nTop;
    m_nMargin[3] = nBottom;
}

void cStageSubRecord::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_bSide[0], 1, "m_bSide[0]");
    // Older images hold one flag and four margins, 20 bytes of fields instead of 32. Reading one
    // leaves m_bSide[1] to m_bSide[3] as they were, because the base moves registered fields only.
    if (nVersion >= 125) {
        AddDword(&m_bSide[1], 1, "m_bSide[1]");
        AddDword(&m_bSide[2], 1, "m_bSide[2]");
        AddDword(&m_bSide[3], 1, "m_bSide[3]");
    }
    AddDword(&m_nMargin[0], 1, "m_nMargin[0]");
    AddDword(&m_nMargin[1], 1, "m_nMargin[1]");
    AddDword(&m_nMargin[2], 1, "m_nMargin[2]");
    AddDword(&m_nMargin[3], 1, "m_nMargin[3]");
}

cBackgroundLayer::cBackgroundLayer() {
    Register(g_nDataVersion);
    SetDefaults();
}

void cBackgroundLayer::SetDefaults() {
    // Clear must come first, since it zeroes every registered field. Whatever is not set below
    // therefore starts at zero, such as m_bFill and both offsets, and the picture name starts
    // empty.
    Clear();
    m_bVisible = 1;
    m_nFillColour = 16;
    m_dFactorX = 0.1;
    m_dFactorY = 0.1;
}

// The field block differs by version: 20 bytes at version 60, 44 at version 61 and 56 from version
// 62 on. A wrong entry here shifts every later field of the layer.
void cBackgroundLayer::RegisterFields(int32_t nVersion) {
    ClearTables();
    if (nVersion >= 62) AddDword(&m_bVisible, 1, "m_bVisible");
    AddDword(&m_bFill, 1, "m_bFill");
    AddDword(&m_nFillColour, 1, "m_nFillColour");
    AddDword(&m_nPass, 1, "m_nPass");
    // Before 61 the scroll factors were 4-byte values, read and dropped.
    if (nVersion >= 61) {
        AddDouble(&m_dFactorX, 1, "m_dFactorX");
        AddDouble(&m_dFactorY, 1, "m_dFactorY");
        AddDword(&m_bAutoX, 1, "m_bAutoX");
        AddDword(&m_bAutoY, 1, "m_bAutoY");
    } else {
        // These entries keep the table as long as the file's field count. Without them Read would
        // meet more fields than it knows and fail.
        AddDword(&g_nRetiredField, 1, "g_nRetiredField");
        AddDword(&g_nRetiredField, 1, "g_nRetiredField");
    }
    // The position among the Add calls does not place the string inside the field block. Strings
    // follow all fields in the image, and only the order recorded in vOrder reflects this spot.
    AddString(&m_strPicture, 1, "m_strPicture");
    // Version 61 alone stored the offsets as 4-byte values.
    if (nVersion >= 62) {
        AddDouble(&m_dOffsetX, 1, "m_dOffsetX");
        AddDouble(&m_dOffsetY, 1, "m_dOffsetY");
    } else if (nVersion >= 61) {
        AddDword(&g_nRetiredField, 1, "g_nRetiredField");
        AddDword(&g_nRetiredField, 1, "g_nRetiredField");
    }
}

cStringRecord::cStringRecord() {
    Register(g_nDataVersion);
    Clear();
}

// With no binary fields the image is a zero field count, a string count of 1 and the string
// itself. The text "abc" takes 16 bytes: three 4-byte words, then three characters and the NUL.
void cStringRecord::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddString(&m_str, 1, "m_str");
}

cStageData::cStageData() {
    Register(g_nDataVersion);
    SetDefaults();
}

// The order of the calls is the file format. A new member may go anywhere as long as it is guarded
// by the version that introduced it, because each version gets its own table. Moving or removing
// an unguarded call makes existing files read into the wrong members.
void cStageData::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddString(&m_strText, 1, "m_strText");
    AddDword(&m_nWidth, 1, "m_nWidth");
    AddDword(&m_nReserved1, 1, "m_nReserved1");
    AddDword(&m_nReserved2, 1, "m_nReserved2");
    AddDword(&m_nHeight, 1, "m_nHeight");
    AddDword(&m_bLimitLeft, 1, "m_bLimitLeft");
    AddDword(&m_bLimitRight, 1, "m_bLimitRight");
    AddDword(&m_bLimitTop, 1, "m_bLimitTop");
    AddDword(&m_bLimitBottom, 1, "m_bLimitBottom");
    AddDword(&m_nLimitLeft, 1, "m_nLimitLeft");
    AddDword(&m_nLimitRight, 1, "m_nLimitRight");
    AddDword(&m_nLimitTop, 1, "m_nLimitTop");
    AddDword(&m_nLimitBottom, 1, "m_nLimitBottom");
    AddDword(&m_nFrameRate, 1, "m_nFrameRate");
    AddDword(&m_bTimeLimit, 1, "m_bTimeLimit");
    AddDword(&m_nTimeLimit, 1, "m_nTimeLimit");
    AddDword(&m_nTimeWarning, 1, "m_nTimeWarning");
    AddDword(&m_bAutoScrollX, 1, "m_bAutoScrollX");
    AddDword(&m_bAutoScrollY, 1, "m_bAutoScrollY");
    AddDword(&m_nAutoScrollSpeedX, 1, "m_nAutoScrollSpeedX");
    AddDword(&m_nAutoScrollSpeedY, 1, "m_nAutoScrollSpeedY");
    AddDouble(&m_dGravity, 1, "m_dGravity");
    AddDword(&m_nSpeedLevel, 1, "m_nSpeedLevel");
    AddDword(&m_nHitLevel, 1, "m_nHitLevel");
    AddDword(&m_nBgm, 1, "m_nBgm");
    if (nVersion >= 166) AddDword(&m_nBgmValue, 1, "m_nBgmValue");
    if (nVersion >= 199) AddDword(&m_bBgmKeep, 1, "m_bBgmKeep");
    AddDword(&m_bDrawByLayer, 1, "m_bDrawByLayer");
    AddDword(&m_bCarryOverIn, 1, "m_bCarryOverIn");
    AddDword(&m_bCarryOverOut, 1, "m_bCarryOverOut");
    // Members newer than the file are not touched by Read and keep what the record already held. A
    // stage fresh from SetDefaults and read at version 182 still has m_bShowHud at 1.
    if (nVersion >= 183) AddDword(&m_bShowHud, 1, "m_bShowHud");
    if (nVersion >= 184) AddDword(&m_bAutoClear, 1, "m_bAutoClear");
    AddDword(&m_bStageBanner, 1, "m_bStageBanner");
    if (nVersion >= 225) AddDword(&m_bStartBanner, 1, "m_bStartBanner");
    AddDword(&m_bClearBanner, 1, "m_bClearBanner");
    AddDword(&m_bGameOverBanner, 1, "m_bGameOverBanner");
    if (nVersion >= 200) {
        AddDword(&m_nHeroSizeW0, 1, "m_nHeroSizeW0");
        AddDword(&m_nHeroSizeH0, 1, "m_nHeroSizeH0");
        AddDword(&m_nHeroSizeW1, 1, "m_nHeroSizeW1");
        AddDword(&m_nHeroSizeH1, 1, "m_nHeroSizeH1");
    }
    AddDword(&m_nHeroBoxAW0, 1, "m_nHeroBoxAW0");
    AddDword(&m_nHeroBoxAH0, 1, "m_nHeroBoxAH0");
    if (nVersion >= 155) {
        AddDword(&m_nHeroBoxAW1, 1, "m_nHeroBoxAW1");
        AddDword(&m_nHeroBoxAH1, 1, "m_nHeroBoxAH1");
    }
    AddDword(&m_nHeroBoxBW, 1, "m_nHeroBoxBW");
    AddDword(&m_nHeroBoxBH, 1, "m_nHeroBoxBH");
    AddDword(&m_nHeroPickupW, 1, "m_nHeroPickupW");
    AddDword(&m_nHeroPickupH, 1, "m_nHeroPickupH");
    if (nVersion >= 200) {
        AddDword(&m_bHeroSizeBottom0, 1, "m_bHeroSizeBottom0");
        AddDword(&m_bHeroSizeBottom1, 1, "m_bHeroSizeBottom1");
    }
    if (nVersion >= 155) {
        AddDword(&m_bHeroBoxABottom0, 1, "m_bHeroBoxABottom0");
        AddDword(&m_bHeroBoxABottom1, 1, "m_bHeroBoxABottom1");
    }
    // Only the first view of each array came with version 200; the other three were
    // stored before it.
    if (nVersion >= 200) AddDword(&m_nHeroViewMode[0], 1, "m_nHeroViewMode[0]");
    AddDword(&m_nHeroViewMode[1], 1, "m_nHeroViewMode[1]");
    AddDword(&m_nHeroViewMode[2], 1, "m_nHeroViewMode[2]");
    AddDword(&m_nHeroViewMode[3], 1, "m_nHeroViewMode[3]");
    if (nVersion >= 200) AddDword(&m_nHeroViewColour[0], 1, "m_nHeroViewColour[0]");
    AddDword(&m_nHeroViewColour[1], 1, "m_nHeroViewColour[1]");
    AddDword(&m_nHeroViewColour[2], 1, "m_nHeroViewColour[2]");
    AddDword(&m_nHeroViewColour[3], 1, "m_nHeroViewColour[3]");
    if (nVersion >= 200) {
        AddDword(&m_nCharaSizeW0, 1, "m_nCharaSizeW0");
        AddDword(&m_nCharaSizeH0, 1, "m_nCharaSizeH0");
        AddDword(&m_nCharaSizeW1, 1, "m_nCharaSizeW1");
        AddDword(&m_nCharaSizeH1, 1, "m_nCharaSizeH1");
    }
    AddDword(&m_nCharaBoxAW0, 1, "m_nCharaBoxAW0");
    AddDword(&m_nCharaBoxAH0, 1, "m_nCharaBoxAH0");
    if (nVersion >= 155) {
        AddDword(&m_nCharaBoxAW1, 1, "m_nCharaBoxAW1");
        AddDword(&m_nCharaBoxAH1, 1, "m_nCharaBoxAH1");
    }
    AddDword(&m_nCharaBoxBW, 1, "m_nCharaBoxBW");
    AddDword(&m_nCharaBoxBH, 1, "m_nCharaBoxBH");
    if (nVersion >= 200) {
        AddDword(&m_bCharaSizeBottom0, 1, "m_bCharaSizeBottom0");
        AddDword(&m_bCharaSizeBottom1, 1, "m_bCharaSizeBottom1");
    }
    if (nVersion >= 155) {
        AddDword(&m_bCharaBoxABottom0, 1, "m_bCharaBoxABottom0");
        AddDword(&m_bCharaBoxABottom1, 1, "m_bCharaBoxABottom1");
    }
    AddDword(&m_nItemBoxW, 1, "m_nItemBoxW");
    AddDword(&m_nItemBoxH, 1, "m_nItemBoxH");
    // The tables store these pointers without copying the text and live until the program ends, so
    // a name built in a local buffer would dangle.
    static const char* const kPresetNames[8] = {"m_nBoxPreset[0]", "m_nBoxPreset[1]", "m_nBoxPreset[2]",
                                                "m_nBoxPreset[3]", "m_nBoxPreset[4]", "m_nBoxPreset[5]",
                                                "m_nBoxPreset[6]", "m_nBoxPreset[7]"};
    // Eight single fields rather than one field of eight elements: the bytes would be the same,
    // but the field count stored in front of the block would not, and existing files would no
    // longer match it.
    for (int i = 0; i < 8; ++i) AddDword(&m_nBoxPreset[i], 1, kPresetNames[i]);
    AddDword(&m_nReserved3, 1, "m_nReserved3");
    AddDword(&m_nExtentX, 1, "m_nExtentX");
    AddDword(&m_nExtentY, 1, "m_nExtentY");
    // The step and speed values from here to m_nStepsPer8Frames can all be derived again, and
    // SetSpeedLevel overwrites them during normalisation. They stay registered because they occupy
    // bytes in the image.
    AddDword(&m_nStepsPerFrame, 1, "m_nStepsPerFrame");
    AddDouble(&m_dStepsPerFrame, 1, "m_dStepsPerFrame");
    AddDouble(&m_dStepsPerFrameSq, 1, "m_dStepsPerFrameSq");
    AddDouble(&m_dSpeedLimit, 1, "m_dSpeedLimit");
    AddDouble(&m_dGravityPerStep, 1, "m_dGravityPerStep");
    AddDouble(&m_dSpeedLimitPerStep, 1, "m_dSpeedLimitPerStep");
    AddDword(&m_nStepsPer8Frames, 1, "m_nStepsPer8Frames");
    AddDword(&m_bHitOnScreenOnly, 1, "m_bHitOnScreenOnly");
    AddDword(&m_nHeroSideHitInterval, 1, "m_nHeroSideHitInterval");
    AddDword(&m_nHeroSideHitGuard, 1, "m_nHeroSideHitGuard");
    AddDword(&m_nOtherSideHitInterval, 1, "m_nOtherSideHitInterval");
    AddDword(&m_nOtherSideHitGuard, 1, "m_nOtherSideHitGuard");
}

// The derived step values in the tables are zero after this, because Clear wipes them and nothing
// here computes them. They become usable once SetSpeedLevel or Normalize has run.
void cStageData::SetDefaults() {
    Clear();
    // Clear reaches registered members only, so the placed lists and the palette need their own
    // reset.
    m_vPlacedBlock.clear();
    m_vPlacedChara.clear();
    m_vPlacedItem.clear();
    m_StagePalette.SetDefaults();
    m_nTimeLimit = 200;
    m_bTimeLimit = 0;
    m_nTimeWarning = 20;
    m_dGravity = 0.4;
    m_nFrameRate = 60;
    m_nSpeedLevel = 10;
    m_nHitLevel = 0;
    m_bDrawByLayer = 1;
    m_bHitOnScreenOnly = 1;
    m_bShowHud = 1;
    m_bAutoClear = 0;
    m_bStageBanner = 0;
    m_bStartBanner = 1;
    m_bClearBanner = 1;
    m_bGameOverBanner = 1;
    m_nHeroSideHitGuard = 0;
    m_nHeroSideHitInterval = 30;
    m_nOtherSideHitGuard = 0;
    m_nOtherSideHitInterval = 30;
    // Asking for one layer guarantees that index 0 exists for the next line.
    ResetBackgroundList(m_vBackground, 1);
    m_vBackground[0].m_bFill = 1;  // the first layer is a colour fill
    m_vRankingGenre.assign(kRankingGenres, 1);
    // The rules are nested records that Clear does not reach, so even the all-zero ones are
    // written out. Rule 3 turns on all four sides with margin 0, rule 4 does so with margin 10.
    m_OffScreen[0].Set(0, 0, 0, 0, 0, 0, 0, 0);
    m_OffScreen[1].Set(0, 0, 0, 0, 0, 0, 0, 0);
    m_OffScreen[2].Set(0, 0, 0, 0, 0, 0, 0, 0);
    m_OffScreen[3].Set(1, 1, 1, 1, 0, 0, 0, 0);
    m_OffScreen[4].Set(1, 1, 1, 1, 10, 10, 10, 10);
    SetSizeDefaults();
    m_nReserved3 = 1;
}

// Touches only the size, box, view and preset members, so it can restore those without disturbing
// the rest of the stage.
void cStageData::SetSizeDefaults() {
    m_nHeroSizeW0 = 16;
    m_nHeroSizeH0 = 24;
    m_nHeroSizeW1 = 16;
    m_nHeroSizeH1 = 16;
    m_nHeroBoxAW0 = 16;
    m_nHeroBoxAH0 = 24;
    m_nHeroBoxAW1 = 16;
    m_nHeroBoxAH1 = 16;
    m_nHeroBoxBW = 12;
    m_nHeroBoxBH = 8;
    m_nHeroPickupW = 16;
    m_nHeroPickupH = 16;
    m_bHeroSizeBottom0 = 1;
    m_bHeroSizeBottom1 = 0;
    m_bHeroBoxABottom0 = 1;
    m_bHeroBoxABottom1 = 0;
    std::fill(std::begin(m_nHeroViewMode), std::end(m_nHeroViewMode), 0);
    std::fill(std::begin(m_nHeroViewColour), std::end(m_nHeroViewColour), 0);
    m_nCharaSizeW0 = 16;
    m_nCharaSizeH0 = 24;
    m_nCharaSizeW1 = 16;
    m_nCharaSizeH1 = 16;
    m_nCharaBoxAW0 = 12;
    m_nCharaBoxAH0 = 24;
    m_nCharaBoxAW1 = 12;
    m_nCharaBoxAH1 = 16;
    m_nCharaBoxBW = 30;
    m_nCharaBoxBH = 30;
    m_bCharaSizeBottom0 = 1;
    m_bCharaSizeBottom1 = 0;
    m_bCharaBoxABottom0 = 1;
    m_bCharaBoxABottom1 = 0;
    m_nItemBoxW = 28;
    m_nItemBoxH = 28;
    std::fill(std::begin(m_nBoxPreset), std::end(m_nBoxPreset), 16);
}

// Turns the level into the number of movement steps per frame and everything that depends on it.
// With gravity 0.4, level 10 gives 10 steps, a limit of 60 per frame and 6 per step, and a gravity
// of 0.004 per step. Level 15 gives 5 steps with the same limit of 60, so 12 per step and 0.016.
// Call it again after changing m_dGravity or m_nSpeedLevel.
void cStageData::SetSpeedLevel(int level) {
    // A level of 0 or below would divide by zero steps.
    if (level < 1) level = 1;
    // The level itself is kept, not the reduced step count, so a repeated call gives the same
    // result.
    m_nSpeedLevel = level;
    // Levels 11 to 19 map to 1 to 9 steps but keep the full limit of 60, where plain levels 1 to 9
    // scale the limit down with the steps.
    const bool bSplit = level >= 11 && level <= 19;
    const int b = bSplit ? level - 10 : level;
    m_nStepsPerFrame = b;
    m_dStepsPerFrame = b;
    // Not registered, so neither the file nor CopyFrom carries it; this assignment is what sets
    // it.
    m_nStepsPerTenth = 6 * b;
    m_dStepsPerFrameSq = b * b;
    m_nStepsPer8Frames = 8 * b;
    m_dSpeedLimit = bSplit ? 60.0 : 6.0 * b;
    m_dSpeedLimitPerStep = m_dSpeedLimit / b;
    // Divided by the square because a step is 1/b of a frame: the speed per step shrinks by b, and
    // so does the share of gravity added in each step.
    m_dGravityPerStep = m_dGravity / (b * b);
}

// DefaultRead runs this hook after the image is read and DefaultWrite before it is written.
void cStageData::Normalize() {
    NormalizeParts(ePlacementWork::NormalizeAndCheck);
}

// The limits get an upper bound only: a width of 100 caps the left limit at 80 and the right at
// 99, while smaller or negative values pass unchanged. The music check compares with the loaded
// database, so against an empty music list every number becomes 0.
void cStageData::NormalizeParts(ePlacementWork work) {
    m_nLimitLeft = std::min(m_nLimitLeft, m_nWidth - 20);
    m_nLimitRight = std::min(m_nLimitRight, m_nWidth - 1);
    m_nLimitTop = std::min(m_nLimitTop, m_nHeight - 15);
    m_nLimitBottom = std::min(m_nLimitBottom, m_nHeight - 1);
    // This stage's own level: a stage read or written outside g_Stage (a replay's
    // scratch stage) derives its own speeds.
    SetSpeedLevel(m_nSpeedLevel);
    // A negative music number indexes no entry either.
    if (m_nBgm < 0 || m_nBgm >= static_cast<int64_t>(RecordDatabase().m_vBgm.size())) m_nBgm = 0;
    // The play scene paces frames at 1000 / rate ms.
    if (m_nFrameRate <= 0) m_nFrameRate = 60;
    m_StagePalette.Normalize();
    // The stage's own values and the palette are handled in every mode; only the walk over placed
    // objects is optional.
    if (work == ePlacementWork::Nothing) return;
    // Modes other than NormalizeAndCheck still check references. Where both happen, normalising
    // goes first so that the check sees the final values.
    const bool bNormalize = work == ePlacementWork::NormalizeAndCheck;
    for (cBlockDef& block : m_vPlacedBlock) {
        if (bNormalize) block.Normalize();
        block.ValidateItemRef();
    }
    for (cCharaDef& chara : m_vPlacedChara) {
        if (bNormalize) chara.Normalize();
        chara.ValidateCommandRefs();
    }
    for (cItemDef& item : m_vPlacedItem) {
        if (bNormalize) item.Normalize();
        item.ValidateCommandRefs();
    }
}

// Returns the index of the first placed character with a non-zero graphic and control 0, or -1 if
// there is none. The index holds only while m_vPlacedChara keeps its order.
int cStageData::FindHero() const {
    for (size_t i = 0; i < m_vPlacedChara.size(); ++i) {
        const cCharaDef& chara = m_vPlacedChara[i];
        if (chara.m_nGraphic != 0 && chara.m_byControl == 0) return static_cast<int>(i);
    }
    return -1;
}

// Leaves the target's placed objects and palette alone, which a plain assignment would replace. An
// unregistered member that counts as a setting must be added here by hand, since CopyFrom sees
// only the tables.
void cStageData::RestoreSettingsFrom(const cStageData& src) {
    if (&src == this) return;
    CopyFrom(src);
    m_vBackground = src.m_vBackground;
    m_vTextRecord = src.m_vTextRecord;
    for (int i = 0; i < kOffScreenRules; ++i) m_OffScreen[i] = src.m_OffScreen[i];
    m_vRankingGenre = src.m_vRankingGenre;
}

void cStageData::CopySettingsFrom(const cStageData& src) {
    // This check is needed besides the one in RestoreSettingsFrom: that one returns only from its
    // own call, and a self-copy would go on to empty the lists below.
    if (&src == this) return;
    RestoreSettingsFrom(src);
    m_vPlacedBlock.clear();
    m_vPlacedChara.clear();
    m_vPlacedItem.clear();
    m_StagePalette.m_vBlock.clear();
    m_StagePalette.m_vChara.clear();
    m_StagePalette.m_vItem.clear();
}

cPalette& StagePalette() {
    return RecordStage().m_StagePalette;
}

// A width or height below 1 yields false, so the result does not mean that the size is valid.
bool StageMapTooLarge(int32_t nWidth, int32_t nHeight) {
    if (nWidth < 1 || nHeight < 1) return false;
    // Widened before the margin is added, so a width near the 32-bit maximum cannot overflow.
    const int64_t nCols = int64_t{nWidth} + 2 * kStageMapMargin;
    const int64_t nRows = int64_t{nHeight} + 2 * kStageMapMargin;
    // The row length is rounded up to a power of two, and that padded length counts against the
    // limit: 300 columns cost 512 cells per row.
    int64_t nPitch = 1;
    while (nPitch < nCols) nPitch <<= 1;
    // Dividing the limit gives the same answer as comparing nPitch * nRows with it, without
    // forming the product.
    return nPitch > kMaxStageMapCells / nRows;
}

void ResetBackgroundList(std::vector<cBackgroundLayer>& list, int n) {
    // Emptying first makes every layer a newly constructed one with defaults; resize alone would
    // keep the old contents of surviving layers. A negative count gives an empty list.
    list.clear();
    list.resize(static_cast<size_t>(std::max(n, 0)));
}

bool ReadBackgroundLayerList(std::vector<cBackgroundLayer>& list, FILE* f) {
    // Defaults matter for older files because Read skips members their version lacks: a defaulted
    // layer read at version 61 keeps m_bVisible at 1.
    return ReadRecordList(list, f, [](cBackgroundLayer& layer) { layer.SetDefaults(); });
}

bool ReadStringRecordList(std::vector<cStringRecord>& list, FILE* f) {
    // No reset is passed; the layout of this record is the same at every version, so no member
    // depends on a version default.
    return ReadRecordList(list, f);
}
