// tests/content/ed_move_test.cpp
#include "content/ed_move.h"

#include <gtest/gtest.h>

#include "tests/content/flow_fixtures.h"

using flowfix::Move;
using flowfix::MoveImage;

// Checks the movement record from both sides: how it is read from and written to stored images,
// and what its derived values work out to. The image tests fill a flowfix::Move, turn it into
// bytes with MoveImage for a chosen file version, and let ReadImage run the record's own Read on
// them. The derived-value tests skip the file and set the record's fields directly. The last test
// covers the free function that maps a direction index and a facing to a direction code.
TEST(EdMoveImage, CurrentImageIs32FieldsOf52BytesAndWritesBackUnchanged) {
    Move m;
    m.mode = 1, m.direction = 11, m.angle = -30, m.angleInc = 7, m.mirrorAngle = 0, m.useX = 0, m.useY = 1;
    m.col = 3, m.row = -2, m.dotX = 5, m.dotY = -6, m.coordKind = 3, m.timeToTarget = 0, m.fixX = 1,
    m.fixY = 1;
    m.mirrorX = 0, m.mirrorY = 1, m.followTurn = 0, m.snap = 1, m.keepFacing = 1, m.speedMode = 2,
    m.speed = 25;
    m.speedInc = -1, m.distance = 40, m.distanceInc = 2, m.distanceUnit = 1, m.radius = 9, m.radiusInc = 1;
    m.inertia = 1, m.maxSpeed = 70, m.turnAccel = 2.5, m.noMoveAnime = 1;
    ByteWriter image = MoveImage(753, m);
    // The field-count word, 52 bytes of field data, then a zero count for the strings the record
    // doesn't have.
    ASSERT_EQ(image.Size(), 4u + 52u + 4u);

    cEdMove r;
    ASSERT_TRUE(flowfix::ReadImage(r, 753, image));
    EXPECT_EQ(r.Layout().vField.size(), 32u);
    EXPECT_EQ(r.m_nTargetDotY, -6);
    EXPECT_EQ(r.m_byDistanceUnit, 1);
    EXPECT_EQ(r.m_dTurnAccel, 2.5);
    EXPECT_EQ(r.m_bNoMoveAnime, 1);
    EXPECT_EQ(flowfix::WrittenImage(r), image.Data());
}

// flowfix::Move starts from these same ten values, so a changed default has to be changed in both
// places to keep them in step.
TEST(EdMoveDefaults, NewRecordHasTheMovementDefaults) {
    cEdMove r;
    EXPECT_EQ(r.m_bMirrorAngle, 1);
    EXPECT_EQ(r.m_bUseX, 1);
    EXPECT_EQ(r.m_bUseY, 1);
    EXPECT_EQ(r.m_bTimeToTarget, 1);
    EXPECT_EQ(r.m_bMirrorX, 1);
    EXPECT_EQ(r.m_bFollowTurn, 1);
    EXPECT_EQ(r.m_nSpeed, 10);
    EXPECT_EQ(r.m_dTurnAccel, 1.0);
    EXPECT_EQ(r.m_bMirrorY, 0);
    EXPECT_EQ(r.m_bKeepFacing, 0);
}

// Read in place into a record whose gated fields are all 1: a version without a field
// must still give that version's meaning.
struct MoveUpgradeCase {
    int32_t version;
    int8_t mirrorAngle, distanceUnit, keepFacing, noMoveAnime;
};
// The versions sit on both sides of each field's arrival: 157/158 for the angle mirror, 158/159
// for the distance unit, 161/162 for the last two.
const MoveUpgradeCase kMoveUpgrades[] = {
    {157, 0, 0, 0, 0}, {158, 1, 0, 0, 0}, {159, 1, 1, 0, 0},
    {161, 1, 1, 0, 0}, {162, 1, 1, 1, 1}, {753, 1, 1, 1, 1},
};

TEST(EdMoveUpgrade, FieldsAnOldFileLacksTakeThatVersionsMeaning) {
    for (const auto& c : kMoveUpgrades) {
        SCOPED_TRACE(c.version);
        Move m;
        m.mirrorAngle = m.distanceUnit = m.keepFacing = m.noMoveAnime = 1;
        cEdMove r;
        r.m_bMirrorAngle = r.m_byDistanceUnit = r.m_bKeepFacing = r.m_bNoMoveAnime = 1;
        ASSERT_TRUE(flowfix::ReadImage(r, c.version, MoveImage(c.version, m)));
        EXPECT_EQ(r.m_bMirrorAngle, c.mirrorAngle);
        EXPECT_EQ(r.m_byDistanceUnit, c.distanceUnit);
        EXPECT_EQ(r.m_bKeepFacing, c.keepFacing);
        EXPECT_EQ(r.m_bNoMoveAnime, c.noMoveAnime);
    }
}

TEST(EdMoveImage, TruncatedImageFailsToRead) {
    ByteWriter image = MoveImage(753, Move{});
    ByteWriter cut;
    // The count word still announces 32 fields, but the data stops after 26 of the 52 field bytes.
    cut.Bytes(std::string(image.Data().begin(), image.Data().begin() + 30));
    cEdMove r;
    EXPECT_FALSE(flowfix::ReadImage(r, 753, cut));
}

TEST(EdMoveDerived, TargetOffsetIsBlocksAndDotsNegatedWhenMirrored) {
    cEdMove r;
    r.m_nTargetCol = 2, r.m_nTargetDotX = -5, r.m_nTargetRow = -1, r.m_nTargetDotY = 4;
    r.m_bMirrorX = 1, r.m_bMirrorY = 0;
    // A block is 32 dots: 2 * 32 - 5 = 59.
    EXPECT_EQ(r.TargetOffsetX(0), 59);
    EXPECT_EQ(r.TargetOffsetX(1), -59);
    // -1 * 32 + 4 = -28, unchanged by the argument 1 because the Y flag is still 0.
    EXPECT_EQ(r.TargetOffsetY(1), -28);
    r.m_bMirrorY = 1;
    EXPECT_EQ(r.TargetOffsetY(1), 28);
}

struct AngleCase {
    int16_t angle, inc;
    int8_t mirror;
    int32_t clone;
    bool placedRight;
    int32_t expected;
};
const AngleCase kAngles[] = {
    {350, 20, 1, 1, false, 10},    // 370 is reduced
    {350, 20, 1, 1, true, -10},    // 360 - 370 stays negative
    {350, 20, 0, 1, true, 10},     // no mirroring without the flag
    {30, 0, 1, 0, true, 330},      //
    {0, 0, 1, 0, true, 0},         // 360 is reduced to 0
    {100, 360, 1, 3, false, 100},  // every full turn is taken off
};

TEST(EdMoveDerived, AngleAddsTheCloneStepMirrorsAndReducesOnlyFullTurns) {
    for (const auto& c : kAngles) {
        SCOPED_TRACE(testing::Message()
                     << c.angle << "+" << c.clone << "x" << c.inc << " right " << c.placedRight);
        cEdMove r;
        r.m_nAngle = c.angle, r.m_nAngleInc = c.inc, r.m_bMirrorAngle = c.mirror;
        // The clone step is added before mirroring and the reduction comes last: 350 + 20 = 370,
        // then 360 - 370 = -10. Reducing 370 to 10 first would give 350 instead.
        EXPECT_EQ(r.Angle(c.clone, c.placedRight), c.expected);
    }
}

TEST(EdMoveDerived, DistanceSpeedAndRadius) {
    cEdMove r;
    r.m_nDistance = 40;
    r.m_byDistanceUnit = 1;
    EXPECT_EQ(r.DistanceDots(0), 40);
    r.m_byDistanceUnit = 0;
    // Unit 0 counts in steps of 16 dots, so 40 becomes 640; unit 1 is already in dots.
    EXPECT_EQ(r.DistanceDots(0), 640);
    r.m_nDistanceInc = 2;
    // The step is added before scaling: (40 + 3 * 2) * 16 = 736.
    EXPECT_EQ(r.DistanceDots(3), 736);

    r.m_nSpeed = 25, r.m_nSpeedInc = 5;
    // EXPECT_EQ compares doubles exactly, so the expected value is written as a product with 0.1;
    // another way of computing it could differ in the last bit.
    EXPECT_EQ(r.Speed(2), 35 * 0.1);
    r.m_nMaxSpeed = 70;
    EXPECT_EQ(r.MaxSpeed(), 70 * 0.1);

    r.m_nRadius = 25;
    // 25 * 16 would be 400; the radius stops at 20 units, 320 dots. Negative values stop at 0.
    EXPECT_EQ(r.CircleRadiusDots(0), 320);
    r.m_nRadius = -3;
    EXPECT_EQ(r.CircleRadiusDots(0), 0);
    r.m_nRadius = 4, r.m_nRadiusInc = 3;
    EXPECT_EQ(r.CircleRadiusDots(2), 160);
}

TEST(InputDirection, DirectionIndexGivesTheDirectionCode) {
    struct Case {
        int32_t input, facing;
        int8_t code;
    };
    // Index 0 follows the facing, while 1 and 2 stay left and right against it. 9 and -1 lie
    // outside the table and behave like 0.
    const Case cases[] = {{0, 0, kDirCodeLeft},      {0, 1, kDirCodeRight},    {1, 1, kDirCodeLeft},
                          {2, 0, kDirCodeRight},     {3, 0, kDirCodeUp},       {4, 0, kDirCodeDown},
                          {5, 0, kDirCodeUpLeft},    {6, 0, kDirCodeDownLeft}, {7, 0, kDirCodeUpRight},
                          {8, 1, kDirCodeDownRight}, {9, 1, kDirCodeRight},    {-1, 0, kDirCodeLeft}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input << " facing " << c.facing);
        EXPECT_EQ(InputDirectionCode(c.input, c.facing), c.code);
    }
}
