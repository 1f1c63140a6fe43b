// tests/play/play_scene_fixture.h
// A play scene for the tests of the play folder: the scene's own collision and rules
// over a small block map, with the operations that need objects not built here
// answering nothing. It installs itself as the running scene and block condition
// source, sets the stage's speed level, and records the triggers the characters fire.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/chara_def.h"
#include "content/flow_def.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/flow.h"
#include "play/block_map.h"
#include "play/play_scene.h"
#include "platform/random.h"

class cTestPlayScene : public cPlayScene {
public:
    explicit cTestPlayScene(int nSpeedLevel = 1) {
        m_nSavedSpeedLevel = g_Stage.m_nSpeedLevel;
        g_Stage.SetSpeedLevel(nSpeedLevel);
    }
    ~cTestPlayScene() override {
        g_Stage.SetSpeedLevel(m_nSavedSpeedLevel);
        g_BlockMap.clear();
    }

    // A map of nCols x nRows free cells with the row shift of nShift, the camera
    // axes spanning it with a 640 x 480 view.
    void MakeMap(int32_t nShift, int32_t nRows) {
        m_ScrollX.m_nShift = nShift;
        m_ScrollX.m_nPitch = 1 << nShift;
        m_ScrollX.m_nView = 640;
        m_ScrollY.m_nView = 480;
        cBlockCell free;
        free.m_Block.m_byCollision = 0;
        g_BlockMap.assign(static_cast<size_t>(nRows) << nShift, free);
    }
    // Cell (col, row) becomes a block of that collision value (1 solid, 2 deadly).
    cBlockDef& Put(int32_t nCol, int32_t nRow, uint8_t byCollision) {
        cBlockCell& cell = g_BlockMap.at((static_cast<size_t>(nRow) << m_ScrollX.m_nShift) + nCol);
        cell.m_Block.m_byCollision = byCollision;
        cell.m_Block.m_nGraphic = 1;
        return cell.m_Block;
    }
    int32_t Cell(int32_t nCol, int32_t nRow) const { return (nRow << m_ScrollX.m_nShift) + nCol; }

    cChara* Hero() override { return m_lpHero; }
    cInputState* HeroInput() override { return nullptr; }
    void QueueHeroCommand(const cCommandDef&) override {}
    int CheckFlowConditions(cFlow& flow, cChara&) override {
        m_vTriggers.push_back(flow.m_lpDef->m_byTrigger);
        return 0;
    }
    void CreateCharacter(double, double, int, int, int, const cEdShot*, const cCharaDef*) override {}
    void CreateItem(double, double, int, const cEdShot*, const cItemDef*) override {}
    void ChangeBlock(double, double, int, const cEdShot*, const cBlockDef*) override {}
    void EraseCharacter(cChara&) override {}
    int ApplyItemEffect(cItemObject&, cChara&) override { return 0; }
    void AddHitEffect(int32_t, const cHitBox&, const cHitBox&, int) override {}
    void RequestUserSound(int) override {}
    void AddPicturePopup(int, int16_t, int16_t, int32_t) override {}
    int32_t FindMessage(int32_t) override { return 0; }
    int MessageFits(int32_t, const cCommandDef&) override { return 0; }
    int32_t ShowMessage(int32_t, int, const cCommandDef&, const cMessageShow&) override { return 0; }
    void RemoveMessage(int32_t) override {}
    int32_t FindPicture(int32_t) override { return 0; }
    int32_t LoadPicture(int32_t, const std::string&, int, int32_t*, int32_t*) override { return 0; }
    void ShowPicture(int32_t, const cPictureShow&) override {}
    void RemovePicture(int32_t) override {}
    void RunEffectWaitLoop(bool) override {}
    void ClearEffects() override {}
    void AddEffect(int32_t, double, double, int32_t, int32_t, int32_t) override {}
    int32_t StartScreenEffect(int16_t, int, int) override { return 0; }
    void StartColourEffect(const cCommandDef&) override {}
    void RunGameWait(int32_t) override {}
    int RequestBgm(int nBgm, int nValue) override {
        m_vCalls.push_back("RequestBgm " + std::to_string(nBgm) + " " + std::to_string(nValue));
        return 1;
    }
    // The set-up's steps that belong to the object kinds: recorded in order.
    void ReloadReplay() override { m_vCalls.push_back("ReloadReplay"); }
    void ChooseSeed() override {
        m_vCalls.push_back("ChooseSeed");
        if (m_nReplaySeed) m_nSeed = m_nReplaySeed;
    }
    void PlaceHeroes() override {
        m_vCalls.push_back("PlaceHeroes");
        m_nFirstDraw = Rand();
    }
    void PlaceStageObjects() override {
        m_vCalls.push_back("PlaceStageObjects");
        for (int32_t nGroup : m_vPlacedGroups) {
            g_CharaList.emplace_back();
            g_CharaList.back().m_nPassValue = nGroup;
        }
    }
    void ClearDisplayObjects() override { m_vCalls.push_back("ClearDisplayObjects"); }
    void FireStartFlows() override { m_vCalls.push_back("FireStartFlows"); }
    void UpdateAppearance() override {
        m_vCalls.push_back("UpdateAppearance");
        cPlayScene::UpdateAppearance();
    }
    int PreviousSceneWasPlay() override { return m_bFromPlay; }
    void RemoveMessageWindows() override { m_vCalls.push_back("RemoveMessageWindows"); }
    void ClearReplays() override { m_vCalls.push_back("ClearReplays"); }
    void LoadRanking() override { m_vCalls.push_back("LoadRanking"); }
    int IsReplayPlayback() override { return m_bReplay; }
    int IsEditorDirectPlay() override { return m_bEditorPlay; }
    void Draw(int bFull, int bFrozen, int bAdvance, int bCaption) override {
        ++m_nDraws;
        m_nLastDraw = bFull * 1000 + bFrozen * 100 + bAdvance * 10 + bCaption;
    }
    double FadeStep() override { return 10; }
    void SetNextScene(int nScene) override { m_vCalls.push_back("SetNextScene " + std::to_string(nScene)); }
    void FinishSceneChange() override { m_vCalls.push_back("FinishSceneChange"); }
    // The scene's own answers from the scene manager, past the recording overrides.
    int ScenePreviousWasPlay() { return cPlayScene::PreviousSceneWasPlay(); }
    int SceneReplayPlayback() { return cPlayScene::IsReplayPlayback(); }
    void SceneQuitToTitle() { cPlayScene::QuitToTitle(); }
    void SceneFinishChange() { cPlayScene::FinishSceneChange(); }
    void RequestSound(int n) override { m_vCalls.push_back("RequestSound " + std::to_string(n)); }
    void StartHeroAnimation() override { m_vCalls.push_back("StartHeroAnimation"); }

    cChara* m_lpHero = nullptr;
    std::vector<std::string> m_vCalls;
    int32_t m_nReplaySeed = 0;
    std::vector<int32_t> m_vPlacedGroups;  // the hit groups of the characters PlaceStageObjects adds  // a
                                           // seed ChooseSeed takes as a replay would
    int m_nFirstDraw = -1;
    int m_bReplay = 0, m_bEditorPlay = 0, m_bFromPlay = 0;
    int m_nDraws = 0, m_nLastDraw = -1;  // the first random number drawn when the heroes are placed
    std::vector<int> m_vTriggers;        // the trigger of each flow offered, in order

private:
    int32_t m_nSavedSpeedLevel;
};

// A 20 x 15 stage as the start-of-stage copy and the stage in play, both put back to
// their defaults afterwards.
struct cPlayableStage {
    cPlayableStage() {
        for (cStageData* s : {&g_Stage, &g_StageStart}) {
            s->SetDefaults();
            s->m_vPlacedBlock.clear();
            s->m_nWidth = 20;
            s->m_nHeight = 15;
            s->m_nSpeedLevel = 1;
            s->m_nFrameRate = 60;
        }
    }
    ~cPlayableStage() {
        for (cStageData* s : {&g_Stage, &g_StageStart}) {
            s->SetDefaults();
            s->m_vPlacedBlock.clear();
        }
        g_Stage.SetSpeedLevel(1);
    }
};

// A character of the given side with a w x h hit rectangle at (x, y), sampling its
// edges every nStep - 1 dots with nExtra samples beyond the first, and one flow for
// each block-contact trigger so that the triggers it fires are recorded.
struct cTestChara {
    cTestChara(int32_t nSide, double x, double y, int32_t w, int32_t h, int32_t nStep, int8_t nExtra) {
        cCharaDef def;
        for (int t = 9; t <= 15; ++t) {
            cFlowDef f;
            f.m_byTrigger = static_cast<int8_t>(t);
            def.m_vFlow.push_back(f);
        }
        c.InitFromDef(&def, 0, 0, 0);
        c.SetFlows(c.m_Def.m_vFlow, 0, -1);
        c.SetGraphic(1, nSide, 0, 1, 0, nullptr, 0, 0, 0, w, h, w, h, 0, 0, 0, 0);
        c.m_dX = x;
        c.m_dY = y;
        c.m_dRight = x + w - 1;
        c.m_dBottom = y + h - 1;
        c.m_nCol = static_cast<int32_t>(x) >> 5;
        c.m_nRow = static_cast<int32_t>(y) >> 5;
        c.m_nColRight = static_cast<int32_t>(c.m_dRight) >> 5;
        c.m_nRowBottom = static_cast<int32_t>(c.m_dBottom) >> 5;
        c.m_nSampleStepX = c.m_nSampleStepY = nStep;
        c.m_chExtraSamples = nExtra;
        c.m_bAirborne = 0;
    }
    cChara c;
};

// The stage set up and in play (state 2) with a floating hero with HP in the middle of
// the view: it neither falls, leaves nor dies. The scene's recorded calls start empty.
inline void StartPlayWithFloatingHero(cTestPlayScene& scene) {
    scene.SetStage(0, 1);
    cHero& hero = scene.m_vPlayer.at(0);
    hero.m_bFloat = 1;
    hero.m_nHp = 10;
    hero.m_dX = scene.m_ScrollX.m_dPos + 320;
    hero.m_dY = scene.m_ScrollY.m_dPos + 240;
    scene.m_lpHero = &hero;
    scene.m_nState = 2;
    scene.m_vCalls.clear();
}
