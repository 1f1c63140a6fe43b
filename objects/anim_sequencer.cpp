// objects/anim_sequencer.cpp
#include "objects/anim_sequencer.h"

#include "shell/checked_access.h"

namespace {

// Each entry is a frame, its ticks and the no-interrupt flag: frame 0 for 15 ticks, frame 1 for
// 15, then round again, 30 ticks in all. The flag of 1 makes an unforced SetSequence fail.
const ANIMSTEP kItemSeq0[] = {{0, 15, 1}, {1, 15, 1}, {ANIM_LOOP, 0, 1}};
const ANIMSTEP* const kItemTable[] = {kItemSeq0, nullptr};

// After 3 times 7 ticks Step gives ANIM_END, and gives it again on later calls, because the step
// index is held at the last entry.
const ANIMSTEP kShotSeq0[] = {{0, 7, 0}, {1, 7, 0}, {2, 7, 0}, {ANIM_END, 0, 0}};
const ANIMSTEP kShotSeq1[] = {{0, 8, 0}, {1, 8, 0}, {ANIM_LOOP, 0, 0}};
const ANIMSTEP* const kShotTable[] = {kShotSeq0, kShotSeq1, nullptr};

}  // namespace

const AnimSourceTable ItemAnimTable = kItemTable;
const AnimSourceTable ShotAnimTable = kShotTable;

void cAnimSequencer::Load(AnimSourceTable table) {
    if (!table) return;
    Clear();
    for (; *table; ++table) {
        AnimSequence seq;
        for (const ANIMSTEP* p = *table;; ++p) {
            seq.push_back(
                {p->nFrame, p->nDuration, static_cast<int32_t>(static_cast<uint8_t>(p->bNoInterrupt))});
            // The test follows the push, so the closing control step is stored too; Step needs it
            // to loop, hold or jump.
            if (p->nFrame < 0) break;
        }
        m_vSequence.push_back(std::move(seq));
    }
}

const ANIMSTEP& cAnimSequencer::CurrentStep() const {
    return CheckedAt(CheckedAt(m_vSequence, m_nSequence), m_nStep);
}

int cAnimSequencer::SetSequence(int32_t nIndex, int bForced) {
    // A table that was never loaded has no current step to forbid the change.
    if (!bForced && !m_vSequence.empty() && CurrentStep().bNoInterrupt != 0) return 0;
    m_nSequence = nIndex;
    m_nStep = 0;
    m_nTick = 0;
    return 1;
}

// Asking for the current sequence does not restart it, so an owner may call this on every tick.
int cAnimSequencer::ChangeSequence(int32_t nIndex, int bForced) {
    if (nIndex == m_nSequence) return 1;
    return SetSequence(nIndex, bForced);
}

int32_t cAnimSequencer::Step() {
    if (m_vSequence.empty()) return 0;
    ++m_nTick;
    if (m_nTick >= CurrentStep().nDuration) {
        m_nTick = 0;
        const int32_t nSteps = static_cast<int32_t>(CheckedAt(m_vSequence, m_nSequence).size());
        ++m_nStep;
        if (m_nStep >= nSteps) {
            // Past the end: a sequence that is one control step alone (an animation
            // without frames) stays on that step.
            m_nStep = nSteps > 0 ? nSteps - 1 : 0;
        } else {
            const ANIMSTEP& step = CurrentStep();
            if (step.nFrame == ANIM_JUMP) {
                // Forced, because the jump step's own flag could otherwise refuse the change.
                SetSequence(step.nDuration, 1);
            } else if (step.nFrame == ANIM_LOOP) {
                m_nStep = 0;
            } else if (step.nFrame == ANIM_HOLD) {
                // Going back with the tick at 0 shows the last frame for its full duration again,
                // after which the hold is met once more.
                --m_nStep;
            }
        }
    }
    return CurrentStep().nFrame;
}

int32_t cAnimSequencer::GetFrame() const {
    if (m_vSequence.empty()) return 0;
    return CurrentStep().nFrame;
}

void cAnimSequencer::Clear() {
    m_vSequence.clear();
    m_nSequence = 0;
    m_nStep = 0;
    m_nTick = 0;
}
