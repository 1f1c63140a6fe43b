// play/play_frame.cpp
// One frame of play. The order of its steps is part of the replay format: every
// object's move, collision and death happen in the same order on every run.
#include <climits>

#include "content/item_def.h"
#include "content/stage_data.h"
#include "objects/hero.h"
#include "objects/shot.h"
#include "objects/stage_chara.h"
#include "platform/message_queue.h"
#include "play/block_map.h"
#include "play/play_scene.h"
#include "records/progress_state.h"
#include "records/system_data.h"
#include "shell/checked_access.h"
#include "shell/input_state.h"
#include "shell/main_window_handle.h"
#include "shell/report_log.h"

// Runs the frame from keys and input through the logic steps to the drawing. Each early return
// leaves the frame undrawn, after the state has been changed or the stage set up again where that
// is needed.
void cPlayScene::Play() {
    // 1. (A close asked for during a display loop is acted on by RunFrame.)
    if (CheckPauseKey()) {
        // Left before m_nFrame is counted and the input recorded, so the time spent in the pause
        // takes up no frames of the replay.
        m_nSubState = 0;
        m_nState = 3;
        return;
    }
    if (CheckReplaySaveKeys()) return;
    ++m_nFrame;
    // 2.
    if (!TakePlayInput()) return;
    // 3. The limit counts seconds of 60 frames whatever the steps per frame.
    TickPlayTime();
    // A time-out ends the frame undrawn when it defeats the hero; a hero already dying
    // goes on with its death display.
    if (TickTimeLimit(-1)) {
        // With the hero dying or absent, the time-out has no effect here and the frame runs on to
        // Draw, which carries the death display.
        cChara* lpHero = Hero();
        if (lpHero && !lpHero->m_bDying) {
            HeroDies(nullptr);
            return;
        }
    }
    // 4.
    if (cChara* lpHero = Hero()) ResetFrameContacts(*lpHero);
    // Contacts are reset once per frame and not per step, so those made in any step last until the
    // frame is over. Dying characters keep theirs.
    for (cStageChara& c : g_CharaList)
        if (!c.m_bDying) ResetFrameContacts(c);
    // 5.
    const int n = g_Stage.m_nStepsPerFrame;
    // A step that returns 0 has ended the stage, the hero or the frame; the remaining steps and
    // the drawing are then dropped.
    for (int s = 1; s <= n; ++s)
        if (!RunLogicStep(s)) return;
    // 6.
    Draw(1, 0, 1, 1);
}

// Fills input state 0 for this frame from the player or from the replay. Returns 0 when the replay
// has started over and the frame must not go on.
int cPlayScene::TakePlayInput() {
    cInputState& in = CheckedAt(g_InputStates, 0);
    if (!IsReplayPlayback()) {
        // A button still held when m_bSwallowKey was set is ignored until everything is released:
        // the first frame with no button clears the flag, and until then the buttons are zeroed.
        if (in.m_wButton == 0)
            m_bSwallowKey = 0;
        else if (m_bSwallowKey)
            in.m_wButton = 0;
        // Recorded after the swallowing, so the replay holds the buttons the play acted on, not
        // those physically held.
        in.RecordHistory();
        in.RecordEvents();
        RecordReplayFrame(in);
        return 1;
    }
    // Playback throws the live input away and lets PlayReplayFrame fill the emptied state. A
    // nonzero result sends the replay back to checkpoint 1.
    in.Clear();
    in.ClearButtons();
    if (PlayReplayFrame(in)) {
        g_Progress.RestoreCheckpoint(1);
        SetStage(1, 1);
        m_nState = 1;
        return 0;
    }
    // History and events are derived from the replayed buttons by the same calls as in live play;
    // the objects then see the same input.
    in.RecordHistory();
    in.RecordEvents();
    return 1;
}

// Does nothing without a hero. The trace is optional: a null lpTrace logs nothing. When Defeat
// returns 1 the stage counts as cleared and state 4 follows; any other result leaves the state
// alone.
void cPlayScene::HeroDies(const char* lpTrace) {
    cChara* lpHero = Hero();
    if (!lpHero) return;
    if (lpTrace) EcLog("%s", lpTrace);
    RequestSound(8);
    if (lpHero->Defeat() == 1) {
        OnStageClear();
        m_nSubState = 0;
        m_nState = 4;
    }
}

// Runs one of the frame's steps and returns 0 when the frame must stop. The order of the sections
// decides what each object sees: the camera first, then block characters, hero, other characters,
// shots, and last hits and items.
int cPlayScene::RunLogicStep(int nStep) {
    const cKeptBlockCharas keptBlocks(m_BlockCharas);
    // a.
    m_nStep = nStep;
    UpdateAppearance();
    cHero* lpHero = m_vPlayer.empty() ? nullptr : &m_vPlayer[0];
    // Asked anew before each section, since the hero can start dying within a step. Shots go on
    // moving after that; the characters, the items and the hit tests do not.
    const auto heroAlive = [lpHero] { return lpHero && !lpHero->m_bDying; };
    // b. Lifetimes.
    if (heroAlive()) {
        // Lives are counted in steps, and stand still while the hero is dying. INT_MAX means no
        // limit. A life of 2 lasts two steps and ends in the third, when the count falls below 0.
        // The items below follow the same rule.
        cListWalk<cStageChara> walk(g_CharaList);
        while (cStageChara* c = walk.Next())
            if (!c->m_bDying && c->m_nLife != INT_MAX && --c->m_nLife < 0) EraseCharacter(*c);
        for (auto it = g_ItemList.begin(); it != g_ItemList.end();) {
            if (it->m_nLife != INT_MAX && --it->m_nLife < 0)
                it = g_ItemList.erase(it);
            else
                ++it;
        }
    }
    // c.
    for (cStageChara& c : g_CharaList) {
        // Done for every character before any of them moves: the side contacts start empty, and
        // the saved position is the one at the start of this step, to which StepHero returns a
        // crushed hero.
        c.TickHitCooldown();
        c.ClearLRUD();
        c.SavePrevPosition();
    }
    if (lpHero) {
        lpHero->TickHitCooldown();
        lpHero->ClearLRUD();
        lpHero->SavePrevPosition();
        lpHero->RememberFacing();
        lpHero->LatchState();
    }
    m_ScrollX.Step();
    m_ScrollY.Step();
    // d - f.
    if (heroAlive()) {
        // Block characters move first, so the hero collides with them where they stand in this
        // step; the other characters then meet both at their new places.
        if (!StepBlockCharas()) return 0;
        if (!StepHero(*lpHero)) return 0;
        if (!StepOtherCharas()) return 0;
    }
    // g, h.
    StepShots(nStep);
    // Once per frame is enough for leaving the screen, so it is tied to the first step.
    if (nStep == 1 && heroAlive()) RemoveOffscreenObjects();
    // i.
    if (heroAlive()) {
        // The three calls share their result codes: 0 goes on, 1 clears the stage, 2 kills the
        // hero. A nonzero code skips the calls after it. Picking up also asks for a living hero,
        // since the hits can leave it dying while returning 0.
        int r = ApplyBlockItem(*lpHero);
        if (r == 0) r = ResolveHits();
        if (r == 0 && !lpHero->m_bDying) r = PickUpItems(*lpHero);
        if (r == 1) {
            OnStageClear();
            m_nSubState = 0;
            m_nState = 4;
            return 0;
        }
        if (r == 2) {
            HeroDies(nullptr);
            return 0;
        }
    }
    return 1;
}

// Returns 1 when OnDefeat gave a nonzero result, which makes the callers stop the step. With
// result 1 the character goes at once; otherwise it stays in the list, and Draw erases it when its
// death display has ended.
int cPlayScene::DefeatChara(cStageChara& chara, int bSound) {
    if (bSound) RequestSound(9);
    const int r = OnDefeat(chara);
    if (r == 1) EraseCharacter(chara);
    return r != 0;
}

namespace {
enum { kGoOn = 0, kKilled = 1, kLeaves = 2 };
}  // namespace

// The moves and block collisions of a character, stopping at the first that kills it
// or takes it out of the stage.
static int MoveAndCollide(cPlayScene& scene, cStageChara& c) {
    if (c.StepX() == 4) return kLeaves;
    if (scene.CollideBlocksX(c) == 2) return kKilled;
    // Gravity is added after the horizontal collisions and before StepY, so it counts in this
    // step's vertical move.
    c.ApplyGravity();
    const int ry = c.StepY();
    if (ry == 7) return kKilled;
    if (ry == 8) return kLeaves;
    if (scene.CollideBlocksY(c) == 2) return kKilled;
    return kGoOn;
}

// Unlike DefeatChara, this plays the sound only for a character that stays to be seen. With
// m_bShowDefeat off it is erased without sound or display.
int cPlayScene::EndedByFlows(cStageChara& c) {
    const int r = OnDefeat(c);
    if (!g_SystemData.m_bShowDefeat || r == 1)
        EraseCharacter(c);
    else
        RequestSound(9);
    return r != 0;
}

// A character that leaves the stage is erased without OnDefeat, so leaving is no defeat and does
// not stop the step. The impacts fade only for one that is still there.
int cPlayScene::SettleMove(cStageChara& c, int nOutcome) {
    if (nOutcome == kKilled) return DefeatChara(c, 1);
    if (nOutcome == kLeaves) {
        EraseCharacter(c);
    } else {
        c.DecayImpactX();
        c.DecayImpactY();
    }
    return 0;
}

// The flows of a character may run a display loop, whose drawing erases the characters
// whose death display has ended, and the HP check erases characters: each walk over
// the characters steps past those it has not reached yet, and leaves one that went
// while it stood on it.
int cPlayScene::StepBlockCharas() {
    cListWalk<cStageChara> walk(g_CharaList);
    while (cStageChara* lpChara = walk.Next()) {
        cStageChara& c = *lpChara;
        if (!c.m_Def.m_bBlockChara || c.m_bDying || !c.m_bActive || !c.m_bTakesPart) continue;
        c.FireTrigger(0);
        const int bEnded = c.RunFlows(0);
        // Asked before c is touched again, because the flows may have erased it. The result of
        // RunFlows is kept in bEnded for that reason. The same question follows CheckHeroHp.
        if (walk.CurrentErased()) continue;
        if (bEnded) {
            if (EndedByFlows(c)) return 0;
            continue;
        }
        if (m_bCheckStatus && CheckHeroHp()) return 0;
        if (walk.CurrentErased()) continue;
        const int nOutcome = MoveAndCollide(*this, c);
        if (SettleMove(c, nOutcome)) return 0;
    }
    return 1;
}

// Returns 1 when the hero came through the step. The flows and end requests come first, then the
// speeds are changed by floor and carrier, then the hero moves and collides, X before Y.
int cPlayScene::StepHero(cHero& hero) {
    hero.FireTrigger(0);
    if (hero.RunFlows(0)) {
        HeroDies(nullptr);
        return 0;
    }
    // Read after the hero's flows, so a request made by them takes effect before the hero moves: 1
    // clears the stage, 2 kills the hero.
    if (m_nEndRequest == 1) {
        OnStageClear();
        m_nSubState = 0;
        m_nState = 4;
        return 0;
    }
    if (m_nEndRequest == 2) {
        HeroDies(nullptr);
        return 0;
    }
    if (m_bCheckStatus && CheckHeroHp()) return 0;
    ApplyFootBlock(hero);
    if (hero.m_bRiding) FollowCarrier(hero);
    hero.StepX();
    ClampToScreenX(hero);
    if (CollideBlocksX(hero) == 2) return HeroDies("Dead 1"), 0;
    // Clamped a second time, as the block collision may have moved the hero out of the screen
    // again. The vertical move does the same, and there the clamp itself can kill.
    ClampToScreenX(hero);
    hero.ApplyGravity();
    if (hero.StepY() == 7) return HeroDies("Dead 2"), 0;
    if (ClampToScreenY(hero) == 2) return HeroDies("Dead 3"), 0;
    if (CollideBlocksY(hero) == 2) return HeroDies("Dead 4"), 0;
    if (ClampToScreenY(hero) == 2) return HeroDies("Dead 5"), 0;
    const int32_t* f = hero.LRUD;
    // Contact on two opposite sides: 1,1,0,0 is crushed, 1,0,1,0 is only a corner. A hero for whom
    // BlockOverlap holds is exempt. f points at the live flags, so the second call sees the
    // contacts added by the carriers and rechecks.
    const auto crushed = [&] { return ((f[0] && f[1]) || (f[2] && f[3])) && !BlockOverlap(hero); };
    const auto traceCrush = [&](const char* lpTrace) {
        EcLog("Player[P1].LRUD = %d,%d,%d,%d", f[0], f[1], f[2], f[3]);
        // The flags are logged first, then the hero goes back to where the step began, and the
        // death is shown there.
        hero.RestorePrevPosition();
        HeroDies(lpTrace);
        return 0;
    };
    if (crushed()) return traceCrush("Dead SP");
    const auto mayDie = [&] { return !hero.m_bDying && !BlockOverlap(hero); };
    // The collision runs in any case; mayDie only filters its result. It keeps a hero who is
    // already dying from dying twice.
    if (CollideCarriers(hero) == 2 && mayDie()) return HeroDies("Dead 6"), 0;
    if ((f[0] || f[1]) && RecheckBlocksX(hero) == 2 && mayDie()) return HeroDies("Dead 7"), 0;
    if ((f[2] || f[3]) && CheckLanding(hero) == 2 && mayDie()) return HeroDies("Dead 8"), 0;
    if (crushed()) return traceCrush("Dead 9");
    hero.DecayImpactX();
    hero.DecayImpactY();
    return 1;
}

// Like StepBlockCharas, with carriers and the squeeze test added. A character marked m_bVanish is
// erased without OnDefeat.
int cPlayScene::StepOtherCharas() {
    cListWalk<cStageChara> walk(g_CharaList);
    while (cStageChara* lpChara = walk.Next()) {
        cStageChara& c = *lpChara;
        if (c.m_Def.m_bBlockChara || c.m_bDying || !c.m_bActive || !c.m_bTakesPart) continue;
        c.FireTrigger(0);
        const int bEnded = c.RunFlows(0);
        if (walk.CurrentErased()) continue;
        if (bEnded) {
            if (c.m_bVanish) {
                EraseCharacter(c);
                continue;
            }
            if (EndedByFlows(c)) return 0;
            continue;
        }
        if (m_bCheckStatus && CheckHeroHp()) return 0;
        if (walk.CurrentErased()) continue;
        if (c.m_bRiding) FollowCarrier(c);
        int nOutcome = MoveAndCollide(*this, c);
        if (nOutcome == kGoOn && CollideCarriers(c) == 2) nOutcome = kKilled;
        if (nOutcome == kGoOn) {
            RecheckBlocksX(c);
            CheckLanding(c);
            const int32_t* f = c.LRUD;
            // Here the flags decide, not the results of the two rechecks, and there is no
            // exemption for overlap as the hero has.
            if ((f[2] && f[3]) || (f[0] && f[1])) nOutcome = kKilled;
        }
        if (SettleMove(c, nOutcome)) return 0;
    }
    return 1;
}

// Moves the shots, vertical before horizontal, and removes those that are done. Leaving the view
// is tested in the first step of a frame, hitting a block in each step.
void cPlayScene::StepShots(int nStep) {
    for (auto it = m_lShot.begin(); it != m_lShot.end();) {
        cShot& shot = *it;
        bool bRemove = shot.Update() != 0;
        if (!bRemove) {
            shot.ApplyGravity();
            shot.MoveY();
            shot.MoveX();
            bRemove = (nStep == 1 && ShotLeftView(shot)) || shot.HitsBlock();
        }
        if (!bRemove) {
            ++it;
            continue;
        }
        // The group it was filed under: its side, or group 0 for a side beyond the lists.
        const int32_t nGroup = static_cast<int32_t>(shot.m_Shot.m_bySide);
        // The group holds pointers into m_lShot, so the entry must go before the shot is erased,
        // or it would point at a destroyed shot.
        std::erase(m_vShotGroup[nGroup >= 0 && nGroup < kCharaGroups ? nGroup : 0], &shot);
        it = m_lShot.erase(it);
    }
}

void cPlayScene::RemoveOffscreenObjects() {
    cListWalk<cStageChara> walk(g_CharaList);
    while (cStageChara* lpChara = walk.Next()) {
        cStageChara& c = *lpChara;
        if (c.m_bDying || !c.m_bActive) continue;
        const int bBlock = c.m_Def.m_bBlockChara ? 1 : 0;
        const int bSwitch = bBlock ? m_bRemoveOffscreenBlockChara : m_bRemoveOffscreenChara;
        // The margins lie at 0 for ordinary characters, 1 for block characters and 2 for items.
        if (bSwitch && c.IsOffScreenBy(g_Stage.m_OffScreen[bBlock])) EraseCharacter(c);
    }
    if (!m_bRemoveOffscreenItem) return;
    for (auto it = g_ItemList.begin(); it != g_ItemList.end();) {
        if (it->IsOffScreenBy(g_Stage.m_OffScreen[2]))
            it = g_ItemList.erase(it);
        else
            ++it;
    }
}

// Works in two halves: while no timer runs, the block under the hero may start an effect; while
// one runs, the effect changes the speed each step. A timer of n steps lasts one frame, after
// which the block is read again.
int cPlayScene::ApplyFootBlock(cHero& hero) {
    if (hero.m_bFloat) return 0;
    const int n = g_Stage.m_nStepsPerFrame;
    if (hero.m_lpFootBlock && hero.m_nFootTimer == 0 &&
        CellAttribute(hero.m_nFootCell, hero.m_nPassValue) == 1) {
        const cBlockDef& block = *hero.m_lpFootBlock;
        switch (block.m_byFootEffect) {
            case 1:
                RequestSound(10);
                // The height is read as a signed byte: 200 would become -56.
                hero.m_dSpeedY = hero.JumpSpeedForHeight(static_cast<signed char>(block.m_nFootValue));
                hero.m_bJumping = hero.m_bJumpLift = 1;
                hero.m_nJumpHold = 0;
                hero.m_nRiseFrames = hero.JumpRiseSteps(hero.m_dSpeedY);
                break;
            case 2:
                hero.m_bNoJumpBlock = 1;
                break;
            case 3:
                hero.m_nFootKind = 3;
                // A percentage, applied in each step: 80 multiplies the speed by 0.8.
                hero.m_dFootValue = block.m_nFootValue * 0.01;
                hero.m_nFootTimer = n;
                break;
            case 4:
            case 5:
                hero.m_nFootKind = block.m_byFootEffect;
                // Tenths per frame, shared among the steps: 20 with 4 steps is 0.5 a step, 2.0
                // over the frame.
                hero.m_dFootValue = block.m_nFootValue * 0.1 / n;
                hero.m_nFootTimer = n;
                break;
            default:
                break;
        }
        // Any other floor block lifts the jump ban. With no block read in this step, it stays as
        // it was.
        if (block.m_byFootEffect != 2) hero.m_bNoJumpBlock = 0;
    }
    if (hero.m_nFootTimer > 0) {
        if (hero.m_nFootKind == 3) {
            hero.m_dSpeedX *= hero.m_dFootValue;
        } else if (hero.m_nFootKind == 4) {
            hero.m_dSpeedX -= hero.m_dFootValue;
            // Acceleration against the push is cancelled, acceleration along with it is kept.
            if (hero.m_dAccelX > 0) hero.m_dAccelX = 0;
        } else if (hero.m_nFootKind == 5) {
            hero.m_dSpeedX += hero.m_dFootValue;
            if (hero.m_dAccelX < 0) hero.m_dAccelX = 0;
        }
        if (--hero.m_nFootTimer == 0 && hero.m_dSpeedY >= 0) hero.m_dSpeedY += 1.0;
    }
    return 0;
}

// Gives the effect of an item laid into the floor block. A temporary item carries the effect and
// never enters g_ItemList. Nonzero results go back to RunLogicStep before the wait is set.
int cPlayScene::ApplyBlockItem(cHero& hero) {
    if (hero.m_bFloat) return 0;
    int bApplied = 0;
    if (hero.m_lpFootBlock && hero.m_nItemWait == 0 &&
        CellAttribute(hero.m_nFootCell, hero.m_nPassValue) == 1 && hero.m_lpFootBlock->m_byItemKind != 0) {
        const cBlockDef& block = *hero.m_lpFootBlock;
        if (cItemDef* lpDef = GetPaletteItemDef(static_cast<char>(block.m_byItemKind), block.m_nItemIndex)) {
            cItemObject item;
            item.InitFromPlacement(0, lpDef, 1);
            const int r = ApplyItemEffect(item, hero);
            if (r != 0) return r;
            // 60 frames whatever the steps: with 4 steps per frame, 240.
            hero.m_nItemWait = g_Stage.m_nStepsPerFrame * 60;
            bApplied = 1;
        }
    }
    if (hero.m_nItemWait > 0) {
        if (hero.m_bAirborne) {
            hero.m_nItemWait = 0;
        } else {
            --hero.m_nItemWait;
            // A step that found no floor cell (a standing hero hovers a dot above it
            // every other step) is no move onto another cell.
            const bool bOtherCell = hero.m_nFootCell != 0 && hero.m_nFootCell != hero.m_nPrevFootCell;
            // bApplied guards the step in which the hero arrives: the foot cell has just changed,
            // and without it the new wait would be dropped at once.
            if (!bApplied && bOtherCell) {
                hero.m_nItemWait = 0;
                if (hero.m_dSpeedY >= 0) hero.m_dSpeedY += 1.0;
            }
        }
    }
    return 0;
}
