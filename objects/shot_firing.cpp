// objects/shot_firing.cpp
// The volleys of a shot command, the summons, the aim at the owner's target and the
// creation of each object of a formation.
#include "objects/shot_firing.h"

#include <algorithm>
#include <cmath>

#include "content/command_def.h"
#include "content/ed_shot.h"
#include "content/palette.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/command_dispatch.h"
#include "objects/flow.h"
#include "objects/formations.h"
#include "objects/play_services.h"
#include "platform/numeric.h"
#include "shell/checked_access.h"

namespace {

// Turns a command into one or more formation runs and each placed object into a shot, block,
// character or item. FireShots and the summon functions fill a cShotSpawn and pass it through
// RunFormation to the formation's handler; SpawnFormationObject creates one object from such a
// record, choosing its type by the command's kind. Summons pass a null shot list, while shots need
// a real one. AimAngle gives the angle toward the owner's target and may also rewrite the record's
// speed.
constexpr double kRadToDeg = 57.29577951308232;

// The volley's angle: the mirrored angle for an owner facing right, plus the spread.
int32_t VolleyAngle(const cEdShot& shot, const cChara& owner, int32_t nAngle) {
    // An angle of 30 becomes 330 for an owner facing right. RandRange is called only when there is
    // a spread, so other commands draw no random number.
    if (shot.m_bMirrorAngle && owner.m_nDir == 1) nAngle = 360 - nAngle;
    if (shot.m_nSpread != 0) nAngle += RandRange(-shot.m_nSpread, shot.m_nSpread);
    return nAngle;
}

// A direction code the formations know (0..12 before the facing is applied).
bool KnownDirection(int32_t nDirection) {
    return nDirection >= 0 && nDirection <= 12;
}

// The checks before a summon and the lookup at creation both go through here, so an index is
// tested against the same palette it is later read from.
const cPalette& SummonPalette(const cEdShot& shot) {
    return shot.m_bySummonPalette == 1 ? StagePalette() : g_CommonPalette;
}

template <class T>
bool InPalette(const std::vector<T>& list, int32_t nIndex) {
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
    return static_cast<uint32_t>(nIndex) < list.size();
}

// The spawn record every summon starts from.
bool StartSummon(cShotSpawn* s, cChara* lpOwner, const cEdShot& shot, int32_t nSize) {
    if (!KnownDirection(shot.m_byDirection)) return false;
    s->nWidth = s->nHeight = nSize;
    s->dSpeed = 1.0;
    s->nAngle = 0;
    s->nDirCode = ShotDirCode(shot.m_byDirection, *lpOwner);
    lpOwner->UpdateScreenRect();
    // A summon runs its formation once, so the offsets are those of volley 0 and the clone count
    // plays no part.
    s->nOffsetX = DoubleToInt(shot.ShotOffsetX(0, lpOwner->m_nDir));
    s->nOffsetY = DoubleToInt(shot.ShotOffsetY(0, lpOwner->m_nDir));
    return true;
}

void RunFormation(std::list<cShot>* lpShots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot,
                  cShotSpawn* s) {
    const int32_t k = lpShot->m_byFormation;
    // An unknown formation places nothing.
    if (k < 0 || k >= kFormationCount) return;
    FormationHandlers[k](lpShots, lpOwner, lpInstance, lpShot, s);
}

}  // namespace

int32_t ShotDirCode(int32_t nDirection, const cChara& owner) {
    return owner.ResolveMoveDirection(nDirection, 0, 1);
}

void FireShots(std::list<cShot>& shots, cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot) {
    const cEdShot& shot = *lpShot;
    // A direction outside the table places nothing rather than reading past it.
    if (!KnownDirection(shot.m_byDirection)) return;
    cShotSpawn s;
    s.nWidth = s.nHeight = shot.m_bySize * 16;
    s.nDirCode = ShotDirCode(shot.m_byDirection, *lpOwner);
    if (lpOwner->m_nSide == 1) lpOwner->UpdateScreenRect();
    // AimAngle reads the target's screen rectangle, so it is brought up to date before any
    // formation runs.
    if (lpOwner->m_lpTarget && lpOwner->m_lpTarget->m_nSide == 1) lpOwner->m_lpTarget->UpdateScreenRect();

    s.dSpeed = shot.m_nSpeed * 0.1;
    s.nAngle = VolleyAngle(shot, *lpOwner, shot.m_nAngle);
    s.nRange = shot.m_nRange;
    s.nLife = shot.m_nLifetime;
    // The first volley is not a clone: 2 clones give 3 volleys, and a negative count still fires
    // one.
    const int32_t nVolleys = std::max<int32_t>(shot.m_byClones, 0) + 1;
    for (int32_t i = 0; i < nVolleys; ++i) {
        s.nIndex = static_cast<int16_t>(i);
        s.nOffsetX = DoubleToInt(shot.ShotOffsetX(i, lpOwner->m_nDir));
        s.nOffsetY = DoubleToInt(shot.ShotOffsetY(i, lpOwner->m_nDir));
        RunFormation(&shots, lpOwner, lpInstance, lpShot, &s);
        // Speeds are stored in tenths: 50 with a step of 10 gives volleys of 5, 6 and 7 dots per
        // frame.
        s.dSpeed += shot.m_nSpeedStep * 0.1;
        // The angle is worked out afresh from the command, so neither the mirroring nor an earlier
        // random spread carries over. It is also computed after the last volley, so 3 volleys with
        // a spread call RandRange 4 times; dropping the extra call would shift later random
        // results.
        s.nAngle = VolleyAngle(shot, *lpOwner, shot.m_nAngle + shot.m_nAngleStep * (i + 1));
        s.nRange += shot.m_nRangeStep;
        s.nLife += shot.m_nLifetimeStep;
    }
}

void SummonCharas(cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot) {
    const std::vector<cCharaDef>& list = SummonPalette(*lpShot).m_vChara;
    if (!InPalette(list, lpShot->m_nSummonIndex)) return;
    const cCharaDef& def = list[static_cast<size_t>(lpShot->m_nSummonIndex)];
    // Only definitions with control value 1 can be summoned.
    if (def.m_byControl != 1) return;
    cShotSpawn s;
    // The formation spaces objects by their scaled size: scale 2 gives 64 dots.
    if (!StartSummon(&s, lpOwner, *lpShot, 32 * def.m_chScale)) return;
    RunFormation(nullptr, lpOwner, lpInstance, lpShot, &s);
}

void SummonItems(cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot) {
    const std::vector<cItemDef>& list = SummonPalette(*lpShot).m_vItem;
    if (!InPalette(list, lpShot->m_nSummonIndex)) return;
    cShotSpawn s;
    if (!StartSummon(&s, lpOwner, *lpShot, 32 * list[static_cast<size_t>(lpShot->m_nSummonIndex)].m_chScale))
        return;
    RunFormation(nullptr, lpOwner, lpInstance, lpShot, &s);
}

void SummonBlocks(cChara* lpOwner, cCommandInstance* lpInstance, cEdShot* lpShot) {
    if (!InPalette(SummonPalette(*lpShot).m_vBlock, lpShot->m_nSummonIndex)) return;
    cShotSpawn s;
    if (!StartSummon(&s, lpOwner, *lpShot, 32)) return;
    if (lpShot->m_byBlockMode == 2) {
        // A toggling summon changes each cell at most once per command.
        ++g_lpPlayScene->m_nBlockToggle;
        g_lpPlayScene->m_nBlockToggleMark = g_lpPlayScene->m_nBlockToggle;
    }
    RunFormation(nullptr, lpOwner, lpInstance, lpShot, &s);
}

double AimAngle(int32_t x, int32_t y, cChara* lpOwner, cEdShot* lpShot, cShotSpawn* lpSpawn) {
    const cChara* lpTarget = lpOwner->m_lpTarget;
    // Without a target the aim is straight ahead, since 180 points right and 0 left.
    if (!lpTarget) return lpOwner->m_nDir == 1 ? 180 : 0;
    const cScrollAxis& ax = g_lpPlayScene->m_ScrollX;
    const cScrollAxis& ay = g_lpPlayScene->m_ScrollY;
    const int32_t tcx = DoubleToInt(ax.m_dPos), tcy = DoubleToInt(ay.m_dPos);
    // An axis held at its limit counts as still, even though its speed is not zero.
    const bool bStill = (ax.m_dSpeed == 0 || ax.m_bClamped) && (ay.m_dSpeed == 0 || ay.m_bClamped);
    const int32_t tx = lpTarget->m_rcScreen[0] + (lpTarget->m_nWidth >> 1);
    const int32_t ty = lpTarget->m_rcScreen[1] + (lpTarget->m_nHeight >> 1);
    if (bStill || lpShot->m_bFollowScroll || lpTarget->m_bFollowScroll == 0) {
        // The target's centre is in screen dots and x, y in stage dots, so the scroll position is
        // added before comparing them.
        const double dx = tcx + tx - x;
        const double dy = tcy + ty - y;
        // Adding 180 turns the result into command angles, where 0 is left: a target straight
        // below gives 90 + 180 = 270. The extra 0.5 makes a later truncation to whole degrees
        // round.
        return std::atan2(dy, dx) * kRadToDeg + 180 + 0.5;
    }
    // The probe only lends its set-up to the intercept calculation. It never enters a list, and
    // its serial of 0 leaves the scene's counter alone.
    cShot probe;
    probe.InitFromCommand(0, lpOwner, CMD_SHOT, lpShot, lpSpawn);
    // The volley's speed per step: speed 50, step 10, volley 2 and 4 steps per frame give 7 / 4 =
    // 1.75.
    const double q =
        (lpShot->m_nSpeed + lpShot->m_nSpeedStep * lpSpawn->nIndex) * 0.1 / g_Stage.m_dStepsPerFrame;
    double vx = 0, vy = 0;
    int nDir = 0;
    probe.SolveIntercept(&vx, &vy, &nDir, lpTarget, x - tcx, y - tcy, tx, ty, q, 0, 1, 0);
    // The solved velocity sets the speed as well as the angle, so it is converted back to dots per
    // frame for the spawn record.
    lpSpawn->dSpeed = std::sqrt(vx * vx + vy * vy) * g_Stage.m_dStepsPerFrame;
    return std::atan2(vy, vx) * kRadToDeg + 180;
}

void SpawnFormationObject(std::list<cShot>* lpShots, cShotSpawn* lpSpawn, cChara* lpOwner,
                          cCommandInstance* lpInstance, cEdShot* lpShot) {
    cPlayServices& scene = *g_lpPlayScene;
    const cPalette& palette = SummonPalette(*lpShot);
    const int32_t nIndex = lpShot->m_nSummonIndex;
    // Without an instance or a command the object is treated as a shot.
    switch (lpInstance && lpInstance->m_lpCmd ? lpInstance->m_lpCmd->CharaKind() : CMD_SHOT) {
        case CMD_SHOT: {
            if (!lpShots) return;
            cShot shot;
            shot.InitFromCommand(scene.m_nShotSerial, lpOwner, CMD_SHOT, lpShot, lpSpawn);
            // From here on the listed copy is used, because the local shot is gone when this case
            // ends and its address must not be kept.
            cShot* lpAdded = AppendShot(*lpShots, shot);
            ++scene.m_nShotSerial;
            const int32_t t = lpShot->m_byTrajectory;
            // Trajectories 3 and 6 keep the target and are entered in its list once. All other
            // shots drop the pointer, so their destructor does not reach for a character that may
            // be gone.
            if ((t == 3 || t == 6) && lpAdded->m_lpTarget) {
                std::vector<cShot*>& aimed = lpAdded->m_lpTarget->m_vShots;
                if (std::find(aimed.begin(), aimed.end(), lpAdded) == aimed.end()) aimed.push_back(lpAdded);
            } else {
                lpAdded->m_lpTarget = nullptr;
            }
            break;
        }
        case CMD_SUMMON_BLOCK:
            scene.ChangeBlock(lpSpawn->nX, lpSpawn->nY, lpOwner->m_nDir, lpShot,
                              &CheckedAt(palette.m_vBlock, nIndex));
            break;
        case CMD_SUMMON_CHARA: {
            const cCharaDef& def = CheckedAt(palette.m_vChara, nIndex);
            const int32_t nFacing =
                lpShot->m_bReverseFacing ? (lpOwner->m_nDir == 0 ? 1 : 0) : lpOwner->m_nDir;
            // The definition's own group is the default; summon side 1 takes the owner's group and
            // 2 the one given in the command.
            int32_t nGroup = def.m_chHitGroup;
            if (lpShot->m_bySummonSide == 1) nGroup = lpOwner->m_Def.m_chHitGroup;
            if (lpShot->m_bySummonSide == 2) nGroup = lpShot->m_bySide;
            scene.CreateCharacter(lpSpawn->nX, lpSpawn->nY, nGroup, nFacing, lpOwner->m_nDir, lpShot, &def);
            break;
        }
        case CMD_SUMMON_ITEM:
            scene.CreateItem(lpSpawn->nX, lpSpawn->nY, lpOwner->m_nDir, lpShot,
                             &CheckedAt(palette.m_vItem, nIndex));
            break;
        default:
            break;
    }
}
