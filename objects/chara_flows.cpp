// objects/chara_flows.cpp
// Installing flows on a character (loops expanded, instances prepared, timed
// animations planned), removing them, and starting the timed animations of the
// running flows.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "content/database.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/command_dispatch.h"
#include "objects/database_tables.h"
#include "shell/checked_access.h"
#include "shell/message_boxes.h"

namespace {

bool IsLoopCommand(const cCommandDef& c) {
    return c.m_bSystemCommand ? c.m_byType == SYSCMD_LOOP : c.m_byType == CMD_LOOP;
}

// F: six frames per tenth of a second of the animation's frames before its first
// locked frame (all frames when none is locked).
int32_t AnimeLeadFrames(int32_t nAnime) {
    const cAnimeRecord& anime = CheckedAt(g_Database.m_vAnime, nAnime);
    int32_t nSum = 0;
    for (const cAnimeFrame& frame : anime.m_vFrame) {
        if (frame.m_bLock != 0) break;
        nSum += frame.m_nWait;
    }
    return 6 * nSum;
}

// An animated command's animation starts L = F x n steps before the command, taken
// back over the waited commands before it: their durations are taken off the lead
// r = L in int32 one at a time, from the command back, until r <= 0 (covered: the
// animation starts whole, L steps before the command) or the commands run out (it
// starts with the flow, its first r / n frames cut); no walk when L <= 0. A walk for
// each command would cost the square of a long flow's length: one pass finds the same.
//
// The durations and L can be any int32 (tenths x 6 x n, wrapping, from stored values
// and the clone value with n up to the largest speed level's; a movement's from its
// distance and speed), so r wraps, but only upwards: one int32 less than an r in
// [1, INT32_MAX] is, taken exactly, within [-2^31 + 2, 2^32 - 1], which in int32 is
// <= 0 exactly when it left [1, INT32_MAX]. So the walk goes on while the exact lead
// L - (P[i] - P[j]) stays within [1, INT32_MAX], P[k] the exact sum of the waited
// durations before command k, and stops where it first leaves it, its r then counting
// only as <= 0. It stops at all when some P[j], j < i, is <= P[i] - L or
// > P[i] - L + INT32_MAX, as the least or the greatest of them tells; if not,
// r = L - P[i] exactly (P[0] = 0 keeps it in range). Sums of fewer than 2^32 int32
// durations are exact in int64.
void PlanTimedAnimations(cFlow& flow) {
    const int32_t n = g_Stage.m_nStepsPerFrame;
    const std::vector<cCommandDef>& commands = flow.m_lpDef->m_vCommand;
    int32_t t = 0;
    int64_t nSum = 0;                                   // P[i]
    int64_t nLeast = INT64_MAX, nGreatest = INT64_MIN;  // of P[j], j < i
    for (size_t i = 0; i < commands.size(); ++i) {
        const cCommandDef& cmd = commands[i];
        const int32_t nDuration = CheckedAt(flow.m_vInstance, i).m_nDuration;
        if (cmd.m_nAnime > 0) {
            const int32_t F = AnimeLeadFrames(cmd.m_nAnime);
            const int32_t L = F * n;
            const bool bCovered = L <= 0 || nLeast <= nSum - L || nGreatest > nSum - L + int64_t{INT32_MAX};
            TIMEDANIM rec;
            rec.nAnime = cmd.m_nAnime;
            rec.nHold = static_cast<int16_t>(6 * cmd.m_nDuration);
            const int32_t kind = cmd.CharaKind();
            rec.bHold = kind == CMD_JUMP || kind == CMD_SWORD ? 0 : 1;
            if (bCovered) {
                rec.nStart = t - L;
                rec.nSkip = 0;
                rec.nLength = static_cast<int16_t>(F);
            } else {
                const auto r = static_cast<int32_t>(L - nSum);
                const int32_t nSkip = n > 0 ? std::min(r / n, F) : F;
                rec.nStart = 0;
                rec.nSkip = static_cast<int16_t>(nSkip);
                rec.nLength = static_cast<int16_t>(F - nSkip);
            }
            flow.m_vTimedAnim.push_back(rec);
        }
        nLeast = std::min(nLeast, nSum);
        nGreatest = std::max(nGreatest, nSum);
        if (cmd.m_bNoWait != 1) {
            t += nDuration;
            nSum += nDuration;
        }
    }
}

}  // namespace

bool ExpandRepeats(std::vector<cCommandDef>& commands) {
    for (;;) {
        auto loop = std::find_if(commands.begin(), commands.end(), IsLoopCommand);
        if (loop == commands.end()) return true;
        const size_t at = static_cast<size_t>(loop - commands.begin());
        const int32_t c = CheckedAt(loop->m_vParam, 0);
        const int64_t m = std::clamp<int64_t>(CheckedAt(loop->m_vParam, 1), 0, commands.size() - at - 1);
        if (c > 1 && m > 0) {
            // A damaged or hostile count would ask for more commands than any flow
            // can run; the expansion is refused as the allocation would be.
            if (static_cast<int64_t>(commands.size()) + (static_cast<int64_t>(c) - 1) * m >
                static_cast<int64_t>(kMaxExpandedCommands)) {
                OutOfMemoryBox();
                return false;
            }
            const std::vector<cCommandDef> block(commands.begin() + at + 1, commands.begin() + at + 1 + m);
            std::vector<cCommandDef> copies;
            copies.reserve(block.size() * (c - 1));
            for (int32_t k = 1; k < c; ++k) copies.insert(copies.end(), block.begin(), block.end());
            commands.insert(commands.begin() + at + 1 + m, std::make_move_iterator(copies.begin()),
                            std::make_move_iterator(copies.end()));
        }
        commands.erase(commands.begin() + at);
    }
}

int cChara::SetFlows(std::vector<cFlowDef>& defs, int bInsert, int nIndex) {
    for (cFlowDef& def : defs) ExpandRepeats(def.m_vCommand);
    const int nCount = static_cast<int>(defs.size());

    size_t base = 0;
    if (!bInsert) {
        m_vFlow.clear();
        m_vFlow.resize(defs.size());
    } else {
        // The definitions may live inside this character's own flow list (a command's
        // nested flows): copy them before that list grows.
        const std::vector<cFlowDef> added = defs;
        if (nIndex != -1 && nIndex >= 0 && static_cast<size_t>(nIndex) < m_Def.m_vFlow.size()) {
            base = static_cast<size_t>(nIndex);
        } else {
            base = m_Def.m_vFlow.size();
        }
        m_Def.m_vFlow.insert(m_Def.m_vFlow.begin() + base, added.begin(), added.end());
        m_vFlow.insert(m_vFlow.begin() + base, added.size(), cFlow{});
    }

    for (size_t k = 0; k < static_cast<size_t>(nCount); ++k) {
        cFlow& flow = m_vFlow[base + k];
        cFlowDef& def = CheckedAt(m_Def.m_vFlow, base + k);
        flow.m_nIndex = static_cast<int32_t>(base + k);
        flow.m_nSerial = m_nFlowSerial++;
        flow.m_lpDef = &def;
        flow.m_vKeyCondition.clear();
        for (cKeyConditionDef& key : def.m_vKeyCondition) flow.m_vKeyCondition.push_back(&key);
        flow.m_vInstance.assign(def.m_vCommand.size(), cCommandInstance{});
        for (size_t j = 0; j < def.m_vCommand.size(); ++j)
            PrepareCommandInstance(flow.m_vInstance[j], def.m_vCommand[j], *this);
        if (bInsert && !def.m_bKeyRepeat) flow.m_bKeyHeld = 1;
    }
    if (bInsert) RelinkFlows();
    for (size_t k = 0; k < static_cast<size_t>(nCount); ++k) PlanTimedAnimations(m_vFlow[base + k]);
    return nCount;
}

void cChara::RelinkFlows() {
    for (size_t i = 0; i < m_vFlow.size(); ++i) {
        cFlow& flow = m_vFlow[i];
        cFlowDef& def = CheckedAt(m_Def.m_vFlow, i);
        flow.m_nIndex = static_cast<int32_t>(i);
        flow.m_lpDef = &def;
        flow.m_vKeyCondition.resize(def.m_vKeyCondition.size());
        for (size_t k = 0; k < def.m_vKeyCondition.size(); ++k)
            flow.m_vKeyCondition[k] = &def.m_vKeyCondition[k];
        for (size_t j = 0; j < flow.m_vInstance.size(); ++j)
            flow.m_vInstance[j].m_lpCmd = &CheckedAt(def.m_vCommand, j);
    }
}

void cChara::RemoveAttachedEffects(int32_t nSerial) {
    m_lstEffect.remove_if([nSerial](const cAttachedEffect& e) { return e.nSerial == nSerial; });
}

void cChara::RemoveFlow(int nIndex) {
    cFlow& flow = CheckedAt(m_vFlow, nIndex);
    flow.Stop(*this);
    RemoveAttachedEffects(flow.m_nSerial);
    if (nIndex >= 0 && static_cast<size_t>(nIndex) < m_vFlow.size()) {
        m_vFlow.erase(m_vFlow.begin() + nIndex);
        if (static_cast<size_t>(nIndex) < m_Def.m_vFlow.size())
            m_Def.m_vFlow.erase(m_Def.m_vFlow.begin() + nIndex);
    }
    RelinkFlows();
}

int cChara::RemoveFlowGroup(int nId) {
    if (nId == 0) {
        for (cFlow& flow : m_vFlow) flow.Stop(*this);
        m_vFlow.clear();
        m_Def.m_vFlow.clear();
        m_lstEffect.clear();
        return 0;
    }
    int nFirst = -1;
    for (size_t i = 0; i < m_vFlow.size();) {
        if (m_vFlow[i].m_lpDef && m_vFlow[i].m_lpDef->m_byId == nId) {
            if (nFirst < 0) nFirst = static_cast<int>(i);
            RemoveFlow(static_cast<int>(i));
        } else {
            ++i;
        }
    }
    return nFirst;
}

void cChara::RemoveRequestedFlows() {
    if (!m_bRemovePending) return;
    for (size_t i = 0; i < m_vFlow.size();) {
        if (m_vFlow[i].m_bRemove)
            RemoveFlow(m_vFlow[i].m_nIndex);
        else
            ++i;
    }
    m_bRemovePending = 0;
}

void cChara::ReleaseRequestedLetters() {
    if (!m_bLetterRelease) return;
    for (size_t j = 0; j < m_vLetterRelease.size() && j < m_vLetterLock.size(); ++j) {
        if (!m_vLetterRelease[j]) continue;
        m_vLetterLock[j] = 0;
        m_vLetterRelease[j] = 0;
    }
    m_bLetterRelease = 0;
}

void cChara::ResetFlowFrameFlags() {
    for (cFlow& flow : m_vFlow) {
        flow.m_bFiredThisFrame = 0;
        flow.m_bStartedThisFrame = 0;
    }
    std::fill(m_vLetterLockNow.begin(), m_vLetterLockNow.end(), 0);
}

void cChara::StartFlowAnimations() {
    for (cFlow& flow : m_vFlow) {
        if (!flow.m_bRunning || flow.m_bPaused) continue;
        for (const TIMEDANIM& rec : flow.m_vTimedAnim) {
            if (rec.nStart != flow.m_nFrame) continue;
            cAttachedEffect& e = m_lstEffect.emplace_back();
            e.bTimedAnim = 1;
            e.nRemain = rec.nLength;
            e.nHold = rec.nHold;
            e.nSerial = flow.m_nSerial;
            e.bPaused = 0;
            e.seq.m_vSequence.assign(1, CheckedAt(g_AnimeFrameTables, rec.nAnime));
            e.seq.SetSequence(0, 1);
            if (rec.nSkip != 0) e.seq.m_nTick += rec.nSkip;
            if (rec.nHold > 1 && rec.bHold) {
                for (ANIMSTEP& step : e.seq.m_vSequence[0]) {
                    if (step.bNoInterrupt != 0) {
                        step.nDuration += rec.nHold - 1;
                        break;
                    }
                }
            }
        }
    }
}
