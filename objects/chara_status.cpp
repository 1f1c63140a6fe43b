// objects/chara_status.cpp
// What happens to a character's status when it is hit, healed, damaged or defeated:
// HP and SP with their gauge animation, the post-hit guard with its per-attacker
// list, damage from a character or a shot, the defeat with its score, and the
// attached effects and timed animations it carries.
#include <algorithm>
#include <cstdint>

#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/shot.h"
#include "records/project_switches.h"

namespace {

constexpr int32_t kGaugeFrames = 120;
constexpr int32_t kGaugeLength = 50;
constexpr int32_t kMaxScore = 999999;
constexpr int32_t kMaxDamage = 999999;

// delta lowered to what is missing up to nMax, added, and the value kept in 0..nMax.
int32_t AddCapped(int32_t& nValue, int32_t nDelta, int32_t nMax) {
    if (nDelta > 0 && nDelta > nMax - nValue) nDelta = nMax - nValue;
    nValue += nDelta;
    if (nValue < 0) nValue = 0;
    if (nValue > nMax) nValue = nMax;
    return nDelta;
}

void StartGauge(cGaugeAnim& gauge, int32_t nValue, int32_t nMax, int32_t nDelta) {
    // A maximum of 0 has no bar to show (and nothing to divide by).
    if (nDelta == 0 || nMax == 0) return;
    gauge.nTimer = kGaugeFrames;
    gauge.nLength = nValue * kGaugeLength / nMax;
    gauge.dDelta = static_cast<double>(nDelta) * kGaugeLength / nMax;
    gauge.dDeltaStep = gauge.dDelta * (1.0 / 60);
}

// The damage an attack of that power does against a defence: a positive power is
// reduced into 0..999999, any other passes as it is (a negative power heals).
int32_t DamageAfterDefence(int32_t nPower, int32_t nDefence) {
    if (nPower <= 0) return nPower;
    return std::clamp<int32_t>(nPower - nDefence, 0, kMaxDamage);
}

}  // namespace

int cChara::AddHp(int32_t nDelta, int bForce, int bGauge) {
    if (!bForce && nDelta <= 0 && m_Def.m_byInvincible != 0) return 0;
    nDelta = AddCapped(m_nHp, nDelta, m_Def.m_nMaxHp);
    if (m_nHp <= 0) {
        m_nHp = 0;
        return 1;
    }
    if (bGauge) StartHpGauge(nDelta);
    return 0;
}

int cChara::AddSp(int32_t nDelta, int bGauge) {
    nDelta = AddCapped(m_nSp, nDelta, m_Def.m_nMaxSp);
    if (m_Def.m_nMaxSp <= 0) return 1;
    if (bGauge) StartSpGauge(nDelta);
    return 0;
}

void cChara::StartHpGauge(int32_t nDelta) {
    StartGauge(m_HpGauge, m_nHp, m_Def.m_nMaxHp, nDelta);
}

void cChara::StartSpGauge(int32_t nDelta) {
    StartGauge(m_SpGauge, m_nSp, m_Def.m_nMaxSp, nDelta);
}

void cChara::StartHitCooldown() {
    m_nHitCooldown = g_Stage.m_nStepsPerFrame *
                     (m_nSide == 0 ? g_Stage.m_nHeroSideHitGuard : g_Stage.m_nOtherSideHitGuard);
}

void cChara::AddHitCooldown(int32_t nAttackerId) {
    StartHitCooldown();
    const int32_t nInterval = m_nSide == 0 ? g_Stage.m_nHeroSideHitInterval : g_Stage.m_nOtherSideHitInterval;
    m_lstHitBy.push_back({nAttackerId, g_Stage.m_nStepsPerFrame * nInterval});
}

void cChara::TickHitCooldown() {
    if (--m_nHitCooldown < 0) m_nHitCooldown = 0;
    m_lstHitBy.remove_if([](HITBY& h) { return --h.nTimer <= 0; });
}

bool cChara::IsHitCooldown() const {
    return m_nHitCooldown > 0;
}

bool cChara::IsHitBlockedBy(int32_t nAttackerId) const {
    if (IsHitCooldown()) return true;
    return std::any_of(m_lstHitBy.begin(), m_lstHitBy.end(),
                       [nAttackerId](const HITBY& h) { return h.nAttackerId == nAttackerId; });
}

namespace {

// One hit on a character: the damage after its defence, the hit effect where the two
// boxes meet, the impact, then the damage and impact triggers.
template <class ImpactFn>
int TakeHit(cChara& self, int32_t nPower, int32_t nImpact, int32_t nEffect, const cHitBox& hit,
            const cHitBox& by, int nScale, ImpactFn applyImpact) {
    const int nResult = self.AddHp(-DamageAfterDefence(nPower, self.m_Def.m_nDefence), 0, 1);
    if (nEffect != 0) g_lpPlayScene->AddHitEffect(nEffect, hit, by, nScale);
    applyImpact();
    if (nPower != 0) self.FireTrigger(1);
    if (nImpact != 0) self.FireTrigger(2);
    return nResult;
}

}  // namespace

int cChara::TakeDamageFromChara(cChara* lpAttacker) {
    const cCharaDef& by = lpAttacker->m_Def;
    return TakeHit(*this, by.m_nPower, by.m_chImpact, by.m_nHitEffect, m_HitBox, lpAttacker->m_HitBox,
                   by.m_chScale, [&] { ApplyImpactFromChara(lpAttacker); });
}

int cChara::TakeDamageFromShot(cShot* lpShot) {
    const cEdShot& by = lpShot->m_Shot;
    return TakeHit(*this, by.m_nPower, by.m_byImpact, by.m_nEffect, m_AttackBox, lpShot->m_HitBox,
                   by.m_bySize, [&] { ApplyImpactFromShot(lpShot); });
}

int cChara::Defeat() {
    FireTrigger(3);
    RunFlows(1);

    const int64_t nScore = static_cast<int64_t>(ProgressScore()) + m_Def.m_nScore;
    ProgressScore() = static_cast<int32_t>(std::clamp<int64_t>(nScore, 0, kMaxScore));

    int nItemResult = 0;
    if (cItemObject* lpItem = GetCarriedItem())
        if (cChara* lpHero = g_lpPlayScene->Hero())
            nItemResult = g_lpPlayScene->ApplyItemEffect(*lpItem, *lpHero);
    if (g_lpPlayScene->m_nEndRequest == 1 || nItemResult == 1) return 1;

    for (cChara* lpOther : m_vTargetedBy)
        if (lpOther != this) lpOther->m_lpTarget = nullptr;
    m_vTargetedBy.clear();
    if (m_lpTarget) {
        std::erase(m_lpTarget->m_vTargetedBy, this);
        m_lpTarget = nullptr;
    }
    for (cShot* lpShot : m_vShots) lpShot->m_lpTarget = nullptr;
    m_vShots.clear();

    m_bDying = 1;
    m_Effect.Start(m_Def.m_nDeathEffect, m_Def.m_chDeathEffectVariant, 0);
    return 0;
}

void cChara::PauseAttachedEffects(int32_t nSerial) {
    for (auto it = m_lstEffect.begin(); it != m_lstEffect.end();) {
        if (it->nSerial != nSerial) {
            ++it;
        } else if (it->nRemain + it->nHold - 1 < 0) {
            it = m_lstEffect.erase(it);
        } else {
            it->bPaused = 1;
            ++it;
        }
    }
}

void cChara::ResumeAttachedEffects(int32_t nSerial) {
    for (cAttachedEffect& e : m_lstEffect)
        if (e.nSerial == nSerial) e.bPaused = 0;
}

int32_t cChara::UpdateAttachedEffects(int bNoStep) {
    if (!bNoStep) {
        m_Anim.Step();
        for (auto it = m_lstEffect.begin(); it != m_lstEffect.end();) {
            if (it->bPaused) {
                ++it;
            } else if (it->seq.Step() == ANIM_END) {
                it = m_lstEffect.erase(it);
            } else {
                --it->nRemain;
                ++it;
            }
        }
    }

    // The entry shown: the timed animation with the least time left; once two have run
    // out, the one that ran out last among those that follow; another kind of entry
    // only while nothing else was taken.
    const cAttachedEffect* lpBest = nullptr;
    int32_t a = 2147483647;
    bool bLate = false;
    for (const cAttachedEffect& e : m_lstEffect) {
        if (e.bPaused) continue;
        if (bLate) {
            if (e.nRemain <= 0 && a <= 0 && e.nRemain > a) lpBest = &e, a = e.nRemain;
        } else if (e.bTimedAnim == 1) {
            if (e.nRemain <= 0 && a <= 0) {
                lpBest = &e, a = e.nRemain;
                bLate = true;
            } else if (e.nRemain < a) {
                lpBest = &e, a = e.nRemain;
            }
        } else if (!lpBest) {
            lpBest = &e, a = 2147483647;
        }
    }
    return lpBest ? lpBest->seq.GetFrame() : m_Anim.GetFrame();
}

cChara* FindCharaById(int32_t nId) {
    return g_lpPlayScene ? g_lpPlayScene->FindCharaById(nId) : nullptr;
}
