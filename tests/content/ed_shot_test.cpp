// tests/content/ed_shot_test.cpp
#include "content/ed_shot.h"

#include <gtest/gtest.h>

#include "tests/content/flow_fixtures.h"

using flowfix::Shot;
using flowfix::ShotImage;

namespace {

// Checks the shot record's stored layout, its upgrades from older versions, the repairs made while
// reading, its volley offsets and the tables describing its parameters. Tests that read an image
// build it from a flowfix::Shot with ShotImage and pass it to ReadImage. They use this fixture
// because reading checks the effect index against the loaded database, whose list sizes the base
// class fixes before each test. The offset and table tests need no image and run as plain tests.
class EdShot : public flowfix::DatabaseTest {};

// Distinct values, so a field read into its neighbour shows.
Shot DistinctShot() {
    Shot s;
    s.count = 3, s.formation = 3, s.formationParam[0] = 4, s.formationParam[1] = 5, s.formationParam[2] = 6;
    s.centreOn = 2, s.direction = 12, s.aim = 1, s.angle = 45, s.angleStep = -5, s.mirrorAngle = 0,
    s.spread = 9;
    s.rotate = 1, s.clones = 2, s.offsetX = 10, s.offsetXStep = 4, s.offsetY = -8, s.offsetYStep = 2;
    s.mirrorOffsetX = 0, s.mirrorOffsetY = 1, s.graphic = 77, s.z = 2, s.hidden = 1, s.firerSide = 0,
    s.side = 5;
    s.flagA = 11, s.size = 3, s.flagB = 12, s.trajectory = 8, s.trajectoryParam[0] = 4,
    s.trajectoryParam[1] = 7;
    s.trajectoryParam[2] = 90, s.followScroll = 1, s.speed = 30, s.speedStep = 3, s.accelerate = 1,
    s.accel = -2;
    s.accelStep = 1, s.range = 20, s.rangeLimit = 1, s.rangeStep = 6, s.stopAtRange = 1, s.timeLimit = 1;
    s.lifetime = 50, s.lifetimeStep = 5, s.throughBlocks = 1, s.vanish = 1, s.vanish2 = 0, s.clash = 1;
    // The effect index must stay below the fixture's 4 effect records. A 4 would be read back as
    // 0, and the write-back comparison would fail.
    s.clashValue = 13, s.power = 100000, s.shotValue = -7, s.impact = 14, s.effect = 3, s.itemMode = 2,
    s.item = 15;
    s.blockMode = 2, s.flagE = 16, s.flagF = 17, s.summonPalette = 1, s.summonIndex = 18, s.summonSide = 2;
    s.flagG = 19, s.reverseFacing = 1;
    return s;
}

}  // namespace

TEST_F(EdShot, CurrentImageIs60FieldsOf93BytesInFileOrder) {
    ByteWriter image = ShotImage(753, DistinctShot());
    // The field-count word, 93 bytes of field data and a zero string count.
    ASSERT_EQ(image.Size(), 4u + 93u + 4u);
    cEdShot r;
    ASSERT_TRUE(flowfix::ReadImage(r, 753, image));
    EXPECT_EQ(r.Layout().vField.size(), 60u);
    // The three places where the file order differs from the declared order.
    EXPECT_EQ(r.m_nRange, 20);
    EXPECT_EQ(r.m_bRangeLimit, 1);
    EXPECT_EQ(r.m_byShotFlagE, 16);
    EXPECT_EQ(r.m_byShotFlagF, 17);
    EXPECT_EQ(r.m_bySummonPalette, 1);
    EXPECT_EQ(r.m_nSummonIndex, 18);
    EXPECT_EQ(r.m_byShotFlagG, 19);
    EXPECT_EQ(r.m_nPower, 100000);
    EXPECT_EQ(r.m_nTrajectoryParam[2], 90);
    EXPECT_EQ(r.m_bReverseFacing, 1);
    // Compares every byte, so it also covers the fields that have no check of their own above.
    EXPECT_EQ(flowfix::WrittenImage(r), image.Data());
}

TEST_F(EdShot, NewRecordHasTheShotDefaults) {
    cEdShot r;
    EXPECT_EQ(r.m_bMirrorAngle, 1);
    EXPECT_EQ(r.m_bMirrorOffsetX, 1);
    EXPECT_EQ(r.m_bFirerSide, 1);
    EXPECT_EQ(r.m_bySize, 1);
    EXPECT_EQ(r.m_nPower, 0);
    EXPECT_EQ(r.m_bMirrorOffsetY, 0);
    EXPECT_EQ(r.m_bFollowScroll, 0);
}

struct ShotUpgradeCase {
    int32_t version;
    // These two go into the stored image; the next line holds what the record must contain after
    // reading.
    int8_t trajectory, storedFollow;
    int8_t mirrorAngle, flagF, followScroll, accelerate, vanish2, centreOn;
};
// The stored image has mirrorAngle 0 where present, flagE 16 and flagF 17, accelerate 1,
// vanish 1 and vanish2 0, centreOn 2.
const ShotUpgradeCase kShotUpgrades[] = {
    {157, 0, 0, 0, 16, 0, 0, 1, 0},  // no mirror flag stored: 0, not the default 1
    {196, 0, 0, 0, 16, 0, 0, 1, 0},  // flag F copies flag E
    {211, 5, 0, 0, 17, 1, 0, 1, 0},  // a homing trajectory follows the scroll, whatever was stored
    {211, 8, 1, 0, 17, 0, 0, 1, 0},  // a wave does not
    {212, 8, 1, 0, 17, 1, 0, 1, 0},  // stored and kept
    {212, 5, 0, 0, 17, 0, 0, 1, 0},  //
    {600, 0, 0, 0, 17, 0, 1, 1, 0},  // vanish2 copies vanish, no centre
    {753, 0, 0, 0, 17, 0, 1, 0, 2},
};

TEST_F(EdShot, UpgradesGiveOldFilesTheirMeaning) {
    for (const auto& c : kShotUpgrades) {
        SCOPED_TRACE(testing::Message() << c.version << " trajectory " << int(c.trajectory));
        Shot s;
        s.mirrorAngle = 0, s.flagE = 16, s.flagF = 17, s.accelerate = 1, s.accel = 3, s.accelStep = 4;
        s.vanish = 1, s.vanish2 = 0, s.centreOn = 2;
        s.trajectory = c.trajectory, s.followScroll = c.storedFollow;
        cEdShot r;
        // The record starts with the same non-zero values as the image, so a 0 afterwards proves
        // that reading an old version clears the fields rather than leaving them alone.
        r.m_bAccelerate = 1, r.m_nAccel = 3, r.m_nAccelStep = 4, r.m_byCentreOn = 2;  // read in place
        ASSERT_TRUE(flowfix::ReadImage(r, c.version, ShotImage(c.version, s)));
        EXPECT_EQ(r.m_bMirrorAngle, c.mirrorAngle);
        // Flag F is stored from version 197 on. At 196 the image holds only flag E, so the result
        // is 16 and not 17.
        EXPECT_EQ(r.m_byShotFlagF, c.flagF);
        // At 211 the stored value is overruled by the trajectory: 5 gives 1 although 0 was stored,
        // and 8 gives 0 although 1 was stored. From 212 the stored value stands.
        EXPECT_EQ(r.m_bFollowScroll, c.followScroll);
        // The three acceleration fields arrive together at version 213; older files mean no
        // acceleration.
        EXPECT_EQ(r.m_bAccelerate, c.version < 213 ? 0 : 1);
        EXPECT_EQ(r.m_nAccel, c.version < 213 ? 0 : 3);
        // Version 600 has no second flag and takes the 1 stored in vanish, while 753 keeps its own
        // stored 0.
        EXPECT_EQ(r.m_bVanishOnHit2, c.vanish2);
        EXPECT_EQ(r.m_byCentreOn, c.centreOn);
    }
}

TEST_F(EdShot, NormalizeRepairsSizeAndEffect) {
    struct Case {
        int8_t size;
        int16_t effect;
        int8_t expectSize;
        int16_t expectEffect;
    };
    // The fixture's Effect list has 4 records.
    const Case cases[] = {{0, -1, 1, 0}, {-5, 4, 1, 0}, {2, 3, 2, 3}, {1, 0, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.size) << " " << c.effect);
        Shot s;
        // Sizes below 1 become 1. Effect indexes outside 0 to 3 become 0, and 4 is the first one
        // past the end of the list.
        s.size = c.size, s.effect = c.effect;
        cEdShot r;
        // No separate repair call follows: Read has to deliver the corrected values itself.
        ASSERT_TRUE(flowfix::ReadImage(r, 753, ShotImage(753, s)));
        EXPECT_EQ(r.m_bySize, c.expectSize);
        EXPECT_EQ(r.m_nEffect, c.expectEffect);
    }
}

TEST(EdShotOffset, VolleyOffsetAddsTheStepAndMirrorsFacingRight) {
    cEdShot r;
    r.m_nOffsetX = 10, r.m_nOffsetXStep = 4, r.m_bMirrorOffsetX = 1;
    r.m_nOffsetY = -3, r.m_nOffsetYStep = 1, r.m_bMirrorOffsetY = 0;
    // The step counts once per volley and the sign turns last: -(10 + 2 * 4) = -18. Facing 0
    // leaves it at 18.
    EXPECT_EQ(r.ShotOffsetX(2, 1), -18.0);
    EXPECT_EQ(r.ShotOffsetX(2, 0), 18.0);
    // -3 + 2 * 1 = -1, not mirrored while the Y flag is 0.
    EXPECT_EQ(r.ShotOffsetY(2, 1), -1.0);
    r.m_bMirrorOffsetY = 1;
    EXPECT_EQ(r.ShotOffsetY(2, 1), 1.0);
}

TEST(ShotParamTables, DescriptorsGiveRangesAndCodesOutsideGiveBlank) {
    // The name is spelled as byte escapes so that the comparison doesn't depend on how the
    // compiler encodes characters in the source.
    EXPECT_STREQ(ShotFormationParam(3, 1).lpszName, "\x97\xF1\x82\xCC\x90\x94");  // 列の数
    EXPECT_EQ(ShotFormationParam(3, 1).nMin, 1);
    EXPECT_EQ(ShotFormationParam(3, 1).nMax, 50);
    EXPECT_EQ(ShotFormationParam(2, 0).nDefault, 30);
    EXPECT_EQ(ShotFormationParam(5, 0).nDefault, 6);
    // A kind inside the table can also have a blank entry: formation 4 has no first parameter,
    // though 3 and 5 have theirs.
    EXPECT_STREQ(ShotFormationParam(4, 0).lpszName, "");
    EXPECT_EQ(ShotTrajectoryParam(8, 2).nMax, 359);
    EXPECT_EQ(ShotTrajectoryParam(7, 1).nMax, 999);
    EXPECT_EQ(ShotTrajectoryParam(7, 2).nMax, 7);
    EXPECT_STREQ(ShotTrajectoryParam(0, 0).lpszName, "");
    // Goes past both ends of the kind and of the parameter index. The lookup must return a blank
    // descriptor with an empty name and a maximum of 0, so callers get a usable string pointer
    // even for a bad code.
    for (auto [kind, k] : {std::pair{-1, 0}, std::pair{6, 0}, std::pair{0, 3}, std::pair{127, -1}}) {
        EXPECT_EQ(ShotFormationParam(kind, k).nMax, 0);
        EXPECT_STREQ(ShotFormationParam(kind, k).lpszName, "");
    }
    EXPECT_EQ(ShotTrajectoryParam(10, 0).nMax, 0);
    EXPECT_STREQ(ShotTrajectoryNames[8], "\x83\x45\x83\x46\x81\x5B\x83\x75");  // ウェーブ
}
