// tests/play/object_rig.h
// A play scene with a hero, stage characters, shots and items placed by hand for the
// tests of hits, carriers and pick-ups. It erases characters for real, defeats them
// through DefeatObject as the stage end does, records the sounds, the item effects and
// each trigger with the id of the character that fired it, and can run a test's own
// code inside an item effect or a defeat (the commands they may run).
#pragma once

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/stage_data.h"
#include "objects/database_tables.h"
#include "records/project_switches.h"
#include "tests/play/play_scene_fixture.h"

class cObjectScene : public cTestPlayScene {
public:
    explicit cObjectScene(int nSpeedLevel) : cTestPlayScene(nSpeedLevel) {}
    using cPlayScene::CheckHeroHp;
    using cPlayScene::CollideCarriers;
    using cPlayScene::FollowCarrier;
    using cPlayScene::IsBlockedByCarrier;
    using cPlayScene::IsEmbeddedInCarriers;
    using cPlayScene::PickUpItems;
    using cPlayScene::ResolveHits;
    using cPlayScene::StepBlockCharas;
    using cPlayScene::StepOtherCharas;

    int CheckFlowConditions(cFlow& flow, cChara& owner) override {
        m_vFired.emplace_back(owner.m_nId, flow.m_lpDef->m_byTrigger);
        return 0;
    }
    void EraseCharacter(cChara& chara) override {
        m_vCalls.push_back("Erase " + std::to_string(chara.m_nId));
        cPlayScene::EraseCharacter(chara);
    }
    int OnDefeat(cStageChara& chara) override {
        m_vCalls.push_back("OnDefeat " + std::to_string(chara.m_nId));
        if (m_fnDefeat) m_fnDefeat();
        return DefeatObject(&chara);
    }
    // Items the tests hand out carry graphic 77; a character's own empty carried item
    // (applied by every defeat) is not recorded.
    int ApplyItemEffect(cItemObject& item, cChara&) override {
        if (item.m_Def.m_nGraphic != 77) return 0;
        m_vCalls.push_back("Item " + std::to_string(item.m_nId));
        if (m_fnItem) m_fnItem();
        return m_nItemResult;
    }
    void OnStageClear() override { m_vCalls.push_back("OnStageClear"); }

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(m_vCalls.begin(), m_vCalls.end(), call));
    }
    int Fired(int32_t nId, int nTrigger) const {
        return static_cast<int>(std::count(m_vFired.begin(), m_vFired.end(), std::make_pair(nId, nTrigger)));
    }

    std::vector<std::pair<int32_t, int>> m_vFired;
    std::function<void()> m_fnItem;
    std::function<void()> m_fnDefeat;  // run by every defeat, as death flows would
    int m_nItemResult = 0;
};

// The triggers every rig character has a flow for, so that each one it fires is seen.
inline cCharaDef RigCharaDef() {
    cCharaDef def;
    for (int t : {3, 4, 5, 6, 7, 8, 16, 17}) {
        cFlowDef f;
        f.m_byTrigger = static_cast<int8_t>(t);
        def.m_vFlow.push_back(f);
    }
    return def;
}

// Puts an object's rectangle at (x, y) with size w x h, its hit boxes on it, and
// the previous rectangle the same.
inline void PlaceRect(cChara& c, double x, double y, int32_t w, int32_t h) {
    c.m_nHitWidth = c.m_nWidth = w;
    c.m_nHitHeight = c.m_nHeight = h;
    c.m_dX = x;
    c.m_dY = y;
    c.m_dRight = x + w - 1;
    c.m_dBottom = y + h - 1;
    c.m_nCol = static_cast<int32_t>(x) >> 5;
    c.m_nRow = static_cast<int32_t>(y) >> 5;
    c.m_nColRight = static_cast<int32_t>(c.m_dRight) >> 5;
    c.m_nRowBottom = static_cast<int32_t>(c.m_dBottom) >> 5;
    for (cHitBox* b : {&c.m_HitBox, &c.m_AttackBox}) {
        b->nWidth = w;
        b->nHeight = h;
        b->rc.left = x;
        b->rc.top = y;
        b->rc.right = c.m_dRight;
        b->rc.bottom = c.m_dBottom;
    }
    c.SavePrevPosition();
}

// A stage of speed level nSpeedLevel (that many logic steps a frame) on a 32 x 16 map
// of free cells, with a hero of 10 HP in hit group 0 far from everything.
struct cObjectRig {
    explicit cObjectRig(int nSpeedLevel = 1) : scene(nSpeedLevel) {
        g_CharaEffectSlots0.resize(1);
        g_CharaEffectSlots1.resize(1);
        g_Stage.m_nHeroSideHitGuard = g_Stage.m_nOtherSideHitGuard = 0;
        g_Stage.m_nHeroSideHitInterval = g_Stage.m_nOtherSideHitInterval = 0;
        g_Stage.m_nHitLevel = 0;
        g_Stage.m_bHitOnScreenOnly = 0;
        scene.MakeMap(5, 16);
        for (cScrollAxis* a : {&scene.m_ScrollX, &scene.m_ScrollY}) {
            a->m_nStageSize = 100000;
            a->m_nMin = a->m_nRangeStart = 0;
            a->m_nMax = a->m_nRangeEnd = 100000;
        }
        scene.BuildHitSteps();
        scene.m_vPlayer.resize(1);
        cHero& hero = scene.m_vPlayer[0];
        Setup(hero, 1, 0, 0, 900, 400, 16, 16);
        hero.m_bFloat = 1;
        scene.m_lpHero = &hero;
    }
    ~cObjectRig() {
        scene.m_lShot.clear();
        g_CharaList.clear();
        g_ItemList.clear();
        g_CharaEffectSlots0.clear();
        g_CharaEffectSlots1.clear();
        g_Stage.m_nHeroSideHitInterval = g_Stage.m_nOtherSideHitInterval = 30;
        g_Stage.m_nHitLevel = 0;
        g_Stage.m_bHitOnScreenOnly = 0;
        ProgressScore() = 0;
    }
    cHero& Hero() { return scene.m_vPlayer[0]; }

    void Setup(cChara& c, int32_t nId, int32_t nSide, int32_t nGroup, double x, double y, int32_t w,
               int32_t h) {
        const cCharaDef def = RigCharaDef();
        c.InitFromDef(&def, 0, 0, 0);
        c.SetFlows(c.m_Def.m_vFlow, 0, -1);
        c.m_nId = nId;
        c.m_nSide = nSide;
        c.m_nPassValue = nGroup;
        c.m_bActive = c.m_bOnScreen = 1;
        c.m_nLife = INT_MAX;
        c.m_nHp = 10;
        c.m_Def.m_nMaxHp = 10;
        PlaceRect(c, x, y, w, h);
        scene.m_vCharaGroup[nGroup].push_back(&c);
    }
    // A computer-side character of hit group nGroup.
    cStageChara& Chara(int32_t nId, int32_t nGroup, double x, double y, int32_t w = 16, int32_t h = 16) {
        cStageChara& c = g_CharaList.emplace_back();
        Setup(c, nId, 1, nGroup, x, y, w, h);
        return c;
    }
    // A block character, in no hit group's way unless given one.
    cStageChara& Block(int32_t nId, double x, double y, int32_t w, int32_t h) {
        cStageChara& c = Chara(nId, 7, x, y, w, h);
        c.m_Def.m_bBlockChara = 1;
        return c;
    }
    // A shot of hit group nGroup with the given power over (x, y).
    cShot& Shot(int32_t nId, int32_t nGroup, double x, double y, int32_t nPower) {
        cShot& s = scene.m_lShot.emplace_back();
        s.m_nId = nId;
        s.m_nPassValue = nGroup;
        s.m_Shot.m_bySide = static_cast<int8_t>(nGroup);
        s.m_Shot.m_nPower = nPower;
        s.m_bIsShot = 1;
        s.m_bActive = s.m_bOnScreen = 1;
        s.m_dX = x;
        s.m_dY = y;
        s.m_dRight = x + 15;
        s.m_dBottom = y + 15;
        s.m_HitBox.rc.left = x;
        s.m_HitBox.rc.top = y;
        s.m_HitBox.rc.right = x + 15;
        s.m_HitBox.rc.bottom = y + 15;
        scene.m_vShotGroup[nGroup].push_back(&s);
        return s;
    }
    bool HasShot(int32_t nId) const {
        return std::any_of(scene.m_lShot.begin(), scene.m_lShot.end(),
                           [nId](const cShot& s) { return s.m_nId == nId; });
    }
    // The next logic step: triggers may be offered again.
    void NextStep() {
        for (cStageChara& c : g_CharaList) c.ResetFlowFrameFlags();
        Hero().ResetFlowFrameFlags();
    }

    cPlayableStage stage;
    cObjectScene scene;
};
