// objects/action_commands.cpp
// The action commands. Repeating ones (turn, shot, summons) act at the first step of
// every tenth of a second for as long as they run; the sword acts once.
#include "objects/action_commands.h"

#include "content/command_def.h"
#include "content/database.h"
#include "content/flow_def.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/command_dispatch.h"
#include "objects/play_services.h"
#include "objects/shot.h"
#include "objects/shot_firing.h"
#include "shell/checked_access.h"

namespace {

// Carries out one step of a character's running command; each handler gets the character and the
// command instance and returns 0. The repeating handlers act when m_nStep is 0 and let
// AdvanceTenth wrap it. Shots and summons share FireEveryTenth and differ only in the function
// they pass, while jump and sword just count m_nStep up. PrepareJump fills in a jump's speed and
// duration. CmdFlowOperation selects flows and leaves the work on each to OperateFlow. Sounds, the
// shot list and the current flow come from g_lpPlayScene, which must be set.
int32_t Param(const cCommandInstance* lpInstance, int n) {
    return CheckedAt(lpInstance->m_lpCmd->m_vParam, n);
}

// The command's sound, silent while the character is off screen when it asks so.
void PlayCommandSound(const cChara& chara, const cCommandDef& cmd) {
    if (cmd.m_bSoundOnScreen && !chara.m_bOnScreen) return;
    g_lpPlayScene->RequestUserSound(cmd.m_nSound);
}

// The step counter of the repeating commands: back to 0 after a tenth of a second.
void AdvanceTenth(cCommandInstance* lpInstance) {
    // With 6 steps to a tenth the counter runs 0 to 5 and returns to 0, so a command acts on its
    // calls 1, 7, 13 and so on.
    if (++lpInstance->m_nStep >= g_Stage.m_nStepsPerTenth) lpInstance->m_nStep = 0;
}

using FireCall = void (*)(cChara*, cCommandInstance*, cEdShot*);

// The sound is requested even when the command has no shot; only the firing depends on m_spShot.
// The counter moves last, so fire still sees step 0.
int FireEveryTenth(cChara* lpChara, cCommandInstance* lpInstance, FireCall fire) {
    if (lpInstance->m_nStep == 0) {
        const cCommandDef& cmd = *lpInstance->m_lpCmd;
        PlayCommandSound(*lpChara, cmd);
        if (cmd.m_spShot) fire(lpChara, lpInstance, cmd.m_spShot.get());
    }
    AdvanceTenth(lpInstance);
    return 0;
}

// Supplies the scene's shot list so that FireShots fits the FireCall signature, which the summon
// functions match directly.
void FireIntoSceneList(cChara* lpChara, cCommandInstance* lpInstance, cEdShot* lpShot) {
    FireShots(g_lpPlayScene->ShotList(), lpChara, lpInstance, lpShot);
}

// The turn compares centres at the position's full precision: only the half width is whole.
double CentreX(const cChara& c) {
    return c.m_dX + (c.m_nHitWidth >> 1);
}

// Of the operations handled here only 3, resume, leaves m_bStop alone; the others set it. Attached
// effects are found by the flow's serial, so those of other serials are not touched. An unknown
// number does nothing.
void OperateFlow(cChara& chara, cFlow& f, int nOp) {
    switch (nOp) {
        case 0:
            f.Stop(chara);
            // Effects go before Start, so the removal can only reach those of the old run.
            chara.RemoveAttachedEffects(f.m_nSerial);
            // A flow whose before-stage run is in progress ends here instead of
            // starting over from inside that run.
            if (f.MayStart()) f.Start();
            f.m_bStop = 1;
            break;
        case 1:
            f.Stop(chara);
            chara.RemoveAttachedEffects(f.m_nSerial);
            f.m_bStop = 1;
            break;
        case 2:
            f.Pause();
            chara.PauseAttachedEffects(f.m_nSerial);
            f.m_bStop = 1;
            break;
        case 3:
            f.Resume();
            chara.ResumeAttachedEffects(f.m_nSerial);
            break;
        case 4:
            // Removal is only marked here. CmdFlowOperation may be looping over m_vFlow, and
            // erasing an element now would break that loop.
            chara.m_bRemovePending = 1;
            f.m_bRemove = 1;
            f.m_bStop = 1;
            break;
        case 5:
            f.StopForever(chara);
            chara.RemoveAttachedEffects(f.m_nSerial);
            f.m_bStop = 1;
            break;
        default:
            break;
    }
}

}  // namespace

int CmdDisableMove(cChara* lpChara, cCommandInstance*) {
    cChara& c = *lpChara;
    // Impact, acceleration, speed and pins are all cleared along with setting the flag, so no
    // earlier motion is left in these fields.
    c.m_dImpactY = c.m_dImpactX = 0;
    c.m_dAccelY = c.m_dAccelX = 0;
    c.m_dSpeedY = c.m_dSpeedX = 0;
    c.m_bPinX = c.m_bPinY = 0;
    c.m_bMoveDisabled = 1;
    return 0;
}

int CmdTurn(cChara* lpChara, cCommandInstance* lpInstance) {
    cChara& c = *lpChara;
    // A character without m_bFacingFixed is left alone, and its step counter does not advance
    // either.
    if (!c.m_Def.m_bFacingFixed) return 0;
    if (lpInstance->m_nStep == 0) {
        g_lpPlayScene->RequestUserSound(lpInstance->m_lpCmd->m_nSound);
        switch (Param(lpInstance, 0)) {
            case 0:
                c.m_nDir = 0;
                break;
            case 1:
                c.m_nDir = 1;
                break;
            case 2:
                // Returning here skips AdvanceTenth, so the step stays 0 and the turn is tried
                // again on the next step, not a tenth later.
                if (!c.m_lpTarget) return 0;
                // Direction 1 faces the larger X: a centre of 100 against a target at 150 gives 1.
                // Equal centres give 0 here and 1 in the opposite case below.
                c.m_nDir = CentreX(c) < CentreX(*c.m_lpTarget) ? 1 : 0;
                break;
            case 3:
                if (!c.m_lpTarget) return 0;
                c.m_nDir = CentreX(c) < CentreX(*c.m_lpTarget) ? 0 : 1;
                break;
            case 4:
                // Only 0 and 1 name a side. Any other value leaves the direction unchanged, here
                // and in the case below, where 1 - side swaps the two.
                if (c.m_nLastWallSide == 0 || c.m_nLastWallSide == 1) c.m_nDir = c.m_nLastWallSide;
                break;
            case 5:
                if (c.m_nLastWallSide == 0 || c.m_nLastWallSide == 1) c.m_nDir = 1 - c.m_nLastWallSide;
                break;
            default:
                break;
        }
    }
    AdvanceTenth(lpInstance);
    return 0;
}

int CmdJump(cChara* lpChara, cCommandInstance* lpInstance) {
    lpChara->m_bPinX = lpChara->m_bPinY = 0;
    lpChara->DoJump(lpInstance);
    ++lpInstance->m_nStep;
    return 0;
}

int PrepareJump(cCommandInstance* lpInstance, cChara* lpChara) {
    // The height is narrowed to a signed byte, so it must lie within -128 to 127 to arrive
    // unchanged; 200 would become -56.
    const auto h = static_cast<signed char>(Param(lpInstance, 2));
    lpInstance->m_dSpeed = lpChara->JumpSpeedForHeight(h);
    // The duration is also written into the command definition itself, so anything else using that
    // definition sees the new value.
    lpInstance->m_lpCmd->m_nDuration = static_cast<int16_t>(lpChara->JumpTimeTenths(h));
    // A tenth of a second is 6 frames at 60 frames per second: 5 tenths at 2 steps per frame give
    // 60 steps.
    lpInstance->m_nDuration = lpInstance->m_lpCmd->m_nDuration * 6 * g_Stage.m_nStepsPerFrame;
    return 0;
}

int CmdShot(cChara* lpChara, cCommandInstance* lpInstance) {
    return FireEveryTenth(lpChara, lpInstance, FireIntoSceneList);
}

int CmdSummonBlock(cChara* lpChara, cCommandInstance* lpInstance) {
    return FireEveryTenth(lpChara, lpInstance, SummonBlocks);
}

int CmdSummonChara(cChara* lpChara, cCommandInstance* lpInstance) {
    return FireEveryTenth(lpChara, lpInstance, SummonCharas);
}

int CmdSummonItem(cChara* lpChara, cCommandInstance* lpInstance) {
    return FireEveryTenth(lpChara, lpInstance, SummonItems);
}

int CmdSword(cChara* lpChara, cCommandInstance* lpInstance) {
    // The step is not wrapped in this handler, so it is 0 only once and a long command does not
    // swing again.
    if (lpInstance->m_nStep == 0 && lpInstance->m_lpCmd->m_spShot) {
        cPlayServices& scene = *g_lpPlayScene;
        cEdShot* lpShot = lpInstance->m_lpCmd->m_spShot.get();
        PlayCommandSound(*lpChara, *lpInstance->m_lpCmd);
        const cSwordTypeRecord& type = CheckedAt(g_Database.m_vSwordType, lpShot->m_byTrajectory);
        cShotSpawn spawn;
        // The first frame of the sword type sets the size. A type without frames leaves the size
        // cShotSpawn starts with.
        if (!type.m_vFrame.empty()) {
            spawn.nWidth = type.m_vFrame[0].m_nWidth;
            spawn.nHeight = type.m_vFrame[0].m_nHeight;
        }
        spawn.nOffsetX = static_cast<uint8_t>(lpShot->m_bySize);
        cShot sword;
        // A serial number is used up only when the sword was set up, so a failed attempt adds no
        // shot and leaves no gap in the numbers.
        if (sword.InitFromCommand(scene.m_nShotSerial, lpChara, CMD_SWORD, lpShot, &spawn)) {
            cShot* lpAdded = AppendShot(scene.ShotList(), sword);
            ++scene.m_nShotSerial;
            lpAdded->m_lpTarget = nullptr;
        }
    }
    ++lpInstance->m_nStep;
    return 0;
}

int CmdFlowOperation(cChara* lpChara, cCommandInstance* lpInstance) {
    const int nOp = Param(lpInstance, 0);
    const int nWhich = Param(lpInstance, 1);
    const int32_t nId = Param(lpInstance, 2);
    // This may be null. Choice 0 then does nothing, and choice 1, which means all flows but this
    // one, takes every flow of the character.
    cFlow* lpThis = g_lpPlayScene->m_lpFlow;
    if (nWhich == 0) {
        if (lpThis) OperateFlow(*lpChara, *lpThis, nOp);
        return 0;
    }
    for (cFlow& f : lpChara->m_vFlow) {
        // Id 0 marks a flow that cannot be chosen by id, even when the parameter is 0. Choice 2
        // acts on each flow sharing the id, the current one included, and a choice outside 0 to 2
        // selects none.
        const bool bChosen =
            nWhich == 1 ? &f != lpThis : nWhich == 2 && f.m_lpDef->m_byId != 0 && f.m_lpDef->m_byId == nId;
        if (bChosen) OperateFlow(*lpChara, f, nOp);
    }
    return 0;
}
