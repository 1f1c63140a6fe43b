// tests/play/pickups_test.cpp
// The hero's pick-up of items by their kind: taken once and removed, taken once per
// touch, or never taken; the touch fires the hero's trigger 8.
#include <gtest/gtest.h>

#include "tests/play/object_rig.h"

namespace {

// An item of that pick-up kind lying at (x, y), 16 x 16.
cItemObject& PutItem(int32_t nId, uint8_t byKind, double x, double y) {
    cItemObject& item = g_ItemList.emplace_back();
    item.m_nId = nId;
    item.m_Def.m_byPickup = byKind;
    item.m_Def.m_nGraphic = 77;
    item.m_bActive = 1;
    item.m_dX = x;
    item.m_dY = y;
    item.m_dRight = x + 15;
    item.m_dBottom = y + 15;
    return item;
}

void PutPickupBox(cHero& hero, double x, double y) {
    hero.m_PickupBox.rc.left = x;
    hero.m_PickupBox.rc.top = y;
    hero.m_PickupBox.rc.right = x + 15;
    hero.m_PickupBox.rc.bottom = y + 15;
}

}  // namespace

TEST(PickUpItems, EachKindIsTakenAsOftenAsItSays) {
    struct Case {
        uint8_t byKind;
        int nFirstStay;  // item effects while the hero stays on it for two steps
        int nAfterReturn;
        bool bRemoved;
        int nTrigger8;  // over the whole test
    };
    for (const Case& k : {Case{0, 1, 1, true, 1}, Case{1, 1, 2, false, 3}, Case{2, 0, 0, false, 0}}) {
        SCOPED_TRACE(int(k.byKind));
        cObjectRig rig;
        cHero& hero = rig.Hero();
        PutItem(30, k.byKind, 100, 100);
        PutPickupBox(hero, 104, 104);
        for (int s = 0; s < 2; ++s) {
            rig.NextStep();
            EXPECT_EQ(rig.scene.PickUpItems(hero), 0);
        }
        EXPECT_EQ(rig.scene.Count("Item 30"), k.nFirstStay);
        EXPECT_EQ(g_ItemList.empty(), k.bRemoved);
        // Away and back again.
        PutPickupBox(hero, 300, 300);
        rig.NextStep();
        rig.scene.PickUpItems(hero);
        EXPECT_TRUE(hero.m_lTouching.empty());
        PutPickupBox(hero, 104, 104);
        rig.NextStep();
        rig.scene.PickUpItems(hero);
        EXPECT_EQ(rig.scene.Count("Item 30"), k.nAfterReturn);
        EXPECT_EQ(rig.scene.Fired(hero.m_nId, 8), k.nTrigger8);
    }
}

TEST(PickUpItems, CarriedAndInactiveItemsAreNotTakenAndAResultEndsTheWalk) {
    cObjectRig rig;
    cHero& hero = rig.Hero();
    PutPickupBox(hero, 100, 100);
    PutItem(30, 0, 100, 100).m_bCarried = 1;
    PutItem(31, 0, 100, 100).m_bActive = 0;
    PutItem(32, 0, 100, 100);
    PutItem(33, 0, 100, 100);
    rig.scene.m_nItemResult = 1;
    EXPECT_EQ(rig.scene.PickUpItems(hero), 1);
    EXPECT_EQ(rig.scene.Count("Item 30") + rig.scene.Count("Item 31"), 0);
    EXPECT_EQ(rig.scene.Count("Item 32"), 1);
    EXPECT_EQ(rig.scene.Count("Item 33"), 0);
    EXPECT_EQ(g_ItemList.size(), 3u) << "the taken item is removed before the walk ends";
}

TEST(PickUpItems, ItemsRemovedByAnItemsCommandsAreNotTouched) {
    cObjectRig rig;
    cHero& hero = rig.Hero();
    PutPickupBox(hero, 100, 100);
    PutItem(30, 0, 100, 100);
    PutItem(31, 0, 100, 100);
    rig.scene.m_fnItem = [] { g_ItemList.clear(); };
    EXPECT_EQ(rig.scene.PickUpItems(hero), 0);
    EXPECT_EQ(rig.scene.Count("Item 30"), 1);
    EXPECT_EQ(rig.scene.Count("Item 31"), 0);
}
