// tests/records/system_data_test.cpp
#include "records/system_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/database.h"
#include "records/project_switches.h"
#include "tests/content/record_image_helpers.h"
#include "tests/records/system_data_fixtures.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace system_data_test {

namespace {

// The texts are Shift-JIS bytes written as escapes, so the comparisons do not depend on the
// encoding the compiler assumes for the source.
const std::string kAutoSave = "\x83\x49\x81\x5B\x83\x67\x83\x5A\x81\x5B\x83\x75";  // オートセーブ
// kAutoOn and kAutoOff are built from kAutoSave. Constants of one file are initialized in the
// order they are defined, so kAutoSave has to stay above them.
const std::string kAutoOn = kAutoSave + "\x82\x6E\x82\x6D";                        // オートセーブＯＮ
const std::string kAutoOff = kAutoSave + "\x82\x6E\x82\x65\x82\x65";  // オートセーブＯＦＦ
const std::string kNoSlot =
    "\x95\xDB\x91\xB6\x90\xE6\x82\xAA\x95\x73\x96\xBE\x82\xC5\x82\xB7\x81\x49\x88\xEA\x93\x78\x82\xCD\x81\x75"
    "\x83\x5A\x81\x5B\x83\x75\x81\x76\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x49";  // 保存先が不明です！…
// A hex escape takes in every hex digit that follows it. H, like the S of the next constant, is
// not one, so the literal needs no split; a letter from A to F there would become part of the
// escape.
const std::string kHpLeft = "\x8E\x63\x82\xE8HP";                                        // 残りHP
const std::string kSpLeft = "\x8E\x63\x82\xE8SP";                                        // 残りSP
const std::string kRetry = "\x83\x8A\x83\x67\x83\x89\x83\x43";                           // リトライ
const std::string kBackToMap = "\x83\x7D\x83\x62\x83\x76\x82\xD6\x96\xDF\x82\xE9";  // マップへ戻る

using namespace sysfix;

// The number in each text is its old index, so after an upgrade a text tells where it came from:
// "t8" at index 10 has moved by two.
std::vector<std::string> Numbered(const char* prefix, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

}  // namespace

TEST(SystemDataDefaults, NewProjectHasItsListsAndValues) {
    // A default-constructed object is a new project, complete without any file being read.
    cSystemData s;
    EXPECT_EQ(s.m_vecText.size(), 28u);
    EXPECT_EQ(s.m_vecTitleMenu.size(), 7u);
    EXPECT_EQ(s.m_vecMapMenu.size(), 4u);
    EXPECT_EQ(s.m_vecOptionMenu.size(), 6u);
    EXPECT_EQ(s.m_vecStatusItem.size(), 5u);
    EXPECT_EQ(s.m_vecRankingGenre.size(), 4u);
    EXPECT_EQ(s.m_vecSystemSound, std::vector<std::string>(17));
    EXPECT_EQ(s.m_vecCarryOver, (std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0}));
    // One entry per game mode; only the last mode starts with 99 lives instead of 5.
    EXPECT_EQ(s.m_vecStartLives, (std::vector<int32_t>{5, 5, 5, 99}));
    EXPECT_EQ(s.m_vecInfiniteLives, (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(s.m_nFontFace, 60);
    EXPECT_STREQ(FontFaceNames[s.m_nFontFace],
                 "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E");
    EXPECT_STREQ(FontFaceNames[121], "Sydnie");
    EXPECT_STREQ(FontFaceNames[122], "");
    // Index 16 is also where the upgrade of a version 167 file puts this text, and index 1 of the
    // map menu where it puts the auto save entry. Code that uses fixed indices relies on new and
    // upgraded projects agreeing.
    EXPECT_EQ(s.m_vecText[16], kNoSlot);
    EXPECT_EQ(s.m_vecMapMenu[1].m_strText, kAutoSave);
    EXPECT_EQ(s.m_vecOptionMenu[5].m_strText, "");

    const KeySpec kKeys[] = {{0, "Direct3D", 2},        {0, "WindowMode", 0},    {0, "Bpp", 0},
                             {0, "VSync", 2},           {0, "D3D_FontCache", 0}, {0, "DD_FontCache", 1},
                             {0, "DD_VideoStretch", 0}, {0, "ShowFps", 1},       {1, "FreeStage", 0},
                             {0, "English", 0}};
    // The loop below indexes ten entries, so a wrong size has to stop the test here.
    ASSERT_EQ(s.m_vecIniKey.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.m_vecIniKey[i].m_strKey, kKeys[i].name);
        EXPECT_EQ(s.m_vecIniKey[i].m_nKind, kKeys[i].kind);
        EXPECT_EQ(s.m_vecIniKey[i].m_nValue, kKeys[i].value);
        EXPECT_EQ(s.m_vecIniKey[i].m_strValue, "");
    }
}

TEST(SystemDataFile, DefaultsWrittenAtTheCurrentVersionReadBackEqual) {
    cSystemData s;
    // The written image starts after the version word, hence the 4 added for the size of the whole
    // file. It is measured before the title is set, since a longer title would change it.
    EXPECT_EQ(WrittenImage(s).size() + 4, 2125u);  // with the version word
    s.m_strTitle = "Game";
    s.m_bCompat752 = 1;
    std::vector<uint8_t> image = WrittenImage(s);

    cSystemData back;
    // Three texts that are not in the file show that reading replaces a list and does not append
    // to it.
    back.m_vecText.assign(3, "x");  // replaced by the file's lists
    ByteWriter w;
    // ReadRecordImage takes a ByteWriter, so the written bytes are copied into one.
    for (uint8_t b : image) w.U8(b);
    ASSERT_TRUE(ReadRecordImage(back, DATA_VERSION, w));
    EXPECT_EQ(back.m_strTitle, "Game");
    EXPECT_EQ(back.m_bCompat752, 1);
    EXPECT_EQ(back.m_vecText, s.m_vecText);
    // Writing the copy again and comparing bytes covers all that the image stores, also the fields
    // not named above.
    EXPECT_EQ(WrittenImage(back), image);
}

TEST(SystemDataFile, EachVersionReadsItsOwnScalarsAndParts) {
    // Most of these are pairs on both sides of a change in the layout: the ranking list comes with
    // 186, the retired value is held from 221 to 259, the clear list comes with 501 and one more
    // menu with 674. At 617 the layout stays the same, but an upgrade rule changes.
    const int32_t kVersions[] = {168, 180, 185, 186, 220, 221, 259, 260, 500, 501, 616, 617, 673, 674, 753};
    for (int32_t v : kVersions) {
        SCOPED_TRACE(v);
        SystemFile file;
        file.version = v;
        cSystemData s;
        // The parts follow each other without names, so one value too many or too few would shift
        // all that comes after it. The title and the sound list checked below lie behind the
        // scalars and show that the reader kept in step.
        ASSERT_TRUE(ReadRecordImage(s, v, file.Image()));
        EXPECT_EQ(s.m_nStageCount, 1000 + 12);  // present in every version
        EXPECT_EQ(s.m_strTitle, "Title");
        EXPECT_EQ(s.m_vecSystemSound, std::vector<std::string>{"se.wav"});
        // The clear list is in the file from 501; older files get 25 zeros.
        EXPECT_EQ(s.m_vecClearValue, std::vector<uint8_t>(25, 0));
        // Files before 186 have no ranking list; the reader still has to leave one entry for each
        // of the four modes.
        EXPECT_EQ(s.m_vecRankingGenre.size(), 4u);
        EXPECT_EQ(s.m_nExtraLifeScore, 1001);
        // Scalar 0 is stored from 185 on, so for 168 and 180 the file has no value to compare
        // with.
        if (v >= 185) {
            EXPECT_EQ(s.m_bExtraLife, 1000);
        }
    }
}

TEST(SystemDataFile, CurrentFileKeepsEveryScalarAsStored) {
    SystemFile file;
    cSystemData s;
    ASSERT_TRUE(ReadRecordImage(s, 753, file.Image()));
    // The fixture stores 1000 + i for scalar i of kFields, so each expected number names the
    // position the member is read from.
    EXPECT_EQ(s.m_bExtraLife, 1000);
    EXPECT_EQ(s.m_nColourMode, 1024);
    // The colour parts take one byte each, so only the low eight bits survive: 1025 becomes 1 and
    // 1027 becomes 3.
    EXPECT_EQ(s.m_byTransR, static_cast<uint8_t>(1025));
    EXPECT_EQ(s.m_byTransB, static_cast<uint8_t>(1027));
    EXPECT_EQ(s.m_bCompat214, 1028);
    // The number jumps from 1028 to 1030 because entry 29 is the retired value, which a version
    // 753 file does not hold.
    EXPECT_EQ(s.m_bCompat261, 1030);
    EXPECT_EQ(s.m_nPaletteStep, 1033);
    EXPECT_EQ(s.m_bPaletteCycle, 1034);
    EXPECT_EQ(s.m_bCompat637, 1037);
    EXPECT_EQ(s.m_bCompat752, 1048);
    EXPECT_EQ(s.m_nFullScreenBppD3D, 1049);
    EXPECT_EQ(s.m_nFullScreenBppDD, 1050);
    EXPECT_EQ(s.m_vecSceneBgmLoop, (std::vector<uint8_t>{0, 1, 0, 1}));
    EXPECT_EQ(s.m_vecInfiniteLives, (std::vector<int32_t>{0, 0, 1, 0}));
}

TEST(SystemDataUpgrade, Version167MovesTextsAndCarryOverSlots) {
    SystemFile file;
    file.version = 167;
    file.texts = Numbered("t", 25);
    // As with the texts, the value of each slot gives its old index: slot i holds 100 + i.
    for (int i = 0; i < 25; ++i) file.carryOver[i] = static_cast<uint8_t>(100 + i);
    // The upgrade puts the auto save entry at index 1 and the menu keeps four entries, so the last
    // one, "lost", is pushed out.
    file.mapMenu = {"save", "back", "title", "lost"};
    cSystemData s;
    ASSERT_TRUE(ReadRecordImage(s, 167, file.Image()));

    // Three slots at 12 (before 169), two at 8 (181), two at 22 (193).
    std::vector<std::string> expected = {"t0",    "t1",     "t2",       "t3",  "t4",  "t5",  "t6",
                                         "t7",    kHpLeft,  kSpLeft,    "t8",  "t9",  "t10", "t11",
                                         kAutoOn, kAutoOff, kNoSlot,    "t12", "t13", "t14", "t15",
                                         "t16",   kRetry,   kBackToMap, "t17", "t18", "t19", "t20"};
    // The order of the insertions matters, as each index counts the slots added before it: the
    // auto save texts go in at 12 and end at 14 once two more are added at 8. The 25 texts and 7
    // new ones make 32, and the list is cut to 28, which drops t21 to t24.
    EXPECT_EQ(s.m_vecText, expected);
    ASSERT_EQ(s.m_vecMapMenu.size(), 4u);
    EXPECT_EQ(s.m_vecMapMenu[0].m_strText, "save");
    EXPECT_EQ(s.m_vecMapMenu[1].m_strText, kAutoSave);
    EXPECT_EQ(s.m_vecMapMenu[1].m_bEnabled, 1);
    EXPECT_EQ(s.m_vecMapMenu[2].m_strText, "back");
    EXPECT_EQ(s.m_vecMapMenu[3].m_strText, "title");
    // A slot at 16 holding 1 (168), one at 14 holding 0 (201), one at 9 holding 0 (210).
    EXPECT_EQ(s.m_vecCarryOver,
              (std::vector<uint8_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 0,   109, 110, 111,
                                    112, 113, 0,   114, 115, 1,   116, 117, 118, 119, 120, 121}));
    // A version 167 file has neither the loop flags (from 202) nor the infinite lives (from 191),
    // so the upgrade supplies both: all scenes loop, and only the last mode has infinite lives.
    EXPECT_EQ(s.m_vecSceneBgmLoop, std::vector<uint8_t>(4, 1));
    EXPECT_EQ(s.m_vecInfiniteLives, (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(s.m_bCompat637, 1);
    EXPECT_EQ(s.m_bPaletteCycle, 1);  // palette colour mode
    EXPECT_EQ(s.m_byTransG, 177);
}

TEST(SystemDataUpgrade, Version180GainsHpSpTextsAndFiveGenresPerMode) {
    SystemFile file;
    file.version = 180;
    file.texts = Numbered("t", 26);
    cSystemData s;
    ASSERT_TRUE(ReadRecordImage(s, 180, file.Image()));
    // From 180 two texts are added at 8 and two at 22, which makes 30, and the list is cut to 28.
    // The three auto save texts are not added again, as they belong to files before 169.
    ASSERT_EQ(s.m_vecText.size(), 28u);
    EXPECT_EQ(s.m_vecText[8], kHpLeft);
    EXPECT_EQ(s.m_vecText[9], kSpLeft);
    EXPECT_EQ(s.m_vecText[10], "t8");
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        // The ranking list is only in files from 186 on, so these genres come wholly from the
        // upgrade, with the last two off.
        std::vector<uint8_t> genre = s.m_vecRankingGenre[m].m_vecGenre;
        ASSERT_EQ(genre.size(), 5u);
        EXPECT_EQ(genre[3], 0);
        EXPECT_EQ(genre[4], 0);
    }
}

TEST(SystemDataUpgrade, KeyTableTakesItsCurrentOrder) {
    SystemFile file;
    file.version = 285;
    // The old table begins with WindowMode and has no Direct3D entry. ShowFps is 0 and WindowMode
    // 1, both unlike the defaults, to tell kept values from new ones; x5 to x9 are names the new
    // table does not have.
    file.keys = {{0, "WindowMode", 1}, {0, "Bpp", 16}, {0, "VSync", 3}, {0, "ShowFps", 0},
                 {1, "FreeStage", 0},  {0, "x5", 0},   {0, "x6", 0},    {0, "x7", 0},
                 {0, "x8", 0},         {0, "x9", 0}};
    cSystemData s;
    ASSERT_TRUE(ReadRecordImage(s, 285, file.Image()));
    // Known keys keep their values at their new places, except that a VSync of 3 becomes 2.
    // Direct3D comes out as 1 here, while a new project has 2. The unknown names are gone.
    const KeySpec kExpected[] = {{0, "Direct3D", 1},        {0, "WindowMode", 1},    {0, "Bpp", 16},
                                 {0, "VSync", 2},           {0, "D3D_FontCache", 0}, {0, "DD_FontCache", 1},
                                 {0, "DD_VideoStretch", 0}, {0, "ShowFps", 0},       {1, "FreeStage", 0},
                                 {0, "English", 0}};
    ASSERT_EQ(s.m_vecIniKey.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.m_vecIniKey[i].m_strKey, kExpected[i].name);
        EXPECT_EQ(s.m_vecIniKey[i].m_nKind, kExpected[i].kind);
        EXPECT_EQ(s.m_vecIniKey[i].m_nValue, kExpected[i].value);
    }
}

TEST(SystemDataUpgrade, SwitchesOfLaterVersionsFollowTheFileVersion) {
    struct Case {
        int32_t version;
        int32_t compat637, compat752, paletteStep, bppDD, fontFace;
    };
    // Values the file holds are 1000 + index; the others come from the upgrades.
    const Case kCases[] = {
        {500, 1, 1, 16, 2, 1004},
        {616, 1, 1, 1033, 2, 1004},
        {617, 0, 1, 1033, 2, 1004},
        {753, 1037, 1048, 1033, 1050, 1004},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        SystemFile file;
        file.version = c.version;
        cSystemData s;
        ASSERT_TRUE(ReadRecordImage(s, c.version, file.Image()));
        EXPECT_EQ(s.m_bCompat637, c.compat637);
        EXPECT_EQ(s.m_bCompat752, c.compat752);
        EXPECT_EQ(s.m_nPaletteStep, c.paletteStep);
        EXPECT_EQ(s.m_nFullScreenBppDD, c.bppDD);
        EXPECT_EQ(s.m_nFontFace, c.fontFace);
    }
}

TEST(SystemDataFile, DamagedFileIsRefused) {
    SystemFile file;
    ByteWriter image = file.Image();
    ByteWriter cut;
    // Copies all but the last three bytes. The fixture has no keys, so the image ends with their
    // count, and one byte of that u32 is left.
    for (size_t i = 0; i + 3 < image.Size(); ++i) cut.U8(image.Data()[i]);
    cSystemData s;
    EXPECT_FALSE(ReadRecordImage(s, 753, cut));
}

TEST(SystemDataNormalize, MusicSlotsOutsideTheBgmListBecomeZero) {
    const int32_t nBgm = static_cast<int32_t>(g_Database.m_vBgm.size());
    // The slot value 1 used below is only valid if the list has at least two entries.
    ASSERT_GE(nBgm, 2);
    SystemFile file;
    // The valid range is 0 to nBgm - 1: nBgm itself and -1 lie just outside and become 0, while
    // nBgm - 1 is kept.
    file.sceneBgm = {nBgm, -1, nBgm - 1, 1};
    cSystemData s;
    ASSERT_TRUE(ReadRecordImage(s, 753, file.Image()));
    EXPECT_EQ(s.m_vecSceneBgm, (std::vector<int32_t>{0, 0, nBgm - 1, 1}));
    s.m_vecSceneBgm = {5000, 1, -7, 0};
    // Writing applies the same rule, and to the object itself, not only to the bytes: 5000 and -7
    // are 0 in s afterwards.
    std::vector<uint8_t> image = WrittenImage(s);
    EXPECT_EQ(s.m_vecSceneBgm, (std::vector<int32_t>{0, 1, 0, 0}));
}

TEST(SystemDataHelpers, ThresholdAsValueOrPercentage) {
    cSystemData s;
    s.m_vecStatusItem[2].m_nThreshold = 33;
    s.m_vecStatusItem[2].m_bPercent = 1;
    s.m_vecStatusItem[3].m_nThreshold = 33;
    s.m_vecStatusItem[3].m_bPercent = 0;
    struct Case {
        int item, value, max, expected;
    };
    // Item 2 is a percentage: 66 of 200 is 33 percent and counts, 34 of 100 does not, and a
    // maximum of 0 gives 0. Item 3 compares the plain value and ignores the maximum, so 5 counts
    // even with a maximum of 0.
    const Case kCases[] = {{2, 33, 100, 1}, {2, 34, 100, 0}, {2, 5, 0, 0}, {2, 66, 200, 1},
                           {3, 33, 100, 1}, {3, 34, 100, 0}, {3, 5, 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.item << " " << c.value << "/" << c.max);
        EXPECT_EQ(s.IsAtOrBelowThreshold(c.item, c.value, c.max), c.expected);
    }
}

TEST(SystemDataHelpers, TextBoxIsCentredOnItsWidestText) {
    cSystemData s;
    // With the last argument at 1 the box starts 8 further left than with 0, for the same texts
    // and centre.
    EXPECT_EQ(s.SystemTextBoxLeft(304, 10, 2, 1), 240);
    EXPECT_EQ(s.SystemTextBoxLeft(304, 10, 2, 0), 248);
    s.m_vecText[10] = "abc";
    s.m_vecText[11] = "abcd";
    // The longer of the two texts decides: "abcd" puts the left edge 32 left of the centre at 0,
    // and "abc" has no effect.
    EXPECT_EQ(s.SystemTextBoxLeft(0, 10, 2, 0), -32);
}

TEST(SystemDataHelpers, RankingGenresCountOnlyForEnabledModes) {
    cSystemData s;
    EXPECT_EQ(s.CountRankingGenres(0), 5);
    s.m_vecRankingGenre[1].m_vecGenre = {0, 1, 0, 1, 0};
    EXPECT_EQ(s.CountRankingGenres(1), 2);
    // All five genres are set, so the 0 can only come from the mode being disabled.
    s.m_vecRankingGenre[3].m_vecGenre = {1, 1, 1, 1, 1};
    EXPECT_EQ(s.CountRankingGenres(3), 0);  // mode 3 is off
}

TEST(SystemDataGlobal, ObjectSwitchesAnswerFromTheSettingsOfTheirVersion) {
    struct Case {
        // The switches return references, so a caller reads the setting as it is at that moment
        // and not a copy from startup.
        int32_t& (*pfnSwitch)();
        int32_t cSystemData::*pMember;
    };
    const Case kCases[] = {
        {HeroScrollSyncSwitch, &cSystemData::m_bCompat214},
        {ScaleByHitBoxSwitch, &cSystemData::m_bCompat261},
        {OfferEveryStepSwitch, &cSystemData::m_bCompat525},
        {KeyStepOverlapSwitch, &cSystemData::m_bCompat669},
        {AllowNegativeTimeSwitch, &cSystemData::m_bCompat695},
        {SpanInsetAlwaysSwitch, &cSystemData::m_bCompat733},
        {OfferOnceEarlySwitch, &cSystemData::m_bCompat744},
    };
    for (const Case& c : kCases) {
        const int32_t saved = g_SystemData.*c.pMember;
        g_SystemData.*c.pMember = 1;
        EXPECT_EQ(c.pfnSwitch(), 1);
        g_SystemData.*c.pMember = saved;
        // Comparing addresses proves that the switch is bound to this very member; equal values
        // alone could come from another switch that happens to hold 1.
        EXPECT_EQ(&c.pfnSwitch(), &(g_SystemData.*c.pMember));
    }
}

}  // namespace system_data_test
