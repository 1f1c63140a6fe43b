// objects/stage_commands.cpp
// The stage and flow-control command bodies.
#include "objects/stage_commands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/command_def.h"
#include "content/palette.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/expression.h"
#include "objects/flow.h"
#include "objects/hero.h"
#include "objects/object_search.h"
#include "objects/play_services.h"
#include "objects/shot.h"
#include "records/project_switches.h"
#include "shell/checked_access.h"
#include "shell/message_boxes.h"
#include "shell/path_util.h"

namespace {

// Carries out commands that end the stage, warp, choose targets, switch states, remove objects,
// run items and pass on parameters. The bodies read their settings by position from the command's
// parameter list, and the warp from its move record. Results go into the shared play scene, the
// stage data or the character concerned. Ending the stage returns 1 and the other bodies return 0.
// Target links and vanishing go through helpers here, which keep both ends of a link in step and
// ask the scene for a status check.
const double kInvSqrt2 = 1.0 / std::sqrt(2.0);

int32_t Param(const cCommandDef* lpCmd, int n) {
    return CheckedAt(lpCmd->m_vParam, n);
}

// Null both without a hero and when the hero object is of another class, so callers test the
// result before using it.
cHero* PlayerHero() {
    return dynamic_cast<cHero*>(g_lpPlayScene->Hero());
}

// Moves the character d dots along the direction code, confining after each change.
void WarpAlong(cChara& c, int nCode, double d) {
    // A diagonal covers d dots in total, not on each axis: 32 dots become about 22.6 across and
    // 22.6 down. Negative y is up, and a code outside the list leaves the character where it is.
    const double k = d * kInvSqrt2;
    double dx = 0, dy = 0;
    switch (nCode) {
        case 2:
            dx = -d;
            break;
        case 3:
            dx = d;
            break;
        case 6:
            dy = -d;
            break;
        case 7:
            dy = d;
            break;
        case 8:
            dx = -k, dy = -k;
            break;
        case 9:
            dx = -k, dy = k;
            break;
        case 10:
            dx = k, dy = -k;
            break;
        case 11:
            dx = k, dy = k;
            break;
        default:
            return;
    }
    if (dx != 0) {
        c.m_dX += dx;
        c.ConfineX();
    }
    if (dy != 0) {
        c.m_dY += dy;
        c.ConfineY();
    }
}

// Keeps the two-way link whole: a character stands in m_vTargetedBy of exactly the one it targets.
// The old entry goes first, so choosing the same target again does not list it twice. A null
// candidate just clears the target.
void ChangeTarget(cChara& c, cChara* lpCandidate) {
    if (c.m_lpTarget) {
        std::vector<cChara*>& by = c.m_lpTarget->m_vTargetedBy;
        by.erase(std::remove(by.begin(), by.end(), &c), by.end());
    }
    c.m_lpTarget = nullptr;
    if (lpCandidate) {
        c.m_lpTarget = lpCandidate;
        lpCandidate->m_vTargetedBy.push_back(&c);
    }
}

// A character made to vanish: computer characters leave, the hero dies.
void MakeVanish(cChara& c) {
    if (c.m_nSide == 1) c.m_bVanish = 1;
    if (c.m_nSide == 0) c.m_nHp = 0;
    // A stage character's own flow run already reports its vanishing or lost HP through its
    // result, so the scene's check is requested when the one affected is not the current actor.
    if (g_lpPlayScene->m_lpActor != &c) g_lpPlayScene->m_bCheckStatus = 1;
}

// The item lists being run by the get-item command, so that one that gets itself
// does not recurse without end.
std::vector<const cItemDef*>& ItemsRunning() {
    // Shared by nested calls and used as a stack: CmdGetItem pushes an item before its commands
    // run and pops it afterwards. Items are told apart by address.
    static std::vector<const cItemDef*> s_vRunning;
    return s_vRunning;
}

}  // namespace

// Stores where play goes next, through the scene and the pointers of the progress words. The map
// position and the start position are optional parts, each with its own switch among the
// parameters.
int CmdStageClear(cChara*, cCommandDef* lpCmd, int) {
    cPlayServices& scene = *g_lpPlayScene;
    const cProgressWords w = ProgressWords();
    scene.m_strNextStage.clear();
    // "Next stage" is the course's next part; a file named by path keeps the part's number.
    switch (Param(lpCmd, 0)) {
        case 0:
            scene.m_nNextStageKind = *w.lpStagePart + 1;
            break;
        case 1:
            scene.m_nNextStageKind = Param(lpCmd, 1);
            break;
        case 2:
            scene.m_nNextStageKind = *w.lpStagePart;
            if (!lpCmd->m_strText.empty()) {
                // This edits the text held in the command itself, so the changed name is still
                // there the next time it runs.
                PathStripExtStr(lpCmd->m_strText);
                lpCmd->m_strText += ".";
                scene.m_strNextStage = lpCmd->m_strText;
            } else {
                // With an empty name m_strNextStage stays cleared and the part number set above
                // stands. After the message the rest of the command still runs.
                ErrorBoxF(
                    "\x83\x58\x83\x65\x81\x5b\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8b %s "
                    "\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xb7\x81\x42\n\x83\x58\x83\x65\x81\x5b\x83\x57"
                    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc6\x82\xb5\x82\xc4\x94\x46\x8e\xaf\x82\xc5\x82"
                    "\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42",
                    "");
            }
            break;
        case 3:
            scene.m_nNextStageKind = 0;
            break;
        default:
            break;
    }
    // The map place is capped at the last column and row: 25 on a map 20 wide becomes 19.
    if (Param(lpCmd, 2) != 0) {
        *w.lpMapX = std::min(Param(lpCmd, 3), w.nMapWidth - 1);
        *w.lpMapY = std::min(Param(lpCmd, 4), w.nMapHeight - 1);
        *w.lpMapStep = 0;
    }
    // Zero also withdraws an override left by an earlier command, so the start position stored
    // before is no longer in force.
    if (Param(lpCmd, 5) == 0) {
        *w.lpStartOverride = 0;
    } else {
        *w.lpStartOverride = 1;
        *w.lpStartCol = Param(lpCmd, 6);
        *w.lpStartRow = Param(lpCmd, 7);
        int32_t nDir = Param(lpCmd, 8);
        // Direction 2 keeps the hero's present facing, read now while the hero still exists;
        // without a hero it becomes 0.
        if (nDir == 2) nDir = scene.Hero() ? scene.Hero()->m_nDir : 0;
        *w.lpStartDir = nDir;
    }
    return 1;
}

int CmdGameWait(cChara*, cCommandDef* lpCmd, int) {
    // The parameter is multiplied by six for the scene, so 5 asks for a wait of 30.
    g_lpPlayScene->RunGameWait(Param(lpCmd, 0) * 6);
    return 0;
}

// Moves the character first and tests the new place afterwards, taking the move back if it does
// not fit. Without a move record nothing happens.
int CmdWarp(cChara* lpChara, cCommandDef* lpCmd, int) {
    if (!lpCmd->m_spMove) return 0;
    cChara& c = *lpChara;
    const cEdMove& move = *lpCmd->m_spMove;
    // Distances count in half blocks of 16 dots and grow with the clone value: distance 3,
    // increment 1 and clone value 2 give 5 * 16 = 80 dots.
    const double d = (move.m_nDistance + move.m_nDistanceInc * c.m_nCloneValue) * 16.0;
    const double saved[4] = {c.m_dX, c.m_dY, c.m_dRight, c.m_dBottom};
    // Released before the outcome is known, so a warp that fails or finds no target still ends an
    // earlier pin.
    c.m_bPinX = c.m_bPinY = 0;
    const bool bByFloat = WarpDiagonalByFloatSwitch() != 0;
    switch (move.m_bySpec) {
        case 0:
            WarpAlong(c, c.ResolveMoveDirection(move.m_byDirection, 1, bByFloat ? c.m_bFloat : 1), d);
            break;
        case 1: {
            const cChara* t = c.m_lpTarget;
            if (!t) return 0;
            // Resolved before the position changes, so the direction is the one seen from the old
            // place and not from on top of the target.
            const int nCode = c.ResolveMoveDirection(move.m_byDirection, 1, bByFloat ? t->m_bFloat : 1);
            // Takes off the target's cell offset and adds half its size, then does the reverse
            // with the character's own. Target x 106, offset 6 and width 20 give 110; own offset 4
            // and width 24 then give 102. Two characters of equal offset and size land on the same
            // spot.
            c.m_dX = (t->m_dX - t->m_nCellOffX + (t->m_nWidth >> 1)) + c.m_nCellOffX - (c.m_nWidth >> 1);
            c.m_dY = (t->m_dY - t->m_nCellOffY + (t->m_nHeight >> 1)) + c.m_nCellOffY - (c.m_nHeight >> 1);
            c.ConfineX();
            c.ConfineY();
            WarpAlong(c, nCode, d);
            break;
        }
        case 2: {
            const bool bRight = c.m_nDir == 1;
            // Mirroring flips the whole offset when m_nDir is 1: column 2 and dot 5 make 69, or
            // -69 mirrored.
            const int32_t tx =
                (move.m_nTargetCol * 32 + move.m_nTargetDotX) * (bRight && move.m_bMirrorX ? -1 : 1);
            const int32_t ty =
                (move.m_nTargetRow * 32 + move.m_nTargetDotY) * (bRight && move.m_bMirrorY ? -1 : 1);
            switch (move.m_byCoordKind) {
                case 0:
                    c.m_dX += tx;
                    c.ConfineX();
                    c.m_dY += ty;
                    c.ConfineY();
                    break;
                case 1:
                    // A fixed cell of the stage takes the plain column, row and dots rather than
                    // tx and ty, so the mirror settings have no effect here.
                    c.PlaceAtColumn(move.m_nTargetCol);
                    c.PlaceAtRow(move.m_nTargetRow);
                    c.m_dX += move.m_nTargetDotX;
                    c.ConfineX();
                    c.m_dY += move.m_nTargetDotY;
                    c.ConfineY();
                    break;
                case 2:
                    // Counted from the view's scroll position, so the same values land elsewhere
                    // in the stage once the view has moved.
                    c.m_dX = c.m_nCellOffX + g_lpPlayScene->m_ScrollX.m_dPos + tx;
                    c.ConfineX();
                    c.m_dY = c.m_nCellOffY + g_lpPlayScene->m_ScrollY.m_dPos + ty;
                    c.ConfineY();
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    c.UpdateScreenRect();
    // One test covers all the ways of moving. On failure the saved place and edges go back and the
    // screen rectangle is computed again, since it already shows the rejected place. Speed is left
    // alone.
    if (!c.IsInsideStage(0) || g_lpPlayScene->IsBlockedAt(c)) {
        c.m_dX = saved[0];
        c.m_dY = saved[1];
        c.m_dRight = saved[2];
        c.m_dBottom = saved[3];
        c.ConfineY();
        c.ConfineX();
        c.UpdateScreenRect();
        return 0;
    }
    // Drops the speed of a fall or jump so that it does not carry on from the new place. A
    // floating character keeps its speed.
    if (!c.m_bFloat) c.m_dSpeedY = 0;
    // Only a warp to a place in the view pins the character. The pin takes the screen rectangle,
    // which is why that had to be refreshed after the move.
    if (move.m_bySpec == 2 && move.m_byCoordKind == 2) {
        c.m_nPinX = c.m_rcScreen[0];
        c.m_nPinY = c.m_rcScreen[1];
        c.m_bPinX = c.m_bPinY = 1;
    }
    return 0;
}

// Parameter 0 picks where the candidate comes from and parameter 14 what an empty search does. The
// filter applies to the two searches; the hero and the character itself are taken without it.
int CmdSetTarget(cChara* lpChara, cCommandDef* lpCmd, int) {
    cPlayServices& scene = *g_lpPlayScene;
    cChara& c = *lpChara;
    OBJECTFILTER filter;
    filter.bExcludeId = Param(lpCmd, 4);
    filter.nExcludeId = c.m_nId;
    filter.bExcludeInvincible1 = Param(lpCmd, 5);
    filter.bExcludeInvincible2 = Param(lpCmd, 6);
    filter.bExcludeBlockChara = Param(lpCmd, 7);
    filter.bById = Param(lpCmd, 8);
    filter.nCharaId = Param(lpCmd, 9);
    filter.bByVar = Param(lpCmd, 10);
    filter.nVar = Param(lpCmd, 11);
    filter.nValue = Param(lpCmd, 12);
    filter.nOp = Param(lpCmd, 13);
    const bool bAllGroups = Param(lpCmd, 2) != 0;
    const double x = c.CentreX(), y = c.CentreY();
    cChara* lpCandidate = nullptr;
    switch (Param(lpCmd, 0)) {
        case 0:
            lpCandidate = scene.Hero();
            break;
        case 1:
            lpCandidate = &c;
            break;
        case 2: {
            const int nMode = Param(lpCmd, 3);
            if (!bAllGroups) {
                lpCandidate =
                    FindNearestObject(x, y, CheckedAt(scene.m_vCharaGroup, Param(lpCmd, 1)), nMode, filter);
                break;
            }
            // Each group offers its nearest, and these are compared by horizontal plus vertical
            // distance: one 30 across and 40 down counts 70 and loses to one 60 straight across.
            // On a tie the earlier group wins.
            double dBest = 0;
            for (std::list<cChara*>& group : scene.m_vCharaGroup) {
                cChara* lpFound = FindNearestObject(x, y, group, nMode, filter);
                if (!lpFound) continue;
                const double d = std::fabs(lpFound->CentreX() - x) + std::fabs(lpFound->CentreY() - y);
                if (!lpCandidate || d < dBest) {
                    lpCandidate = lpFound;
                    dBest = d;
                }
            }
            break;
        }
        case 3:
            if (!bAllGroups) {
                lpCandidate = FindFirstObject(CheckedAt(scene.m_vCharaGroup, Param(lpCmd, 1)), filter);
                break;
            }
            // Stops at the first group with a match, so the order of the groups decides and not
            // the distance.
            for (std::list<cChara*>& group : scene.m_vCharaGroup)
                if ((lpCandidate = FindFirstObject(group, filter)) != nullptr) break;
            break;
        default:
            break;
    }
    // After an empty search, 0 clears the present target while 1 keeps it.
    switch (Param(lpCmd, 14)) {
        case 0:
            ChangeTarget(c, lpCandidate);
            break;
        case 1:
            if (lpCandidate) ChangeTarget(c, lpCandidate);
            break;
        default:
            break;
    }
    return 0;
}

int CmdStatusOperation2(cChara* lpChara, cCommandDef* lpCmd, int) {
    cPlayServices& scene = *g_lpPlayScene;
    const int32_t nSwitch = Param(lpCmd, 1);
    const int32_t v = Param(lpCmd, 2);
    const int32_t nWhose = Param(lpCmd, 0);
    // For the stage itself only switches 0 and 1 do anything. The value is written to the stage
    // data and handed to the running scroll together, so that the two agree.
    if (nWhose == 2) {
        if (nSwitch == 0) {
            g_Stage.m_bAutoScrollX = v;
            scene.m_ScrollX.SetAutoScroll(v, g_Stage.m_nAutoScrollSpeedX);
        } else if (nSwitch == 1) {
            g_Stage.m_bAutoScrollY = v;
            scene.m_ScrollY.SetAutoScroll(v, g_Stage.m_nAutoScrollSpeedY);
        }
        return 0;
    }
    // The target may be null, and any other choice gives null too; the command then does nothing.
    cChara* lpWho = nWhose == 0 ? lpChara : nWhose == 1 ? lpChara->m_lpTarget : nullptr;
    if (!lpWho) return 0;
    cChara& c = *lpWho;
    switch (nSwitch) {
        case 0:
            MakeVanish(c);
            break;
        case 1:
            c.m_Def.m_bTransparent = static_cast<uint8_t>(v);
            break;
        case 2:
            c.m_Def.m_bFacingFixed = static_cast<uint8_t>(v);
            break;
        case 3:
            if (c.m_nSide == 0)
                if (cHero* lpHero = PlayerHero()) lpHero->SetSizeMode(v, 1);
            break;
        case 4:
            c.m_Def.m_byInvincible = static_cast<uint8_t>(v);
            break;
        case 5:
            // SetScale takes the new scale and the old one, so the definition must still hold the
            // old value here and is overwritten afterwards.
            c.SetScale(v, c.m_Def.m_chScale);
            c.m_Def.m_chScale = static_cast<int8_t>(v);
            // The hero's hit box views are rebuilt last, once the new scale is in place.
            if (c.m_nSide == 0)
                if (cHero* lpHero = PlayerHero()) lpHero->BuildHitBoxViews();
            break;
        case 6:
            // The setting lives both in the definition and in the character's own flag, and the
            // two are changed together.
            c.m_Def.m_bScrollSync = static_cast<uint8_t>(v);
            c.m_bFollowScroll = static_cast<uint8_t>(v);
            break;
        default:
            break;
    }
    return 0;
}

// Objects that are not active are passed over, and without the whole-stage setting so are those
// off the screen. Characters are only marked here and stay in their group, so that loop can walk
// the list plainly.
int CmdVanish(cChara*, cCommandDef* lpCmd, int) {
    cPlayServices& scene = *g_lpPlayScene;
    const int32_t g = Param(lpCmd, 1);
    const bool bWhole = Param(lpCmd, 2) != 0;
    if (Param(lpCmd, 0) == 0) {
        for (cChara* c : CheckedAt(scene.m_vCharaGroup, g))
            if (c->m_bActive && (bWhole || c->m_bOnScreen)) MakeVanish(*c);
        return 0;
    }
    std::list<cShot*>& group = CheckedAt(scene.m_vShotGroup, g);
    std::list<cShot>& shots = scene.ShotList();
    for (auto it = group.begin(); it != group.end();) {
        cShot* s = *it;
        if (!s->m_bActive || (!bWhole && !s->m_bOnScreen)) {
            ++it;
            continue;
        }
        // The group's pointer goes before the shot it points to is destroyed, and erase supplies
        // the next position. The shot is found by address, so an equal-looking one is not removed
        // with it.
        it = group.erase(it);
        shots.remove_if([s](const cShot& o) { return &o == s; });
    }
    return 0;
}

// The item's commands run on the hero, whoever issued this command. Palette 0 is the common one
// and 1 the stage's; other numbers do nothing.
int CmdGetItem(cChara*, cCommandDef* lpCmd, int) {
    const int32_t nPalette = Param(lpCmd, 0);
    if (nPalette != 0 && nPalette != 1) return 0;
    cPalette& palette = nPalette == 0 ? g_CommonPalette : StagePalette();
    cItemDef& item = CheckedAt(palette.m_vItem, Param(lpCmd, 1));
    cHero* lpHero = PlayerHero();
    if (!lpHero) return 0;
    std::vector<const cItemDef*>& running = ItemsRunning();
    // If item A gets B and B gets A, the second A is found in the list and skipped, which ends the
    // chain.
    if (std::find(running.begin(), running.end(), &item) != running.end()) return 0;
    running.push_back(&item);
    // The outcome of the item's commands reaches the scene through m_nEndRequest, since this
    // command returns 0 either way.
    g_lpPlayScene->m_nEndRequest = lpHero->RunCommands(item.m_vCommand);
    running.pop_back();
    return 0;
}

int CmdExecuteCode(cChara* lpChara, cCommandDef* lpCmd, int) {
    // The value of the expression is dropped, so the command matters only for what evaluating it
    // changes.
    EvaluateExpression(lpCmd->m_strText, lpChara);
    return 0;
}

// Nothing is applied here: the parameters are added to a list of changes, on the running flow for
// an ordinary command and on the hero for a system command. Without that flow or hero they are
// dropped.
int CmdArrange(cChara*, cCommandDef* lpCmd, int) {
    if (!lpCmd->m_bSystemCommand) {
        if (cFlow* lpFlow = g_lpPlayScene->m_lpFlow) lpFlow->m_lstParamChange.push_back(lpCmd->m_vParam);
        return 0;
    }
    if (cHero* lpHero = PlayerHero()) lpHero->m_lParamChange.push_back(lpCmd->m_vParam);
    return 0;
}
