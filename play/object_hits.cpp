// play/object_hits.cpp
// What the objects do to each other once per logic step: shots against characters,
// characters against characters and shots against shots, in that order; and the
// check that ends the hero's life or removes the characters a status change emptied.
//
// Defeats and item effects run flows and commands that may fire, remove or free
// shots and characters while a pass walks its group lists. The passes therefore walk
// snapshots of the lists, each entry with the object id it had, and after every such
// call look each entry up again in the live list: an object that is gone (or whose
// address now holds another object) is skipped, never touched. The HP check walks the
// character list itself, told of its erases like every walk over it.
#include <algorithm>

#include "content/item_def.h"
#include "content/stage_data.h"
#include "objects/hero.h"
#include "objects/item_object.h"
#include "objects/shot.h"
#include "objects/stage_chara.h"
#include "play/play_scene.h"
#include "records/system_data.h"
#include "shell/checked_access.h"

namespace {

// Whether the live list still holds the object that had that id: only the list's own
// elements are read, never the possibly freed pointer.
template <class T>
bool StillListed(const std::list<T*>& live, const T* lpObject, int32_t nId) {
    for (const T* p : live)
        if (p == lpObject) return p->m_nId == nId;
    return false;
}

// After a call that may have removed objects: every entry from nFrom on whose object
// left the live list becomes empty.
template <class T, class Entry>
void PruneWalk(std::vector<Entry>& walk, size_t nFrom, const std::list<T*>& live) {
    for (size_t k = nFrom; k < walk.size(); ++k)
        if (walk[k].lpObject && !StillListed(live, walk[k].lpObject, walk[k].nId)) walk[k].lpObject = nullptr;
}

template <class T, class Entry>
void TakeSnapshot(std::vector<Entry>& walk, const std::list<T*>& live) {
    walk.clear();
    for (T* p : live) walk.push_back({p, p->m_nId});
}

// A character that takes part in a hit test on its screen rule, activity and life.
bool TakesPart(const cChara& c) {
    if (g_Stage.m_bHitOnScreenOnly && !c.m_bOnScreen) return false;
    return c.m_bActive && !c.m_bDying;
}

}  // namespace

int cPlayScene::DefeatObject(cChara* lpObject) {
    if (lpObject->m_nSide == 0) return 2;
    if (lpObject->m_bDying) return 0;
    return lpObject->Defeat();
}

int cPlayScene::ResolveHits() {
    const bool bShotStep = g_Stage.m_nHitLevel == 0 || CheckedAt(m_vHitSteps, m_nStep - 1) != 0;
    if (bShotStep)
        if (const int r = HitShotsOnCharas()) return r;
    if (const int r = HitCharasOnCharas()) return r;
    HitShotsOnShots();
    return 0;
}

void cPlayScene::RemoveShot(std::list<cShot*>& group, cShot* lpShot) {
    std::erase(group, lpShot);
    for (auto it = m_lShot.begin(); it != m_lShot.end(); ++it)
        if (&*it == lpShot) {
            m_lShot.erase(it);
            return;
        }
}

// Pass 1: shots of each group against the characters of every other group.
int cPlayScene::HitShotsOnCharas() {
    for (int i = 0; i < kCharaGroups; ++i) {
        if (CheckedAt(m_vShotGroup, i).empty()) continue;
        for (int j = 0; j < kCharaGroups; ++j) {
            if (j == i || CheckedAt(m_vCharaGroup, j).empty()) continue;
            if (const int r = HitShotGroupOnCharas(i, j)) return r;
        }
    }
    return 0;
}

int cPlayScene::HitShotGroupOnCharas(int nShotGroup, int nCharaGroup) {
    std::list<cShot*>& shots = m_vShotGroup[nShotGroup];
    std::list<cChara*>& charas = m_vCharaGroup[nCharaGroup];
    // A shot fired during this walk is first met in the next pair of groups.
    TakeSnapshot<cShot>(m_vShotWalk, shots);
    for (size_t s = 0; s < m_vShotWalk.size(); ++s) {
        cShot* lpShot = m_vShotWalk[s].lpObject;
        if (!lpShot) continue;
        if (g_Stage.m_bHitOnScreenOnly && !lpShot->m_bOnScreen) continue;
        int bUsedUp = 0;
        TakeSnapshot<cChara>(m_vCharaWalk, charas);
        for (size_t k = 0; k < m_vCharaWalk.size() && lpShot; ++k) {
            cChara* c = m_vCharaWalk[k].lpObject;
            if (!c || !TakesPart(*c) || c->m_Def.m_byInvincible == 2) continue;
            if (!c->m_AttackBox.rc.Intersects(lpShot->m_HitBox.rc)) continue;
            if (lpShot->HasHit(*c)) continue;
            c->FireTrigger(7);
            const cEdShot& by = lpShot->m_Shot;
            const bool bHarmless = by.m_nPower == 0 && by.m_byImpact == 0 && by.m_byItemMode == 0;
            if (bHarmless || c->IsHitCooldown()) continue;
            const int32_t nShotId = lpShot->m_nId;
            const int32_t nCharaId = c->m_nId;
            const int bBlock = c->m_Def.m_bBlockChara ? 1 : 0;
            // What a defeat or an item may have freed is looked up again.
            const auto recheck = [&] {
                PruneWalk<cShot>(m_vShotWalk, s + 1, shots);
                PruneWalk<cChara>(m_vCharaWalk, k + 1, charas);
                if (!StillListed(shots, lpShot, nShotId)) lpShot = nullptr;
                if (!StillListed(charas, c, nCharaId)) c = nullptr;
            };
            if (c->TakeDamageFromShot(lpShot)) {
                if (c->m_nSide == 1) RequestSound(9);
                const int r = DefeatObject(c);
                if (r == 1 || r == 2) return r;
                recheck();
            } else {
                RequestSound(7);
                c->StartHitCooldown();
            }
            if (!lpShot) break;
            // A switch of 1 lets the shot pass through the kind of character it hit.
            const int bPasses = bBlock ? by.m_bVanishOnHit2 == 1 : by.m_bVanishOnHit == 1;
            if (!lpShot->m_bIsShot || bPasses)
                lpShot->m_lHit.push_back(nCharaId);
            else
                bUsedUp = 1;
            if (by.m_byItemMode != 0) {
                if (cItemDef* lpDef = GetPaletteItemDef(static_cast<char>(by.m_byItemMode), by.m_nItem)) {
                    cItemObject item;
                    item.InitFromPlacement(0, lpDef, 1);
                    item.m_bActive = 1;
                    const int r = ApplyItemEffect(item, CheckedAt(m_vPlayer, 0));
                    if (r != 0) return r;
                    recheck();
                }
            }
        }
        if (lpShot && bUsedUp) {
            RemoveShot(shots, lpShot);
            m_vShotWalk[s].lpObject = nullptr;
        }
    }
    return 0;
}

// Pass 2: the characters of each pair of groups against each other.
int cPlayScene::HitCharasOnCharas() {
    for (int i = 0; i < kCharaGroups; ++i) {
        if (CheckedAt(m_vCharaGroup, i).empty()) continue;
        for (int j = i + 1; j < kCharaGroups; ++j) {
            if (CheckedAt(m_vCharaGroup, j).empty()) continue;
            if (const int r = HitCharaGroups(i, j)) return r;
        }
    }
    return 0;
}

int cPlayScene::HitCharaGroups(int nGroupA, int nGroupB) {
    std::list<cChara*>& listA = m_vCharaGroup[nGroupA];
    std::list<cChara*>& listB = m_vCharaGroup[nGroupB];
    const auto takesPart = [](const cChara& c) { return !c.m_Def.m_bBlockChara && TakesPart(c); };
    TakeSnapshot<cChara>(m_vCharaWalk, listA);
    for (size_t a = 0; a < m_vCharaWalk.size(); ++a) {
        cChara* lpA = m_vCharaWalk[a].lpObject;
        if (!lpA || !takesPart(*lpA)) continue;
        const int32_t nIdA = lpA->m_nId;
        TakeSnapshot<cChara>(m_vCharaWalk2, listB);
        for (size_t b = 0; b < m_vCharaWalk2.size() && lpA; ++b) {
            cChara* lpB = m_vCharaWalk2[b].lpObject;
            if (!lpB || !takesPart(*lpB)) continue;
            if (!lpA->m_HitBox.rc.Intersects(lpB->m_HitBox.rc)) continue;
            const int32_t nIdB = lpB->m_nId;
            lpA->FireTrigger(4);
            lpB->FireTrigger(4);
            const auto harms = [](const cChara& by) {
                return by.m_Def.m_nPower != 0 || by.m_Def.m_chImpact != 0;
            };
            // Both are hurt before either defeat is handled.
            const bool bHurtA = harms(*lpB) && !lpA->IsHitBlockedBy(nIdB);
            const int bKilledA = bHurtA ? lpA->TakeDamageFromChara(lpB) : 0;
            const bool bHurtB = harms(*lpA) && !lpB->IsHitBlockedBy(nIdA);
            const int bKilledB = bHurtB ? lpB->TakeDamageFromChara(lpA) : 0;
            if (!bHurtA && !bHurtB) continue;
            RequestSound(7);
            const auto recheck = [&] {
                PruneWalk<cChara>(m_vCharaWalk, a + 1, listA);
                PruneWalk<cChara>(m_vCharaWalk2, b + 1, listB);
                if (lpA && !StillListed(listA, lpA, nIdA)) lpA = nullptr;
                if (lpB && !StillListed(listB, lpB, nIdB)) lpB = nullptr;
            };
            if (bHurtA) {
                if (bKilledA) {
                    if (lpA->m_nSide == 1) RequestSound(9);
                    const int r = DefeatObject(lpA);
                    if (r == 1 || r == 2) return r;
                    recheck();
                } else if (lpA) {
                    lpA->AddHitCooldown(nIdB);
                }
            }
            if (bHurtB && lpB) {
                if (bKilledB) {
                    if (lpB->m_nSide == 1) RequestSound(9);
                    const int r = DefeatObject(lpB);
                    if (r == 1 || r == 2) return r;
                    recheck();
                } else {
                    lpB->AddHitCooldown(nIdA);
                }
            }
        }
    }
    return 0;
}

// Pass 3: shots of each pair of groups that clash.
void cPlayScene::HitShotsOnShots() {
    const auto rect = [](const cShot& s) {
        cHitRect rc;
        rc.left = s.m_dX;
        rc.top = s.m_dY;
        rc.right = s.m_dRight;
        rc.bottom = s.m_dBottom;
        return rc;
    };
    for (int i = 0; i < kCharaGroups; ++i) {
        std::list<cShot*>& listA = CheckedAt(m_vShotGroup, i);
        for (int j = i + 1; j < kCharaGroups && !listA.empty(); ++j) {
            std::list<cShot*>& listB = CheckedAt(m_vShotGroup, j);
            if (listB.empty()) continue;
            for (auto itA = listA.begin(); itA != listA.end();) {
                cShot* lpA = *itA;
                int bRemoveA = 0;
                for (auto itB = listB.begin(); itB != listB.end();) {
                    cShot* lpB = *itB;
                    const int bClashA = lpA->m_Shot.m_bClash != 0;
                    const int bClashB = lpB->m_Shot.m_bClash != 0;
                    int bRemoveB = 0;
                    if ((bClashA || bClashB) && rect(*lpA).Intersects(rect(*lpB))) {
                        if (bClashA && !bClashB) {
                            bRemoveA = 1;
                        } else if (!bClashA && bClashB) {
                            bRemoveB = 1;
                        } else {
                            const int8_t a = lpA->m_Shot.m_byClashValue;
                            const int8_t b = lpB->m_Shot.m_byClashValue;
                            if (b <= a) bRemoveB = 1;
                            if (b >= a) bRemoveA = 1;
                        }
                    }
                    ++itB;
                    if (bRemoveB) RemoveShot(listB, lpB);
                }
                ++itA;
                if (bRemoveA) RemoveShot(listA, lpA);
            }
        }
    }
}

int cPlayScene::CheckHeroHp() {
    cChara& hero = CheckedAt(m_vPlayer, 0);
    if (hero.m_nHp <= 0) {
        // A hero already dying is not defeated again; the step stops all the same.
        if (!hero.m_bDying) {
            RequestSound(8);
            if (hero.Defeat() == 1) {
                OnStageClear();
                m_nSubState = 0;
                m_nState = 4;
            }
        }
        return 1;
    }
    // The characters as they were: a defeat's flows may add characters, which wait for
    // the next check, and erase some, which are skipped.
    cListWalk<cStageChara> walk(g_CharaList, true);
    while (cStageChara* c = walk.Next()) {
        if (c->m_bVanish) {
            EraseCharacter(*c);
            continue;
        }
        // A character already dying shows its death display; it is not defeated again.
        if (c->m_nHp > 0 || c->m_bDying) continue;
        const int r = OnDefeat(*c);
        const bool bStays = !walk.CurrentErased();
        if (g_SystemData.m_bShowDefeat) {
            if (r == 1) {
                if (bStays) EraseCharacter(*c);
                return 1;
            }
            RequestSound(9);
            if (r != 0) return 1;
        } else {
            if (bStays) EraseCharacter(*c);
            if (r != 0) return 1;
        }
    }
    return 0;
}
