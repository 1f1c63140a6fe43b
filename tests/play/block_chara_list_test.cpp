// tests/play/block_chara_list_test.cpp
// The block characters kept for a logic step: real steps in which block characters
// leave, are summoned, placed, stop being active or start dying between two carrier
// tests, and at every carrier test the kept list and the answers of the carrier tests
// are those of a fresh read of the character list; so is the kept list after each
// change the character list offers.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "content/ed_shot.h"
#include "shell/input_state.h"
#include "tests/play/object_rig.h"

namespace {

// The block characters of the character list, read by the test itself.
std::vector<cStageChara*> ScanBlockCharas() {
    std::vector<cStageChara*> v;
    for (cStageChara& c : g_CharaList)
        if (c.m_Def.m_bBlockChara) v.push_back(&c);
    return v;
}

// What the carrier tests answer about one character.
struct cAnswers {
    int bBlocked, bOverlaps, bEmbedded;
    const cStageChara* lpBelow;
    bool operator==(const cAnswers&) const = default;
};

// Characters erased and summoned for real; before and after each carrier collision the
// kept block characters are checked against a fresh read, and in between the test's
// change runs.
class cCheckingScene : public cTestPlayScene {
public:
    void EraseCharacter(cChara& chara) override { cPlayScene::EraseCharacter(chara); }
    void CreateCharacter(double x, double y, int nGroup, int nFacing, int n, const cEdShot* lpShot,
                         const cCharaDef* lpDef) override {
        cPlayScene::CreateCharacter(x, y, nGroup, nFacing, n, lpShot, lpDef);
    }
    int CollideCarriers(cChara& chara) override {
        Compare(chara);
        if (m_fnChange) m_fnChange(chara);
        ++m_nCollisions;
        Compare(chara);
        return cPlayScene::CollideCarriers(chara);
    }

    cAnswers Answers(cChara& c) {
        cHitRect below;
        below.left = c.m_dX, below.top = c.m_dY + 8, below.right = c.m_dRight, below.bottom = c.m_dBottom + 8;
        return {IsBlockedByCarrier(c), OverlapsCarrier(c, 0), IsEmbeddedInCarriers(c, below),
                FindCarrierBelow(c)};
    }
    // The kept list's answers first (a change it missed shows here), then those of a
    // fresh read, after which the kept state is put back as it was.
    void Compare(cChara& c) {
        const std::vector<cStageChara*> kept = m_BlockCharas.Get();
        const cAnswers keptAnswers = Answers(c);
        const cBlockCharaList saved = m_BlockCharas;
        m_BlockCharas.Keep(0);
        const cAnswers freshAnswers = Answers(c);
        m_BlockCharas = saved;
        EXPECT_EQ(kept, ScanBlockCharas()) << "collision " << m_nCollisions;
        EXPECT_TRUE(keptAnswers == freshAnswers) << "collision " << m_nCollisions << " of " << c.m_nId;
        if (keptAnswers.bBlocked) ++m_nBlockedAnswers;
    }

    std::function<void(const cChara&)> m_fnChange;
    int m_nCollisions = 0;
    int m_nBlockedAnswers = 0;
};

struct cCheckedPlay {
    cCheckedPlay() {
        g_InputStates.assign(1, cInputState{});
        g_CharaEffectSlots0.resize(1);
        g_CharaEffectSlots1.resize(1);
        StartPlayWithFloatingHero(scene);
        x0 = scene.m_ScrollX.m_dPos + 40;
        y0 = scene.m_ScrollY.m_dPos + 40;
    }
    ~cCheckedPlay() {
        g_CharaList.clear();
        g_InputStates.clear();
        g_CharaEffectSlots0.clear();
        g_CharaEffectSlots1.clear();
    }
    // A floating character that stops at block characters, in the view and far from
    // the hero, at (dx, dy) from the view's top-left corner; block characters come
    // first in the list so that erasing one never touches the walk's next character.
    cStageChara& Add(int32_t nId, double dx, double dy, int32_t w, int32_t h, bool bBlock) {
        const cCharaDef def = RigCharaDef();
        cStageChara& c = g_CharaList.emplace_back();
        c.InitFromDef(&def, 0, 0, 0);
        c.m_nId = nId;
        c.m_nSide = 1;
        c.m_nPassValue = 1;
        c.m_bFloat = 1;
        c.m_byGravityMode = 1;
        c.m_bIgnoreRangeX = c.m_bIgnoreRangeY = 1;
        c.m_nLife = INT_MAX;
        c.m_nHp = c.m_Def.m_nMaxHp = 10;
        c.m_Def.m_bBlockChara = bBlock ? 1 : 0;
        PlaceRect(c, x0 + dx, y0 + dy, w, h);
        return c;
    }
    cPlayableStage stage;
    cCheckingScene scene;
    double x0 = 0, y0 = 0;
};

}  // namespace

TEST(BlockCharaList, EveryCarrierTestOfAStepSeesTheBlockCharactersOfAFreshRead) {
    cCheckedPlay play;
    cStageChara& b1 = play.Add(10, 0, 0, 64, 64, true);
    cStageChara& b2 = play.Add(11, 200, 0, 64, 64, true);
    play.Add(12, 400, 0, 16, 16, true).m_nLife = 2;  // ends in the lifetimes of a later step
    play.Add(20, 8, 8, 16, 16, false);
    play.Add(21, 208, 8, 16, 16, false);
    play.Add(22, 300, 8, 16, 16, false);
    cStageChara& w4 = play.Add(23, 500, 8, 16, 16, false);

    cCharaDef summoned = RigCharaDef();
    summoned.m_bBlockChara = 1;
    summoned.m_byFlying = 2;  // floating, stopped by block characters
    cEdShot shot;
    play.scene.m_nCharaSerial = 100;  // the ids after those placed here
    const double sx = play.x0 + 300, sy = play.y0 + 8;
    // Changes between two checks, at the carrier test of a character in a frame.
    play.scene.m_fnChange = [&](const cChara& asking) {
        const int nFrame = play.scene.m_nFrame;
        const int32_t nId = asking.m_nId;
        if (nFrame == 1 && nId == 20) {
            play.scene.EraseCharacter(b1);  // a block character leaves the list
        } else if (nFrame == 1 && nId == 21) {
            play.scene.CreateCharacter(sx - 16, sy - 16, 1, 0, 0, &shot, &summoned);  // over the third walker
        } else if (nFrame == 1 && nId == 23) {
            // A summon refused where it meets b2; then b2 is kept but no longer answers.
            play.scene.CreateCharacter(play.x0 + 250, play.y0 + 50, 1, 0, 0, &shot, &summoned);
            b2.m_bActive = 0;
        } else if (nFrame == 2 && nId == 20) {
            b2.m_bActive = 1;
            b2.m_bDying = 1;
        } else if (nFrame == 2 && nId == 23) {
            // A block character placed by the stage's placement.
            play.scene.SpawnCharacters(g_CharaList, 10, 3, &play.scene.m_nCharaSerial, summoned, nullptr);
        } else if (nFrame == 3 && nId == 0) {
            play.scene.EraseCharacter(w4);  // a walker leaves; the block characters stay
        }
    };
    for (int frame = 0; frame < 6; ++frame) play.scene.RunFrame();
    EXPECT_GE(play.scene.m_nCollisions, 12) << "the walkers and the hero met the carrier tests each step";
    EXPECT_GT(play.scene.m_nBlockedAnswers, 0) << "some answers found a block character";
    EXPECT_EQ(ScanBlockCharas().size(), 3u) << "b2, the summoned one and the placed one";
}

TEST(BlockCharaList, OutsideAStepEveryRequestReadsTheListAfresh) {
    cObjectRig rig;
    cBlockCharaList list;
    EXPECT_TRUE(list.Get().empty());
    cStageChara& a = rig.Block(20, 100, 100, 32, 32);
    rig.Chara(21, 1, 0, 0);
    EXPECT_EQ(list.Get(), std::vector<cStageChara*>{&a}) << "a character added by hand is seen";
}

TEST(BlockCharaList, TheKeptListFollowsEveryChangeOfTheCharacterList) {
    cObjectRig rig;
    const cKeptBlockCharas kept(rig.scene.m_BlockCharas);
    cStageChara block, walker;
    block.m_Def.m_bBlockChara = 1;
    struct cChange {
        const char* lpName;
        std::function<void()> fnChange;
    };
    const cChange changes[] = {
        {"a block character added", [&] { g_CharaList.push_back(block); }},
        {"a walker added", [&] { g_CharaList.push_back(walker); }},
        {"a block character built in place", [&] { g_CharaList.emplace_back(block); }},
        {"a walker built in place", [&] { g_CharaList.emplace_back(walker); }},
        {"a third block character added", [&] { g_CharaList.push_back(block); }},
        {"the first block character erased", [&] { g_CharaList.erase(g_CharaList.begin()); }},
        {"the last one taken off", [&] { g_CharaList.pop_back(); }},
        {"a walker erased", [&] { g_CharaList.erase(g_CharaList.begin()); }},
        {"every character erased", [&] { g_CharaList.clear(); }},
        {"a block character added again", [&] { g_CharaList.push_back(block); }},
    };
    for (const cChange& c : changes) {
        SCOPED_TRACE(c.lpName);
        c.fnChange();
        EXPECT_EQ(rig.scene.m_BlockCharas.Get(), ScanBlockCharas());
    }
}
