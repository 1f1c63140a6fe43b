// tests/content/stage_data_test.cpp
#include "content/stage_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "content/database.h"
#include "tests/content/record_image_helpers.h"
#include "tests/content/stage_fixtures.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace stage_data_test {

namespace {

using stagefix::RowIndex;
using stagefix::Rows;
using stagefix::RowValue;

using Getter = std::function<double(const cStageData&)>;

// The stringised argument becomes the map key, so an array element such as m_nBoxPreset[7] is
// keyed with its index, just as the fixture rows name it. Reading through double lets one getter
// type serve flags, 32-bit integers and doubles without losing a digit.
#define STAGE_MEMBER(m)                                       \
    {                                                         \
#m, [](const cStageData& s) -> double { return s.m; } \
    }

// Every stored setting by its row name, read straight from the member.
const std::map<std::string, Getter>& Members() {
    // Built once, on the first call, and handed out by reference. The map is ordered by name, so
    // loops over it run alphabetically and not in the order the settings are stored.
    static const std::map<std::string, Getter> s_Members = {
        STAGE_MEMBER(m_nWidth),
        STAGE_MEMBER(m_nReserved1),
        STAGE_MEMBER(m_nReserved2),
        STAGE_MEMBER(m_nHeight),
        STAGE_MEMBER(m_bLimitLeft),
        STAGE_MEMBER(m_bLimitRight),
        STAGE_MEMBER(m_bLimitTop),
        STAGE_MEMBER(m_bLimitBottom),
        STAGE_MEMBER(m_nLimitLeft),
        STAGE_MEMBER(m_nLimitRight),
        STAGE_MEMBER(m_nLimitTop),
        STAGE_MEMBER(m_nLimitBottom),
        STAGE_MEMBER(m_nFrameRate),
        STAGE_MEMBER(m_bTimeLimit),
        STAGE_MEMBER(m_nTimeLimit),
        STAGE_MEMBER(m_nTimeWarning),
        STAGE_MEMBER(m_bAutoScrollX),
        STAGE_MEMBER(m_bAutoScrollY),
        STAGE_MEMBER(m_nAutoScrollSpeedX),
        STAGE_MEMBER(m_nAutoScrollSpeedY),
        STAGE_MEMBER(m_dGravity),
        STAGE_MEMBER(m_nSpeedLevel),
        STAGE_MEMBER(m_nHitLevel),
        STAGE_MEMBER(m_nBgm),
        STAGE_MEMBER(m_nBgmValue),
        STAGE_MEMBER(m_bBgmKeep),
        STAGE_MEMBER(m_bDrawByLayer),
        STAGE_MEMBER(m_bCarryOverIn),
        STAGE_MEMBER(m_bCarryOverOut),
        STAGE_MEMBER(m_bShowHud),
        STAGE_MEMBER(m_bAutoClear),
        STAGE_MEMBER(m_bStageBanner),
        STAGE_MEMBER(m_bStartBanner),
        STAGE_MEMBER(m_bClearBanner),
        STAGE_MEMBER(m_bGameOverBanner),
        STAGE_MEMBER(m_nHeroSizeW0),
        STAGE_MEMBER(m_nHeroSizeH0),
        STAGE_MEMBER(m_nHeroSizeW1),
        STAGE_MEMBER(m_nHeroSizeH1),
        STAGE_MEMBER(m_nHeroBoxAW0),
        STAGE_MEMBER(m_nHeroBoxAH0),
        STAGE_MEMBER(m_nHeroBoxAW1),
        STAGE_MEMBER(m_nHeroBoxAH1),
        STAGE_MEMBER(m_nHeroBoxBW),
        STAGE_MEMBER(m_nHeroBoxBH),
        STAGE_MEMBER(m_nHeroPickupW),
        STAGE_MEMBER(m_nHeroPickupH),
        STAGE_MEMBER(m_bHeroSizeBottom0),
        STAGE_MEMBER(m_bHeroSizeBottom1),
        STAGE_MEMBER(m_bHeroBoxABottom0),
        STAGE_MEMBER(m_bHeroBoxABottom1),
        STAGE_MEMBER(m_nHeroViewMode[0]),
        STAGE_MEMBER(m_nHeroViewMode[1]),
        STAGE_MEMBER(m_nHeroViewMode[2]),
        STAGE_MEMBER(m_nHeroViewMode[3]),
        STAGE_MEMBER(m_nHeroViewColour[0]),
        STAGE_MEMBER(m_nHeroViewColour[1]),
        STAGE_MEMBER(m_nHeroViewColour[2]),
        STAGE_MEMBER(m_nHeroViewColour[3]),
        STAGE_MEMBER(m_nCharaSizeW0),
        STAGE_MEMBER(m_nCharaSizeH0),
        STAGE_MEMBER(m_nCharaSizeW1),
        STAGE_MEMBER(m_nCharaSizeH1),
        STAGE_MEMBER(m_nCharaBoxAW0),
        STAGE_MEMBER(m_nCharaBoxAH0),
        STAGE_MEMBER(m_nCharaBoxAW1),
        STAGE_MEMBER(m_nCharaBoxAH1),
        STAGE_MEMBER(m_nCharaBoxBW),
        STAGE_MEMBER(m_nCharaBoxBH),
        STAGE_MEMBER(m_bCharaSizeBottom0),
        STAGE_MEMBER(m_bCharaSizeBottom1),
        STAGE_MEMBER(m_bCharaBoxABottom0),
        STAGE_MEMBER(m_bCharaBoxABottom1),
        STAGE_MEMBER(m_nItemBoxW),
        STAGE_MEMBER(m_nItemBoxH),
        STAGE_MEMBER(m_nBoxPreset[0]),
        STAGE_MEMBER(m_nBoxPreset[1]),
        STAGE_MEMBER(m_nBoxPreset[2]),
        STAGE_MEMBER(m_nBoxPreset[3]),
        STAGE_MEMBER(m_nBoxPreset[4]),
        STAGE_MEMBER(m_nBoxPreset[5]),
        STAGE_MEMBER(m_nBoxPreset[6]),
        STAGE_MEMBER(m_nBoxPreset[7]),
        STAGE_MEMBER(m_nReserved3),
        STAGE_MEMBER(m_nExtentX),
        STAGE_MEMBER(m_nExtentY),
        STAGE_MEMBER(m_nStepsPerFrame),
        STAGE_MEMBER(m_dStepsPerFrame),
        STAGE_MEMBER(m_dStepsPerFrameSq),
        STAGE_MEMBER(m_dSpeedLimit),
        STAGE_MEMBER(m_dGravityPerStep),
        STAGE_MEMBER(m_dSpeedLimitPerStep),
        STAGE_MEMBER(m_nStepsPer8Frames),
        STAGE_MEMBER(m_bHitOnScreenOnly),
        STAGE_MEMBER(m_nHeroSideHitInterval),
        STAGE_MEMBER(m_nHeroSideHitGuard),
        STAGE_MEMBER(m_nOtherSideHitInterval),
        STAGE_MEMBER(m_nOtherSideHitGuard),
    };
    return s_Members;
}

#undef STAGE_MEMBER

// at() throws for a name without an entry, so a fixture row that has no getter in Members() fails
// the test that asks for it instead of being passed over.
double Member(const cStageData& s, const std::string& name) {
    return Members().at(name)(s);
}

// The value a row's fixture value reads as (doubles carry a half).
double Stored(size_t i) {
    // The half shows that a double was read as one: a value cut to a whole number would differ. A
    // half is exact in binary, so the tests can compare with EXPECT_EQ.
    return RowValue(i) + (Rows()[i].bDouble ? 0.5 : 0.0);
}

// A map wide and high enough to keep the scroll limits (about 1000) as stored, and
// small enough to be played; every other row is told apart.
constexpr int32_t kMapSide = 4000;
// Passed to SettingsImage as the source of each row's number. The two map sides are the exception
// to RowValue, so a test that works out expected values must make the same exception, as Stored()
// does not know of it.
int32_t DistinctValue(size_t i) {
    const std::string name = Rows()[i].name;
    if (name == "m_nWidth" || name == "m_nHeight") return kMapSide;
    return RowValue(i);
}

// These rows are present in the file, but their members are worked out again from the speed level
// on reading. Their stored numbers are therefore no guide to what the member holds. The comparison
// is by text, since name is a std::string.
bool IsDerived(const std::string& name) {
    static const char* const kDerived[] = {"m_nStepsPerFrame",  "m_dStepsPerFrame",  "m_dStepsPerFrameSq",
                                           "m_dSpeedLimit",     "m_dGravityPerStep", "m_dSpeedLimitPerStep",
                                           "m_nStepsPer8Frames"};
    for (const char* d : kDerived) {
        if (name == d) return true;
    }
    return false;
}

// What a file lacking a row reads as: a number, or the stored value of another row.
struct Older {
    // Ignored when copyOf is set; the entries that copy another row put 0 here.
    double value;
    // Null means that value applies. Otherwise it names a row whose number in the same file is
    // expected, so it must be a name RowIndex can find.
    const char* copyOf;
};
// Looked up with at(), so a row that is not derived and is newer than the lowest version in
// kImageCases needs an entry here, or the lookup throws. For example, a file without m_nHeroBoxAW1
// is expected to give it the value stored for m_nHeroBoxAW0.
const std::map<std::string, Older>& OlderValues() {
    static const std::map<std::string, Older> s_Older = {
        {"m_nBgmValue", {1, nullptr}},
        {"m_bBgmKeep", {0, nullptr}},
        {"m_bShowHud", {1, nullptr}},
        {"m_bAutoClear", {0, nullptr}},
        {"m_bStartBanner", {0, nullptr}},
        {"m_nHeroSizeW0", {16, nullptr}},
        {"m_nHeroSizeH0", {24, nullptr}},
        {"m_nHeroSizeW1", {16, nullptr}},
        {"m_nHeroSizeH1", {16, nullptr}},
        {"m_nHeroBoxAW1", {0, "m_nHeroBoxAW0"}},
        {"m_nHeroBoxAH1", {0, "m_nHeroBoxAH0"}},
        {"m_bHeroSizeBottom0", {1, nullptr}},
        {"m_bHeroSizeBottom1", {0, nullptr}},
        {"m_bHeroBoxABottom0", {0, nullptr}},
        {"m_bHeroBoxABottom1", {0, nullptr}},
        {"m_nHeroViewMode[0]", {0, nullptr}},
        {"m_nHeroViewColour[0]", {5, nullptr}},
        {"m_nCharaSizeW0", {16, nullptr}},
        {"m_nCharaSizeH0", {30, nullptr}},
        {"m_nCharaSizeW1", {16, nullptr}},
        {"m_nCharaSizeH1", {30, nullptr}},
        {"m_nCharaBoxAW1", {0, "m_nCharaBoxAW0"}},
        {"m_nCharaBoxAH1", {0, "m_nCharaBoxAH0"}},
        {"m_bCharaSizeBottom0", {1, nullptr}},
        {"m_bCharaSizeBottom1", {1, nullptr}},
        {"m_bCharaBoxABottom0", {0, nullptr}},
        {"m_bCharaBoxABottom1", {0, nullptr}},
    };
    return s_Older;
}

// Default databases with room for the fixtures' music numbers, fresh palettes.
class StageDataTest : public ::testing::Test {
protected:
    // The music list is enlarged after SetDefaults, so that resetting the database cannot undo it.
    // Normalize turns a music number outside the list into 0, so with a short list the fixture's
    // m_nBgm would not come back as stored.
    void SetUp() override {
        g_Database.SetDefaults();
        g_Database.m_vBgm.resize(2000);
        g_CommonPalette = cPalette();
        StagePalette() = cPalette();
    }
    // These are globals that outlive the test, so the enlarged music list and any palette read
    // from an image must not reach the next one. Of the stage, only its palette is put back here.
    void TearDown() override {
        g_Database.SetDefaults();
        g_CommonPalette = cPalette();
        StagePalette() = cPalette();
    }
};

// The sizes are written out by hand and not taken from Rows(), so a row added, dropped or given a
// wrong first version in the fixtures shows up as a mismatch.
struct ImageCase {
    int32_t version;
    // The number in the count word that opens the settings. Version 753 has 98, which is also the
    // number of entries in Members().
    uint32_t fields;
    // Size of the field values alone, without the count word or the text. Six fields are 8-byte
    // doubles and the rest take 4 bytes: for version 753 that is 92 * 4 + 6 * 8 = 416, for version
    // 154 it is 65 * 4 + 6 * 8 = 308.
    uint32_t bytes;
};
// 173 is the first version whose files end with the trailer word (read, not tested).
const ImageCase kImageCases[] = {
    {753, 98, 416}, {200, 97, 412}, {173, 80, 344}, {172, 80, 344}, {154, 71, 308}};

// Each version's image holds only the rows that existed by then. A row that is present must reach
// its own member, and one that is absent must read as OlderValues() says. Since the rows carry
// different numbers, two swapped members are noticed.
TEST_F(StageDataTest, EveryStoredSettingLandsInItsMemberAndOlderFilesGetTheirUpgrades) {
    for (const ImageCase& c : kImageCases) {
        SCOPED_TRACE(c.version);
        ByteWriter settings = stagefix::SettingsImage(c.version, DistinctValue, "memo");
        // Field count, field bytes, string count, the text "memo".
        ASSERT_EQ(settings.Size(), 4 + c.bytes + 4 + 4 + 5);
        // Only the low byte of the count word is compared, which is enough while the counts stay
        // below 256.
        ASSERT_EQ(settings.Data()[0], c.fields);
        stagefix::Tail tail;
        tail.bTrailer = c.version >= 173;
        cStageData s;
        ASSERT_TRUE(ReadRecordImage(s, c.version, settings.Append(stagefix::TailImage(tail))));
        EXPECT_EQ(s.m_strText, "memo");
        for (size_t i = 0; i < Rows().size(); ++i) {
            const std::string name = Rows()[i].name;
            SCOPED_TRACE(name);
            // Skipped before the lookup below, because OlderValues() has no entries for derived
            // rows and at() would throw.
            if (IsDerived(name)) continue;
            // DistinctValue replaced the two map sides with kMapSide, so Stored() would give the
            // wrong number for them.
            double expected = name == "m_nWidth" || name == "m_nHeight" ? kMapSide : Stored(i);
            // A row introduced after this version is not in the image, so the expectation comes
            // from the upgrade table and not from the fixture value.
            if (Rows()[i].since > c.version) {
                const Older& older = OlderValues().at(name);
                expected = older.copyOf ? Stored(RowIndex(older.copyOf)) : older.value;
            }
            EXPECT_EQ(Member(s, name), expected);
        }
        // The derived values follow the stored speed level, not the stored copies.
        const int level = RowValue(RowIndex("m_nSpeedLevel"));
        // Steps equal the level only for some levels, so the fixture's value has to be one of
        // them. Level 10 gives 10 steps, but level 12 gives 2, and this plain comparison would
        // then fail.
        EXPECT_EQ(s.m_nStepsPerFrame, level);
        EXPECT_EQ(s.m_nStepsPer8Frames, 8 * level);
        EXPECT_EQ(s.m_dSpeedLimit, 6.0 * level);
    }
}

// Up to version 180 the list always comes out five long: seven stored entries are cut, two are
// filled up with 0, and the fourth and fifth are 0 even when stored as 1. From 181 on it keeps its
// stored length and values, be it two entries or six.
TEST_F(StageDataTest, FilesBefore181KeepFiveRankingGenresWithTheLastTwoOff) {
    struct GenreCase {
        int32_t version;
        std::vector<int32_t> stored, read;
    };
    const GenreCase cases[] = {
        {180, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 0}},
        {180, {1, 1}, {1, 1, 0, 0, 0}},
        {181, {1, 1}, {1, 1}},
        {753, {1, 0, 1, 1, 1, 1}, {1, 0, 1, 1, 1, 1}},
    };
    for (const GenreCase& c : cases) {
        SCOPED_TRACE(c.version);
        stagefix::Tail tail;
        tail.genres = c.stored;
        cStageData s;
        ASSERT_TRUE(ReadRecordImage(s, c.version,
                                    stagefix::SettingsImage(c.version).Append(stagefix::TailImage(tail))));
        EXPECT_EQ(s.m_vRankingGenre, c.read);
    }
}

TEST_F(StageDataTest, WrittenStageReadsBackAndEndsWithTheTrailer) {
    cStageData s;
    ASSERT_TRUE(ReadRecordImage(
        s, 753, stagefix::SettingsImage(753, DistinctValue, "t").Append(stagefix::TailImage({}))));
    std::vector<uint8_t> bytes = WrittenImage(s);
    // 428 is the settings part before the characters of the text: 4 for the field count, 416 for
    // the fields, 4 for the string count and 4 for the string's length. Checking it first also
    // makes the access to the first byte and the last four valid.
    ASSERT_GE(bytes.size(), 428u);
    EXPECT_EQ(bytes[0], 98);
    const std::vector<uint8_t> trailer(bytes.end() - 4, bytes.end());
    EXPECT_EQ(trailer, (std::vector<uint8_t>{0x15, 0xCD, 0x5B, 0x07}));

    ByteWriter again;
    // The string is built from a pair of iterators, so zero bytes within the image are carried
    // along and do not end it.
    again.Bytes(std::string(bytes.begin(), bytes.end()));
    cStageData t;
    ASSERT_TRUE(ReadRecordImage(t, 753, again));
    // Goes through Members() and not Rows(), so the derived values are compared as well: both
    // stages were filled by a read and must agree on them.
    for (const auto& [name, get] : Members()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get(t), get(s));
    }
    EXPECT_EQ(t.m_strText, "t");
}

// One level with the steps per frame and the speed limit per frame that SetSpeedLevel should
// derive from it.
struct SpeedCase {
    int level;
    int steps;
    double limit;
};
// Up to level 10 the steps equal the level and the limit is 6 times it. From 11 to 19 the limit
// stays at 60 while the steps start again at 1, so level 11 moves up to 60 in a single step where
// level 10 moves 6 in each of ten. Level 20 has 20 steps and a limit of 120. Levels below 1 count
// as 1.
const SpeedCase kSpeedCases[] = {{1, 1, 6.0},     {10, 10, 60.0}, {11, 1, 60.0}, {19, 9, 60.0},
                                 {20, 20, 120.0}, {0, 1, 6.0},    {-3, 1, 6.0}};

TEST(StageSpeed, StepsLimitAndGravityFollowTheLevel) {
    for (const SpeedCase& c : kSpeedCases) {
        SCOPED_TRACE(c.level);
        cStageData s;
        // Must be set before SetSpeedLevel, which works out the gravity per step from the gravity
        // it finds at that moment.
        s.m_dGravity = 0.5;
        s.SetSpeedLevel(c.level);
        // The level is kept as given apart from the lower bound: 11 stays 11 although it yields
        // one step.
        EXPECT_EQ(s.m_nSpeedLevel, c.level < 1 ? 1 : c.level);
        EXPECT_EQ(s.m_nStepsPerFrame, c.steps);
        EXPECT_EQ(s.m_dStepsPerFrame, c.steps);
        EXPECT_EQ(s.m_nStepsPerTenth, 6 * c.steps);
        EXPECT_EQ(s.m_dStepsPerFrameSq, c.steps * c.steps);
        EXPECT_EQ(s.m_nStepsPer8Frames, 8 * c.steps);
        EXPECT_EQ(s.m_dSpeedLimit, c.limit);
        // Compared exactly, although 60 / 9 has no exact double. This holds while the code does
        // the same single division; multiplying by a reciprocal could change the last bit.
        EXPECT_EQ(s.m_dSpeedLimitPerStep, c.limit / c.steps);
        // Gravity is an acceleration, so it is divided by the square of the steps: 0.5 at level 10
        // becomes 0.5 / 100 = 0.005 per step.
        EXPECT_EQ(s.m_dGravityPerStep, 0.5 / (c.steps * c.steps));
    }
}

TEST_F(StageDataTest, DefaultsAreThoseOfAnEmptyStage) {
    cStageData s;
    EXPECT_EQ(s.m_nTimeLimit, 200);
    EXPECT_EQ(s.m_nTimeWarning, 20);
    EXPECT_EQ(s.m_dGravity, 0.4);
    EXPECT_EQ(s.m_nFrameRate, 60);
    EXPECT_EQ(s.m_nSpeedLevel, 10);
    EXPECT_EQ(s.m_bDrawByLayer, 1);
    EXPECT_EQ(s.m_bStartBanner, 1);
    EXPECT_EQ(s.m_bStageBanner, 0);
    EXPECT_EQ(s.m_nHeroSideHitInterval, 30);
    EXPECT_EQ(s.m_nReserved3, 1);
    EXPECT_EQ(s.m_nCharaBoxBW, 30);
    EXPECT_EQ(s.m_nHeroBoxBH, 8);
    EXPECT_EQ(s.m_nBoxPreset[7], 16);
    EXPECT_EQ(s.m_nStepsPerFrame, 0);  // until SetSpeedLevel
    EXPECT_EQ(s.m_vRankingGenre, std::vector<int32_t>(5, 1));
    ASSERT_EQ(s.m_vBackground.size(), 1u);
    EXPECT_EQ(s.m_vBackground[0].m_bFill, 1);
    EXPECT_EQ(s.m_vBackground[0].m_nFillColour, 16);
    EXPECT_EQ(s.m_vBackground[0].m_dFactorX, 0.1);
    EXPECT_EQ(s.m_StagePalette.m_vBlock.size(), 1u);
    EXPECT_TRUE(s.m_vPlacedChara.empty());
    // One row per off-screen rule. The first four columns are the side flags and the last four the
    // margins of the same sides, hence the 4 + k below.
    const int32_t kRules[5][8] = {{0, 0, 0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 0, 0, 0},
                                  {1, 1, 1, 1, 0, 0, 0, 0},
                                  {1, 1, 1, 1, 10, 10, 10, 10}};
    for (int r = 0; r < 5; ++r) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(s.m_OffScreen[r].m_bSide[k], kRules[r][k]);
            EXPECT_EQ(s.m_OffScreen[r].m_nMargin[k], kRules[r][4 + k]);
        }
    }
}

TEST_F(StageDataTest, NormalizeKeepsLimitsInsideTheMapAndRepairsValuesThatCannotBeUsed) {
    // Replaces the 2000 entries from SetUp, so that 3 is the last valid music number and 4 the
    // first invalid one.
    g_Database.m_vBgm.resize(4);
    struct Case {
        int32_t bgm, frameRate;
        int32_t bgmAfter, frameRateAfter;
    };
    // Music numbers 4 and -1 lie just outside the list and fall back to 0. Frame rates of 0 and
    // below become 60, while 30 is left alone.
    const Case cases[] = {{3, 60, 3, 60}, {4, 30, 0, 30}, {-1, 0, 0, 60}, {0, -5, 0, 60}};
    for (const Case& c : cases) {
        cStageData s;
        s.m_nWidth = 25;
        s.m_nHeight = 15;
        // All four limits start out too large for the 25 by 15 map. Right and bottom come down to
        // the last cell, 24 and 14. Left and top stop earlier, at 5 and 0, so even a top limit of
        // 3, which lies inside the map, is lowered.
        s.m_nLimitLeft = 30;
        s.m_nLimitRight = 40;
        s.m_nLimitTop = 3;
        s.m_nLimitBottom = 20;
        s.m_nBgm = c.bgm;
        s.m_nFrameRate = c.frameRate;
        // Level 12 and its 2 steps differ from the default level of 10, so the last check shows
        // that Normalize derived the speed from the level set here.
        s.m_nSpeedLevel = 12;
        s.Normalize();
        EXPECT_EQ(s.m_nLimitLeft, 5);
        EXPECT_EQ(s.m_nLimitRight, 24);
        EXPECT_EQ(s.m_nLimitTop, 0);
        EXPECT_EQ(s.m_nLimitBottom, 14);
        EXPECT_EQ(s.m_nBgm, c.bgmAfter);
        EXPECT_EQ(s.m_nFrameRate, c.frameRateAfter);
        EXPECT_EQ(s.m_nStepsPerFrame, 2);
    }
}

TEST_F(StageDataTest, NormalizeDerivesTheSpeedOfTheStageItIsCalledOn) {
    // The global stage gets a different level from the scratch one, so a result written to the
    // wrong stage would change the 10 checked at the end.
    g_Stage.SetSpeedLevel(10);
    cStageData scratch;
    scratch.m_nSpeedLevel = 3;
    scratch.Normalize();
    EXPECT_EQ(scratch.m_nStepsPerFrame, 3);
    EXPECT_EQ(g_Stage.m_nStepsPerFrame, 10);
}

TEST_F(StageDataTest, PaletteListsArePaddedToTwoEntries) {
    cStageData s;
    s.m_StagePalette.m_vBlock.clear();
    // Padding only ever adds: a list of five keeps its length, while the emptied block list grows
    // to two.
    s.m_StagePalette.m_vChara.resize(5);
    s.Normalize();
    EXPECT_EQ(s.m_StagePalette.m_vBlock.size(), 2u);
    EXPECT_EQ(s.m_StagePalette.m_vChara.size(), 5u);
    EXPECT_EQ(s.m_StagePalette.m_vItem.size(), 2u);
}

// A placed block's stage item is checked against the stage palette as the read
// leaves it: one read with fewer than two items has been padded to two by then.
TEST_F(StageDataTest, PlacedItemReferencesAreCheckedAgainstThePaddedStagePalette) {
    struct Case {
        int nPaletteItems;
        int16_t nItemIndex;
        bool bKept;
    };
    // One item is padded to two, which makes index 1 valid and 2 the first invalid one. With three
    // items nothing is added, so the bound moves to 3.
    const Case kCases[] = {{1, 1, true}, {1, 2, false}, {3, 2, true}, {3, 3, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nPaletteItems << " items, index " << c.nItemIndex);
        stagefix::Tail tail;
        // Blocks and characters get their full two entries, so the item list is the only one whose
        // length varies between the cases.
        for (int i = 0; i < 2; ++i) {
            tail.paletteBlocks.push_back(deffix::BlockImage(deffix::Block{}));
            tail.paletteCharas.push_back(deffix::CharaImage(753, deffix::Chara{}));
        }
        for (int i = 0; i < c.nPaletteItems; ++i) tail.paletteItems.push_back(deffix::ItemImage(deffix::Item{}));
        deffix::Block block;
        // Kind 2 makes the block's item a reference into the stage palette, which is the check
        // under test.
        block.itemKind = 2;
        block.itemIndex = c.nItemIndex;
        tail.blocks.push_back(deffix::BlockImage(block));
        tail.charas.push_back(stagefix::HeroImage());
        // The stage palette the references name is g_Stage's own.
        ASSERT_TRUE(ReadRecordImage(g_Stage, 753,
                                    stagefix::SettingsImage(753, DistinctValue).Append(stagefix::TailImage(tail))));
        ASSERT_EQ(g_Stage.m_vPlacedBlock.size(), 1u);
        // A rejected reference loses both kind and index, so no index stays behind under kind 0.
        EXPECT_EQ(g_Stage.m_vPlacedBlock[0].m_byItemKind, c.bKept ? 2 : 0);
        EXPECT_EQ(g_Stage.m_vPlacedBlock[0].m_nItemIndex, c.bKept ? c.nItemIndex : 0);
    }
    // TearDown puts back only the palette, and this test has read a whole stage into the global.
    g_Stage.SetDefaults();
}

TEST(StageHero, FirstPlayerPlacementWithAGraphicIsTheHero) {
    struct Placement {
        uint8_t control;
        int16_t graphic;
    };
    struct Case {
        std::vector<Placement> placements;
        int hero;
    };
    // The hero needs control 0 and a graphic other than 0. In the third case index 0 has control 1
    // and index 1 has no graphic, so index 2 is found and the later match at index 3 is ignored.
    // With no match the result is -1.
    const Case cases[] = {
        {{}, -1},
        {{{1, 4}, {1, 5}}, -1},
        {{{1, 4}, {0, 0}, {0, 7}, {0, 8}}, 2},
        {{{0, 3}}, 0},
    };
    for (const Case& c : cases) {
        cStageData s;
        for (const Placement& p : c.placements) {
            cCharaDef chara;
            chara.m_byControl = p.control;
            chara.m_nGraphic = p.graphic;
            s.m_vPlacedChara.push_back(chara);
        }
        EXPECT_EQ(s.FindHero(), c.hero);
        EXPECT_EQ(s.HasHero(), c.hero != -1);
    }
}

TEST(StageRecords, OffScreenRulesBefore125StoreTheLeftFlagAlone) {
    cStageSubRecord rule;
    // The 7s mark the three sides that the old record does not store, so an overwrite by the read
    // would be visible.
    rule.Set(0, 7, 7, 7, 0, 0, 0, 0);
    ByteWriter w;
    // Five fields follow the count: the left flag 1, then the four margins 2 to 5. The closing 0
    // says that there are no strings.
    w.U32(5).I32(1).I32(2).I32(3).I32(4).I32(5).U32(0);
    ASSERT_TRUE(ReadRecordImage(rule, 124, w));
    EXPECT_EQ(rule.m_bSide[0], 1);
    EXPECT_EQ(rule.m_bSide[1], 7);  // not stored: kept
    EXPECT_EQ(rule.m_nMargin[0], 2);
    EXPECT_EQ(rule.m_nMargin[3], 5);
}

TEST(StageRecords, BackgroundLayersOfOldVersionsSkipTheirRetiredValues) {
    struct Case {
        int32_t version;
        ByteWriter image;
        int32_t visible;
        double factor, offset;
    };
    ByteWriter v60, v61, current;
    // The five fields are fill, colour and pass, then 111 and 222, which must be read past without
    // landing in a member. If they were taken for offsets, the expected 0.0 would not hold.
    v60.U32(5).I32(1).I32(9).I32(2).I32(111).I32(222).U32(1);
    StoredString(v60, "a.bmp");
    // Version 61 adds the two factors and two flags, and still ends its fields with two values to
    // be skipped, 333 and 444.
    v61.U32(9).I32(1).I32(9).I32(2).F64(0.5).F64(0.25).I32(1).I32(0).I32(333).I32(444).U32(1);
    StoredString(v61, "a.bmp");
    current = stagefix::LayerImage(0, 1, 9, 2, 0.5, 0.25, 1, 0, "a.bmp", 3.0, 4.0);
    // Only the current image stores a visible flag, here 0; the older two must come out visible.
    // Likewise version 60 stores no factor and gets 0.1, and only the current image carries an
    // offset.
    const Case cases[] = {{60, v60, 1, 0.1, 0.0}, {61, v61, 1, 0.5, 0.0}, {753, current, 0, 0.5, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        cBackgroundLayer layer;
        ASSERT_TRUE(ReadRecordImage(layer, c.version, c.image));
        EXPECT_EQ(layer.m_bVisible, c.visible);
        EXPECT_EQ(layer.m_bFill, 1);
        EXPECT_EQ(layer.m_nFillColour, 9);
        EXPECT_EQ(layer.m_nPass, 2);
        EXPECT_EQ(layer.m_dFactorX, c.factor);
        EXPECT_EQ(layer.m_dOffsetX, c.offset);
        EXPECT_EQ(layer.m_strPicture, "a.bmp");
    }
}

TEST_F(StageDataTest, SettingsCopyHoldsNoPlacementsOrDefinitions) {
    cStageData s;
    ASSERT_TRUE(ReadRecordImage(s, 753, stagefix::SettingsImage(753, DistinctValue, "x").Append([] {
        stagefix::Tail t;
        // Six mixed entries cannot be mistaken for the default list of five 1s, so the comparison
        // below proves that the list was really copied.
        t.genres = {1, 0, 1, 0, 1, 1};
        t.rules[2] = {1, 0, 1, 0, 4, 5, 6, 7};
        t.charas.push_back(stagefix::HeroImage());
        t.layers.push_back(stagefix::LayerImage(1, 0, 3, 1, 0.5, 0.5, 0, 0, "b.bmp", 0, 0));
        t.texts.push_back(stagefix::TextImage("note"));
        return stagefix::TailImage(t);
    }())));
    cStageData copy;
    copy.CopySettingsFrom(s);
    // The derived speed values are among these members, so the copy must carry them too and is
    // usable without a call to Normalize for them.
    for (const auto& [name, get] : Members()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get(copy), get(s));
    }
    EXPECT_EQ(copy.m_strText, "x");
    EXPECT_EQ(copy.m_vRankingGenre, s.m_vRankingGenre);
    EXPECT_EQ(copy.m_OffScreen[2].m_nMargin[3], 7);
    ASSERT_EQ(copy.m_vBackground.size(), 1u);
    EXPECT_EQ(copy.m_vBackground[0].m_strPicture, "b.bmp");
    ASSERT_EQ(copy.m_vTextRecord.size(), 1u);
    EXPECT_EQ(copy.m_vTextRecord[0].m_str, "note");
    EXPECT_TRUE(copy.m_vPlacedBlock.empty());
    EXPECT_TRUE(copy.m_vPlacedChara.empty());
    EXPECT_TRUE(copy.m_vPlacedItem.empty());
    // A new stage starts with one block in its palette, so the copy has to empty that list and
    // must not pad it to two entries as Normalize does.
    EXPECT_TRUE(copy.m_StagePalette.m_vBlock.empty());
    EXPECT_TRUE(copy.m_StagePalette.m_vChara.empty());
    EXPECT_TRUE(copy.m_StagePalette.m_vItem.empty());
    // The source keeps its placed character: leaving placements out of the copy must not take them
    // from the original.
    EXPECT_EQ(s.m_vPlacedChara.size(), 1u);
}

}  // namespace

}  // namespace stage_data_test
