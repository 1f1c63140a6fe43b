// records/system_data.h
// The project settings of "System.dat": title, menus, system texts, HUD items, the
// rules of the four play modes, colours, font face, system sounds, the music of the
// front-end scenes, the "System.ini" key table and the compatibility switches that
// keep older projects behaving as they were made. Read once at start-up, then only read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/serial_record.h"
#include "graphics/surface.h"

// One menu line: hidden when m_bEnabled is 0.
class cSystemMenuItem : public cSerialRecord {
public:
    cSystemMenuItem();

    int32_t m_bEnabled = 1;
    std::string m_strText;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// One HUD item: 0 and 1 the score counters, 2 the HP gauge, 3 the SP gauge, 4 the lives.
class cStatusItem : public cSerialRecord {
public:
    cStatusItem();
    // Files before 204 show the gauge values.
    bool Read(FILE* f) override;

    int32_t m_bShow = 0;
    int32_t m_bIcon = 0;  // a 16x16 icon replaces the label
    std::string m_strLabel;
    int32_t m_bShowValue = 0;
    int32_t m_nDigits = 0;  // width of the value in 16-dot columns
    int32_t m_nThreshold = 0;
    int32_t m_bPercent = 0;  // the threshold is a percentage of the maximum

protected:
    void RegisterFields(int32_t nVersion) override;
};

// The ranking settings of one play mode: rankings on, and one byte per genre.
class cRankingModeRecord : public cSerialRecord {
public:
    cRankingModeRecord();
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    int32_t m_bEnabled = 0;
    std::vector<uint8_t> m_vecGenre = std::vector<uint8_t>(5, 0);

protected:
    void RegisterFields(int32_t nVersion) override;
};

// One "System.ini" key with its default: an integer key (kind 0) or a text key (1).
class cIniKeyItem : public cSerialRecord {
public:
    cIniKeyItem();

    int32_t m_nKind = 0;
    std::string m_strKey;
    int32_t m_nValue = 0;
    std::string m_strValue;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// Several switches are named after what they change by the code that reads them; the
// other name is given beside each member.
class cSystemData : public cSerialRecord {
public:
    cSystemData();

    // The values a new project starts with (every list at its full size).
    void SetDefaults();
    // The record image, the fifteen lists, the upgrades of older files, Normalize.
    bool Read(FILE* f) override;
    // Normalize, the record image and all fifteen lists.
    bool Write(FILE* f) override;
    // Music slots outside the Bgm database (negative ones too) become 0.
    void Normalize() override;

    // 0 when the mode's rankings are off, else the genres it records.
    int CountRankingGenres(int nMode) const;
    // 1 when nValue is at or below the status item's threshold (a percentage of nMax
    // when the item asks for one).
    int IsAtOrBelowThreshold(int nItem, int nValue, int nMax) const;
    // Left x of a box of nCount system texts from nFirst on, centred on nCentreX; one
    // more column when bCursor leaves room for the menu cursor.
    int SystemTextBoxLeft(int nCentreX, int nFirst, int nCount, int bCursor) const;
    // The texts in a box of the second game font, one per line, drawn as they are.
    void DrawSystemTextBox(DDSURFACEDATA* lpTarget, int nX, int nY, int nFirst, int nCount,
                           int bCursor) const;

    static void SetIniKey(cIniKeyItem& item, const char* name, int32_t nValue);
    static void SetIniKeyText(cIniKeyItem& item, const char* name, const char* text);

    int32_t m_bExtraLife = 0;
    int32_t m_nExtraLifeScore = 0;
    int32_t m_bPauseHideStage = 0;
    int32_t m_bIconLetters = 0;
    int32_t m_nFontFace = 0;  // index into FontFaceNames
    int32_t m_bCentreGlyphs = 0;
    int32_t m_bKeepFlaggedFlows = 0;  // also named m_bKeepDeletedFlows
    int32_t m_bReplay = 0;
    int32_t m_bPictureTitleMenu = 0;
    int32_t m_bCarryLives = 0;
    int32_t m_bContinue = 0;
    int32_t m_bMapLives = 0;
    int32_t m_nStageCount = 0;
    int32_t m_bAllStagesOpen = 0;
    int32_t m_bMapScore = 0;
    int32_t m_bMapMenuTotal = 0;
    int32_t m_bRestoreStory = 0;
    int32_t m_bRetryStory = 0;
    int32_t m_bSelectHighScore = 0;
    int32_t m_bSelectTotal = 0;
    int32_t m_bRestoreChallenge = 0;
    int32_t m_bRetryChallenge = 0;
    int32_t m_bRestoreFree = 0;
    int32_t m_bRestoreDirect = 0;
    int32_t m_nColourMode = 0;  // 0 palette (8-bit), 1 full colour
    uint8_t m_byTransR = 0;
    uint8_t m_byTransG = 0;
    uint8_t m_byTransB = 0;
    int32_t m_bCompat214 = 0;  // also named m_bHeroScrollSync
    int32_t m_bCompat261 = 0;  // also named m_bScaleByHitBox
    int32_t m_bShowDefeat = 0;
    int32_t m_bCompat287 = 0;  // also named m_bInvincibleColour
    int32_t m_nPaletteStep = 0;
    int32_t m_bPaletteCycle = 0;  // also named m_bFixedGuideColor, read the other way round
    int32_t m_bCompat525 = 0;     // also named m_bOfferEveryStep
    int32_t m_bCompat555 = 0;     // also named m_bThunderNoSpacing
    int32_t m_bCompat637 = 0;
    int32_t m_bCompat669 = 0;  // also named m_bKeyStepOverlap
    int32_t m_bCompat677 = 0;
    int32_t m_bCompat695 = 0;  // also named m_bAllowNegativeTime
    int32_t m_bCompat696 = 0;  // stored only
    int32_t m_bCompat697 = 0;
    int32_t m_bCompat721 = 0;         // also named m_bWarpDiagonalByFloat
    int32_t m_bCompat728 = 0;         // also named m_bChargeAngleAlt
    int32_t m_bCompat733 = 0;         // also named m_bSpanInsetAlways
    int32_t m_bCompat744 = 0;         // also named m_bOfferOnceEarly
    int32_t m_bCompat749 = 0;         // also named m_bCharaJumpRepeat
    int32_t m_bCompat752 = 0;         // also named m_bKeepRightOperand
    int32_t m_nFullScreenBppD3D = 0;  // 0 32-bit, 1 16-bit
    int32_t m_nFullScreenBppDD = 0;   // 0 32-bit, 1 16-bit, 2 8-bit
    std::string m_strTitle;

    std::vector<uint8_t> m_vecCarryOver;   // 25 carry-over switches
    std::vector<uint8_t> m_vecClearValue;  // 25: carried values cleared after a lost life
    std::vector<cStatusItem> m_vecStatusItem;
    std::vector<cSystemMenuItem> m_vecTitleMenu;
    std::vector<cSystemMenuItem> m_vecMapMenu;
    std::vector<cSystemMenuItem> m_vecOptionMenu;
    std::vector<std::string> m_vecRankEntryName;
    std::vector<int32_t> m_vecStartLives;     // per play mode
    std::vector<int32_t> m_vecInfiniteLives;  // per play mode
    std::vector<cRankingModeRecord> m_vecRankingGenre;
    std::vector<std::string> m_vecSystemSound;  // entries 0..16 of the sound table
    std::vector<int32_t> m_vecSceneBgm;         // 0 title, 1 world map, 2 stage select, 3 option
    std::vector<uint8_t> m_vecSceneBgmLoop;
    std::vector<std::string> m_vecText;
    std::vector<cIniKeyItem> m_vecIniKey;

protected:
    void RegisterFields(int32_t nVersion) override;

private:
    void Upgrade(int32_t v);
    // The box text of DrawSystemTextBox and its width in 16-dot columns.
    int BoxColumns(int nFirst, int nCount, int bCursor) const;
};

extern cSystemData g_SystemData;

// The font faces a project may choose (the last entry empty); entry 60 is the default.
constexpr int kFontFaceCount = 123;
extern const char* const FontFaceNames[kFontFaceCount];
// The words of m_nColourMode and of the two full-screen depths (each list ends with "").
extern const char* const ColourModeNames[3];
extern const char* const BppNames[4];
extern const char* const BppNamesD3D[3];

// The string lists of the project files: an int32 count (bounded by the bytes left),
// then each string as a length with its NUL and the bytes (length 1 alone for the
// empty string). The vector takes the count read.
bool ReadStringList(FILE* f, std::vector<std::string>& v);
bool WriteStringList(FILE* f, const std::vector<std::string>& v);
