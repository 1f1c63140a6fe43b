// objects/flow.h
// A running flow of one character: its definition in the character's own copy, one
// command instance per command, and the state of the step-by-step run (waited
// commands hand over one per step, no-wait commands start together with the next).
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "objects/command_instance.h"

class cChara;
class cFlowDef;
class cKeyConditionDef;

// A timed animation: started when the flow has run nStart steps.
struct TIMEDANIM {
    int32_t nStart = 0;
    int16_t nAnime = 0;
    int16_t nSkip = 0;
    int16_t nLength = 0;
    int16_t nHold = 0;
    int32_t bHold = 0;

    bool operator==(const TIMEDANIM&) const = default;
};

class cFlow {
public:
    // Starts the run from the first command; a flow of the before-stage trigger runs
    // its no-wait system-level commands to the end at once.
    void Start();
    // Whether a flow operation may start the flow now. Not while the flow's own
    // before-stage run is in progress: its commands would start it again from inside
    // that run without end (alone, or with flows that start it back). Once that has
    // happened within an outermost before-stage run, its flows start each other in a
    // loop, and a before-stage flow that has already run within it is not started
    // again: the runs along every path through the loop would grow as the ways of
    // ordering the flows. Nor, for a before-stage flow, once the runs nested in one such
    // run passed a bound: flows that each start several others nest a number of runs
    // that grows as a power of their count, loop or not. Each cut is said once in the
    // report log.
    bool MayStart() const;
    // One logic step; 1 when the flow has finished.
    int RunFrame();
    // Ends a running flow and asks its owner to release the flow's lock letter.
    void Stop(cChara& chara);
    // Never offered or run again until removed.
    void StopForever(cChara& chara);
    void Pause() { m_bPaused = 1; }
    void Resume() { m_bPaused = 0; }

    int32_t m_nIndex = 0;
    int32_t m_nSerial = 0;
    cFlowDef* m_lpDef = nullptr;
    uint8_t m_bCondLatched = 0;
    std::vector<cKeyConditionDef*> m_vKeyCondition;
    int32_t m_bKeyHeld = 0;
    std::vector<cCommandInstance> m_vInstance;
    std::vector<TIMEDANIM> m_vTimedAnim;
    int32_t m_bRunning = 0;
    int32_t m_bPaused = 0;
    int32_t m_bStoppedForever = 0;
    int32_t m_bRemove = 0;
    int32_t m_nCurrent = 0;
    int32_t m_nFrame = 0;
    int32_t m_nStartDir = 0;
    int32_t m_bFiredThisFrame = 0;
    int32_t m_bStartedThisFrame = 0;
    int32_t m_bMessageOpen = 0;
    int32_t m_bStop = 0;
    int32_t m_bBeforeStageRun = 0;  // 1 while Start runs the commands of a before-stage flow
    uint64_t m_nOutermostRun = 0;   // the outermost before-stage run in which it last ran
    std::list<std::vector<int32_t>> m_lstParamChange;

private:
    // Asks the owner to release the lock letter of this flow, if it has one.
    void RequestLetterRelease(cChara& chara) const;
};

// A message command that leaves its window open for the next one.
bool IsOpenMessage(const cCommandDef& cmd);
