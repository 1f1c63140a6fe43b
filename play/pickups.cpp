// play/pickups.cpp
// The hero takes the items its item box touches. The touch fires the hero's trigger 8
// here, and only here: the item effect itself does not fire it again. An item of kind
// 1 applies once per touch: the hero keeps the ids of the items it touches and
// forgets one when it leaves it.
#include "objects/hero.h"
#include "objects/item_object.h"
#include "play/play_scene.h"
#include "shell/checked_access.h"

namespace {

// Whether the item that had that id still lies at that address; only the list's own
// elements are read.
bool ItemStillListed(const cItemObject* lpItem, int32_t nId) {
    for (const cItemObject& item : g_ItemList)
        if (&item == lpItem) return item.m_nId == nId;
    return false;
}

}  // namespace

int cPlayScene::PickUpItems(cHero& hero) {
    // An item's commands may add or remove items: the walk goes over the items as
    // they were, each looked up again once an effect has run.
    m_vItemWalk.clear();
    for (cItemObject& item : g_ItemList) m_vItemWalk.push_back({&item, item.m_nId});
    bool bChanged = false;
    for (const auto [lpItem, nId] : m_vItemWalk) {
        if (bChanged && !ItemStillListed(lpItem, nId)) continue;
        cItemObject& item = *lpItem;
        const int nKind = item.m_Def.m_byPickup;
        if (!item.m_bActive || item.m_bCarried || nKind == 2) continue;
        cHitRect rc;
        rc.left = item.m_dX;
        rc.top = item.m_dY;
        rc.right = item.m_dRight;
        rc.bottom = item.m_dBottom;
        if (!hero.m_PickupBox.rc.Intersects(rc)) {
            if (nKind == 1) hero.ForgetTouching(nId);
            continue;
        }
        hero.FireTrigger(8);
        if (nKind == 1) {
            if (!hero.IsNotTouching(nId)) continue;
            hero.m_lTouching.push_back(nId);
        }
        const int r = ApplyItemEffect(item, CheckedAt(m_vPlayer, 0));
        bChanged = true;
        if (nKind == 0) {
            for (auto it = g_ItemList.begin(); it != g_ItemList.end(); ++it)
                if (&*it == lpItem && it->m_nId == nId) {
                    g_ItemList.erase(it);
                    break;
                }
        }
        if (r != 0) return r;
    }
    return 0;
}
