// tests/objects/shot_fixtures.h
// A recording play scene with a firing character, the shot parameters of a command
// and the spawn record of one object, from which tests fire shots and swords.
#pragma once

#include "content/database.h"
#include "objects/chara.h"
#include "objects/shot.h"
#include "tests/objects/recording_play_scene.h"

namespace shotfix {

struct Rig {
    explicit Rig(int nSpeedLevel = 2) : scene(nSpeedLevel) {
        // Id 5, a computer character of hit group 3, 32 x 32 at (100, 200) facing right.
        owner.SetGraphic(5, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, 0, 0, 0);
        owner.m_Def.m_chHitGroup = 3;
        owner.m_dX = 100;
        owner.m_dY = 200;
        owner.ClampX(2);
        owner.ClampY(2);
        owner.UpdateScreenRect();
        scene.m_vCharas = {&owner};
        for (int k = 0; k < 8; ++k) savedPreset[k] = g_Stage.m_nBoxPreset[k];
        const int32_t preset[8] = {6, 4, 0, 0, 10, 8, 0, 0};
        for (int k = 0; k < 8; ++k) g_Stage.m_nBoxPreset[k] = preset[k];
        savedSwords = g_Database.m_vSwordType;
    }
    ~Rig() {
        for (int k = 0; k < 8; ++k) g_Stage.m_nBoxPreset[k] = savedPreset[k];
        g_Database.m_vSwordType = savedSwords;
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // A shot (kind 11) or sword (kind 12) fired by the owner from the rig's parameters.
    cShot Fire(int nKind = 11) {
        cShot shot;
        shot.InitFromCommand(7, &owner, nKind, &ed, &spawn);
        return shot;
    }

    cRecordingPlayScene scene;
    cChara owner;
    cEdShot ed;
    cShotSpawn spawn;
    int32_t savedPreset[8] = {};
    std::vector<cSwordTypeRecord> savedSwords;
};

}  // namespace shotfix
