// tests/objects/condition_fixture.h
// A recording play scene with three characters (a computer character "me" with a
// target, and the hero), common variables and score and lives saved around each
// test, for the tests of conditions and the status operation.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "content/stage_data.h"
#include "objects/chara.h"
#include "records/project_switches.h"
#include "tests/objects/recording_play_scene.h"

class ConditionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_SavedVars = CommonVariables();
        m_nSavedScore = ProgressScore();
        m_nSavedLives = ProgressLives();
        m_nSavedScrollX = g_Stage.m_nAutoScrollSpeedX;
        m_bSavedAutoX = g_Stage.m_bAutoScrollX;
        CommonVariables().assign(256, 0);
        m_Scene.m_vStageVar.assign(8, 0);
        for (cChara* c : {&m_Me, &m_Target, &m_Hero}) {
            c->m_vVar.assign(kCharaVars, 0);
            c->m_Def.m_nMaxHp = 100;
            c->m_Def.m_nMaxSp = 50;
            c->m_nHp = 50;
            c->m_nSp = 20;
            c->m_nSide = 1;
            c->m_nWidth = c->m_nHeight = 32;
            c->m_nHitWidth = c->m_nHitHeight = 32;
        }
        m_Hero.m_nSide = 0;
        m_Me.m_lpTarget = &m_Target;
        m_Scene.m_lpHero = &m_Hero;
    }
    void TearDown() override {
        m_Me.m_lpTarget = nullptr;
        CommonVariables() = m_SavedVars;
        ProgressScore() = m_nSavedScore;
        ProgressLives() = m_nSavedLives;
        g_Stage.m_nAutoScrollSpeedX = m_nSavedScrollX;
        g_Stage.m_bAutoScrollX = m_bSavedAutoX;
    }
    static void PlaceAt(cChara& c, double x, double y) {
        c.m_dX = x;
        c.m_dY = y;
        c.m_dRight = x + c.m_nHitWidth - 1;
        c.m_dBottom = y + c.m_nHitHeight - 1;
        c.UpdateScreenRect();
    }

    cRecordingPlayScene m_Scene;
    cChara m_Me, m_Target, m_Hero;
    std::vector<int32_t> m_SavedVars;
    int32_t m_nSavedScore = 0, m_nSavedLives = 0, m_nSavedScrollX = 0, m_bSavedAutoX = 0;
};
