// tests/play/carriers_test.cpp
// Block characters: landing on them and riding along, pushes from the side, the
// crush between two of them, the flyer's block modes, leaving a carrier, and the
// overlap test the block collision asks.
#include <gtest/gtest.h>

#include "tests/play/object_rig.h"

namespace {

// A 32 x 32 character that moves (not in the character list), id 5.
struct cMover {
    // The flows are taken from the definition held in the object, so InitFromDef has to run before
    // SetFlows. The id 5 is the one the trigger checks ask for.
    cMover(double x, double y, int32_t nSide = 1) {
        const cCharaDef def = RigCharaDef();
        c.InitFromDef(&def, 0, 0, 0);
        c.SetFlows(c.m_Def.m_vFlow, 0, -1);
        c.m_nId = 5;
        c.m_nSide = nSide;
        c.m_bActive = 1;
        PlaceRect(c, x, y, 32, 32);
    }
    cStageChara c;
};

}  // namespace

// The mover covers 100..131 both ways. The walls reach 95..102 and 129..136, so it is touched left
// and right while the floor at y 130 meets its foot. The three contacts together give 2, the
// result for a death.
TEST(Carriers, ALandingBetweenTwoSideContactsIsACrush) {
    cObjectRig rig;
    cMover m(100, 100);
    rig.Block(20, 90, 130, 52, 31);  // the floor, under the foot strip only
    rig.Block(21, 95, 118, 8, 12);   // walls in the lower half
    rig.Block(22, 129, 118, 8, 12);
    EXPECT_EQ(rig.scene.CollideCarriers(m.c), 2);
    EXPECT_EQ(m.c.LRUD[0], 1);
    EXPECT_EQ(m.c.LRUD[1], 1);
    EXPECT_EQ(m.c.m_dY, 100) << "the landing is not applied";
    EXPECT_EQ(m.c.m_bRiding, 0);
}

// Without a landing the two side contacts cancel out: both flags return to 0 and x is kept. A
// block that reaches the upper half, 100..115, moves the object down to its lower end, 104 + 23 =
// 127.
TEST(Carriers, TwoSideContactsAloneAreNoCrush) {
    struct Case {
        bool bUpper;  // the left block reaches into the upper half
        double dY;
    };
    for (const Case& k : {Case{false, 100}, Case{true, 127}}) {
        SCOPED_TRACE(k.bUpper);
        cObjectRig rig;
        cMover m(100, 100);
        if (k.bUpper)
            rig.Block(21, 95, 104, 8, 23);
        else
            rig.Block(21, 95, 118, 8, 12);
        rig.Block(22, 129, 118, 8, 12);
        EXPECT_EQ(rig.scene.CollideCarriers(m.c), 0);
        EXPECT_EQ(m.c.LRUD[0], 0);
        EXPECT_EQ(m.c.LRUD[1], 0);
        EXPECT_EQ(m.c.m_dX, 100) << "x stays";
        EXPECT_EQ(m.c.m_dY, k.dY) << "put under the block over its upper half";
    }
}

TEST(Carriers, AFallingCharacterLandsAndRidesThenFollowsItsCarrier) {
    for (int32_t nSide : {0, 1}) {
        SCOPED_TRACE(nSide);
        cObjectRig rig;
        cMover m(100, 100, nSide);
        cChara& rider = nSide == 0 ? static_cast<cChara&>(rig.Hero()) : m.c;
        if (nSide == 0) {
            // With m_bFloat set, contact goes by the flyer's block mode, so the hero has to be
            // made a walker to land.
            rider.m_bFloat = 0;
            PlaceRect(rider, 100, 100, 32, 32);
        }
        rig.Hero().m_bNoJumpBlock = 1;  // cleared only by a landing of the hero
        // The previous rectangle is 5 dots higher, which matches the speed of 5, so the contact
        // counts as coming from above.
        rider.m_rcPrev[1] = 95;
        rider.m_rcPrev[3] = 126;
        rider.m_dSpeedY = 5;
        rider.m_bAirborne = 1;
        cStageChara& carrier = rig.Block(20, 90, 110, 111, 31);
        EXPECT_EQ(rig.scene.CollideCarriers(rider), 0);
        EXPECT_EQ(rider.m_dY, 110 - 32);
        EXPECT_EQ(rider.m_dSpeedY, 0);
        EXPECT_EQ(rider.m_bRiding, 1);
        EXPECT_EQ(rider.m_bAirborne, 0);
        EXPECT_EQ(rider.m_nCarrierId, 20);
        EXPECT_EQ(rider.m_rcCarrier.left, 90);
        // Trigger 16 of the carrier is kept for the hero, while 17 and the rider's own 5 and 6
        // fire for either side.
        EXPECT_EQ(rig.scene.Fired(20, 16), nSide == 0 ? 1 : 0);
        EXPECT_EQ(rig.scene.Fired(20, 17), 1);
        EXPECT_EQ(rig.scene.Fired(rider.m_nId, 5), 1);
        EXPECT_EQ(rig.scene.Fired(rider.m_nId, 6), 1);
        EXPECT_EQ(rig.Hero().m_bNoJumpBlock, nSide == 0 ? 0 : 1);

        // The carrier steps 3 dots right and 2 down: the rider takes the 3 dots; the
        // vertical step only from a carrier that flies or is airborne.
        for (int bAirborne : {0, 1}) {
            carrier.m_bAirborne = bAirborne;
            rider.m_dSpeedX = 1;
            rider.m_dSpeedY = 0;
            // The carrier's step is the difference from the rectangle the rider remembers, so the
            // new place is measured from m_rcCarrier. It is added to the rider's own speed: 1 + 3
            // = 4.
            carrier.m_dX = rider.m_rcCarrier.left + 3;
            carrier.m_dY = rider.m_rcCarrier.top + 2;
            rig.scene.FollowCarrier(rider);
            EXPECT_EQ(rider.m_dSpeedX, 4);
            EXPECT_EQ(rider.m_dSpeedY, bAirborne ? 2 : 0);
        }
    }
}

// The block covers y 80..105 and overlaps the rider's head by 6 dots. Rising at 3 is not enough
// for a crush. The block must be moving down itself, and at speed 0 the upper flag stays clear
// too.
TEST(Carriers, RidingUpIntoABlockMovingDownIsACrush) {
    for (double dDown : {2.0, 0.0}) {
        SCOPED_TRACE(dDown);
        cObjectRig rig;
        cMover m(100, 100);
        m.c.m_bRiding = 1;
        m.c.m_dSpeedY = -3;
        rig.Block(20, 90, 80, 111, 26).m_dSpeedY = dDown;
        const int r = rig.scene.CollideCarriers(m.c);
        EXPECT_EQ(m.c.LRUD[2], dDown > 0 ? 1 : 0);
        EXPECT_EQ(r, dDown > 0 ? 2 : 0);
    }
}

// The rider's last dot is at y 109, directly above a carrier at 110. A knock-back of -1 parts them
// although the carrier is still there, and leaving sets m_bCarrierPushed. Staying on resets the
// air steps from 4 to 0.
TEST(Carriers, ARiderLeavesOnAnUpwardKnockBackOrWithNothingUnderIt) {
    struct Case {
        double dImpactY;
        bool bUnder;
        int bRiding;
    };
    for (const Case& k : {Case{0, true, 1}, Case{-1, true, 0}, Case{0, false, 0}}) {
        SCOPED_TRACE(testing::Message() << k.dImpactY << " " << k.bUnder);
        cObjectRig rig;
        cMover m(100, 78);
        m.c.m_bRiding = 1;
        m.c.m_nCarrierId = 99;  // gone: the carrier below is found again
        m.c.m_dImpactY = k.dImpactY;
        m.c.m_nAirSteps = 4;
        rig.Block(20, 90, k.bUnder ? 110 : 300, 111, 31);
        EXPECT_EQ(rig.scene.CollideCarriers(m.c), 0);
        EXPECT_EQ(m.c.m_bRiding, k.bRiding);
        if (k.bRiding) {
            EXPECT_EQ(m.c.m_nCarrierId, 20);
            EXPECT_EQ(m.c.m_rcCarrier.top, 110);
            EXPECT_EQ(m.c.m_nAirSteps, 0);
        } else {
            EXPECT_EQ(m.c.m_bCarrierPushed, 1);
        }
    }
}

// The block starts at x 125 and the flyer reaches 131. Mode 0 ignores it and fires nothing, mode 1
// puts the flyer at 93, and mode 2 returns 2 with x unchanged but the contact still flagged and
// fired.
TEST(Carriers, AFlyerPassesIsStoppedOrDiesByItsBlockMode) {
    struct Case {
        uint8_t byMode;
        int nResult;
        double dX;
        int nRightFlag, nTouched;
    };
    for (const Case& k : {Case{0, 0, 100, 0, 0}, Case{1, 0, 125 - 32, 1, 1}, Case{2, 2, 100, 1, 1}}) {
        SCOPED_TRACE(int(k.byMode));
        cObjectRig rig;
        cMover m(100, 100);
        m.c.m_bFloat = 1;
        m.c.m_byGravityMode = k.byMode;
        rig.Block(20, 125, 95, 36, 46);
        EXPECT_EQ(rig.scene.CollideCarriers(m.c), k.nResult);
        EXPECT_EQ(m.c.m_dX, k.dX);
        EXPECT_EQ(m.c.LRUD[1], k.nRightFlag);
        EXPECT_EQ(rig.scene.Fired(5, 5), k.nTouched);
        EXPECT_EQ(m.c.m_bCarrierPushed, k.byMode == 1 ? 1 : 0);
    }
}

TEST(Carriers, ABlockCharacterIsNeverBlockedByItself) {
    cObjectRig rig;
    cStageChara& a = rig.Block(20, 100, 100, 32, 32);
    EXPECT_EQ(rig.scene.IsBlockedByCarrier(a), 0);
    // This one starts at 120 both ways and overlaps the first by 12 dots at its lower right
    // corner, so the answer now comes from another character.
    rig.Block(21, 120, 120, 32, 32);
    EXPECT_EQ(rig.scene.IsBlockedByCarrier(a), 1);
    a.m_bFloat = 1;
    a.m_byGravityMode = 0;
    EXPECT_EQ(rig.scene.IsBlockedByCarrier(a), 0) << "it passes through block characters";
}

TEST(Carriers, EmbeddedWhenEachCornerOrItsMatchInTheGivenRectangleIsInside) {
    cObjectRig rig;
    cMover m(100, 100);
    rig.Block(20, 90, 90, 30, 60);  // covers the left corners only
    // The edges are inclusive, so 32 dots from 100 end at 131.
    cHitRect own;
    own.left = 100, own.top = 100, own.right = 131, own.bottom = 131;
    cHitRect left = own;
    left.left = 80, left.right = 111;
    EXPECT_EQ(rig.scene.IsEmbeddedInCarriers(m.c, own), 0);
    // Block 20 covers x 90..119. The object's left corners at 100 are inside it, and the given
    // rectangle's right corners at 111 stand in for those at 131.
    EXPECT_EQ(rig.scene.IsEmbeddedInCarriers(m.c, left), 1) << "its right corners are inside";
    rig.Block(21, 125, 90, 20, 60);
    // The blocks leave x 120..124 open between them. Corners alone are tested, so the gap does not
    // matter.
    EXPECT_EQ(rig.scene.IsEmbeddedInCarriers(m.c, own), 1);
}
