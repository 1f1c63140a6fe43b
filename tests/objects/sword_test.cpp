// tests/objects/sword_test.cpp
#include <gtest/gtest.h>

#include "objects/shot.h"
#include "tests/objects/shot_fixtures.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace sword_test {

using namespace shotfix;

namespace {

cSwordFrame Frame(int32_t nAnchor, int32_t w, int32_t h, int32_t nOffsetX, int32_t nDuration) {
    cSwordFrame f;
    f.m_nAnchor = nAnchor;
    f.m_nWidth = w;
    f.m_nHeight = h;
    f.m_nOffsetX = nOffsetX;
    f.m_nDuration = nDuration;
    return f;
}

// Sword type 0: a 24 x 8 frame in front for 1/10 s, then a 16 x 16 one behind for 2/10 s.
void TwoFrameSword() {
    g_Database.m_vSwordType.assign(1, cSwordTypeRecord{});
    g_Database.m_vSwordType[0].m_vFrame = {Frame(0, 24, 8, 4, 1), Frame(1, 16, 16, 0, 2)};
}

}  // namespace

TEST(Sword, StaysBesideItsOwnerThroughItsFramesAndEndsAfterTheLast) {
    Rig r;  // 2 steps a frame; owner 32 x 32 at (100, 200) facing right
    TwoFrameSword();
    cShot s = r.Fire(12);
    EXPECT_EQ(s.m_bIsShot, 0);
    EXPECT_EQ(s.m_nHitWidth, 24);

    EXPECT_EQ(s.Update(), 0);
    EXPECT_EQ(s.m_nDir, 1);
    EXPECT_EQ(s.m_dX, 132 - 4);  // in front, the offset mirrored while facing right
    EXPECT_EQ(s.m_dY, 200 + 16 - 4);
    int steps = 1;
    while (s.m_nSwordFrame == 0 && s.Update() == 0) ++steps;
    EXPECT_EQ(steps, 13);  // 1 x 12 steps, and the step that passes the limit
    EXPECT_EQ(s.Update(), 0);
    EXPECT_EQ(s.m_nDir, 0);  // behind: the facing turns
    EXPECT_EQ(s.m_nWidth, 16);
    EXPECT_EQ(s.m_dX, 100 - 16);
    EXPECT_EQ(s.m_dY, 200 + 16 - 8);
    steps = 1;
    while (s.Update() == 0) ++steps;
    EXPECT_EQ(steps + 1, 25);  // 2 x 12 steps, and the one that ends the swing

    r.owner.m_nDir = 0;  // facing left the offsets are added
    cShot left = r.Fire(12);
    left.Update();
    EXPECT_EQ(left.m_dX, 100 - 24 + 4);
}

TEST(Sword, EndsWithItsOwnerAndATypeWithoutFramesSwingsNothing) {
    Rig r;
    TwoFrameSword();
    cShot s = r.Fire(12);
    r.scene.m_vCharas.clear();
    EXPECT_EQ(s.Update(), 1);

    g_Database.m_vSwordType[0].m_vFrame.clear();
    cShot none;
    EXPECT_EQ(none.InitFromCommand(1, &r.owner, 12, &r.ed, &r.spawn), 0);
    EXPECT_EQ(none.Update(), 1);
}

}  // namespace sword_test
