// objects/flow.cpp
// The step-by-step run of a flow. Within one step every started, unfinished command
// runs once in list order; no-wait commands start together with the one after them;
// at most one waited command finishes and hands over per step.
#include "objects/flow.h"

#include <string>

#include "content/flow_def.h"
#include "objects/chara.h"
#include "objects/command_dispatch.h"
#include "objects/play_services.h"
#include "shell/checked_access.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"

namespace {

constexpr int kBeforeStageTrigger = 18;
// Before-stage runs that one such run may hold nested within it, however deep.
constexpr int64_t kMostNestedBeforeStageRuns = 100000;

// The before-stage runs in progress (they nest through the flow operation), the number
// of the outermost one, whether a flow of it was asked to start from inside its own run
// (its flows start each other in a loop), and the runs started within it; on the thread
// that runs the flows.
thread_local int s_nBeforeStageDepth = 0;
thread_local uint64_t s_nOutermostRun = 0;
thread_local bool s_bStartLoop = false;
thread_local int64_t s_nNestedBeforeStageRuns = 0;
// A cut repeats with every run of the same flows, every step: the report log says it once.
thread_local bool s_bLoopCutSaid = false;
thread_local bool s_bBoundCutSaid = false;

void SayOnce(bool& bSaid, const char* text) {
    if (bSaid) return;
    bSaid = true;
    ReportLog("%s", text);
}

// Counts one before-stage run while it lasts and marks its flow as running it.
class cBeforeStageRun {
public:
    explicit cBeforeStageRun(cFlow& flow) : m_Flow(flow) {
        if (s_nBeforeStageDepth++ == 0) {
            ++s_nOutermostRun;
            s_bStartLoop = false;
            s_nNestedBeforeStageRuns = 0;
        } else {
            ++s_nNestedBeforeStageRuns;
        }
        m_Flow.m_bBeforeStageRun = 1;
        m_Flow.m_nOutermostRun = s_nOutermostRun;
    }
    ~cBeforeStageRun() {
        m_Flow.m_bBeforeStageRun = 0;
        --s_nBeforeStageDepth;
    }
    cBeforeStageRun(const cBeforeStageRun&) = delete;
    cBeforeStageRun& operator=(const cBeforeStageRun&) = delete;

private:
    cFlow& m_Flow;
};

}  // namespace

bool IsOpenMessage(const cCommandDef& cmd) {
    return cmd.m_byType == CMD_MESSAGE && CheckedAt(cmd.m_vParam, 15) == 0 && CheckedAt(cmd.m_vParam, 6) == 0;
}

void cFlow::Start() {
    m_bRunning = 1;
    m_nCurrent = 0;
    m_nFrame = 0;
    m_bMessageOpen = 0;
    for (cCommandInstance& inst : m_vInstance) inst.m_bDone = 0;
    m_bStartedThisFrame = 1;

    cChara* lpActor = g_lpPlayScene ? g_lpPlayScene->m_lpActor : nullptr;
    const int32_t g = m_lpDef->m_byLockLetter;
    if (m_lpDef->m_byTrigger == 0 && g > 0 && g < kLockLetters && lpActor) {
        CheckedAt(lpActor->m_vLetterLock, g) = 1;
        CheckedAt(lpActor->m_vLetterLockNow, g) = 1;
    }

    if (m_vInstance.empty() || m_lpDef->m_byTrigger != kBeforeStageTrigger) return;
    g_lpPlayScene->m_lpFlow = this;
    m_bStop = 0;
    const cBeforeStageRun run(*this);
    for (m_nCurrent = 0; m_nCurrent < static_cast<int32_t>(m_vInstance.size()); ++m_nCurrent) {
        cCommandInstance& inst = m_vInstance[m_nCurrent];
        if (inst.m_lpCmd->m_byType < CMD_FLOW_OPERATION || !inst.m_lpCmd->m_bNoWait) continue;
        inst.Reset();
        if (!inst.Execute())
            DebugErrorBoxF(
                "\x8e\x67\x97\x70\x8e\x9e\x8a\xd4\x30\x82\xc8\x82\xcc\x82\xc5\x81\x41\x82\xb1\x82\xb1"
                "\x82\xc9\x82\xad\x82\xe9\x82\xb1\x82\xc6\x82\xcd\x82\xa0\x82\xe8\x93\xbe\x82\xc8\x82"
                "\xa2\x82\xcd\x82\xb8\x81\x49");
        if (m_bStop) return;
        inst.m_bDone = 1;
    }
    if (lpActor) Stop(*lpActor);
}

bool cFlow::MayStart() const {
    if (m_bBeforeStageRun) {
        s_bStartLoop = true;
        return false;
    }
    // Only a before-stage flow runs commands within Start, and so nests.
    if (m_vInstance.empty() || m_lpDef->m_byTrigger != kBeforeStageTrigger || s_nBeforeStageDepth == 0)
        return true;
    // Flows that start each other in a loop would otherwise run again along every path
    // through the loop: as many runs as the ways of ordering them.
    if (s_bStartLoop && m_nOutermostRun == s_nOutermostRun) {
        SayOnce(s_bLoopCutSaid,
                "Before-stage flows start each other in a loop; within one run of them, a flow that has "
                "run is not started again.");
        return false;
    }
    if (s_nNestedBeforeStageRuns < kMostNestedBeforeStageRuns) return true;
    static const std::string kBoundCut = "Before-stage flows started more than " +
                                         std::to_string(kMostNestedBeforeStageRuns) +
                                         " others within one run; the further starts are left out.";
    SayOnce(s_bBoundCutSaid, kBoundCut.c_str());
    return false;
}

int cFlow::RunFrame() {
    g_lpPlayScene->m_lpFlow = this;
    m_bStop = 0;
    const int32_t nLast = static_cast<int32_t>(m_vInstance.size()) - 1;
    if (m_nCurrent >= 0) {
        for (int32_t i = 0; i <= m_nCurrent; ++i) {
            if (i > nLast) continue;
            cCommandInstance& inst = m_vInstance[i];
            if (inst.m_bDone) continue;
            const cCommandDef& cmd = *inst.m_lpCmd;
            if (inst.m_nRemain == 0) {
                inst.Reset();
                if (!IsOpenMessage(cmd) && !cmd.m_bNoWait) m_bMessageOpen = 0;
            }
            if (cmd.m_bNoWait) {
                if (inst.Execute()) {
                    inst.m_bDone = 1;
                    if (i == nLast) return 1;
                }
                if (i == m_nCurrent) ++m_nCurrent;
                if (m_bStop) return 0;
                continue;
            }
            if (!inst.Execute()) {
                if (m_bStop) return 0;
                continue;
            }
            inst.m_bDone = 1;
            if (IsOpenMessage(cmd)) m_bMessageOpen = 1;
            if (i == nLast) return 1;
            ++m_nCurrent;
            break;
        }
    }
    if (nLast >= 0 && m_vInstance[nLast].m_bDone) return 1;
    ++m_nFrame;
    return 0;
}

void cFlow::RequestLetterRelease(cChara& chara) const {
    const int32_t g = m_lpDef ? m_lpDef->m_byLockLetter : 0;
    if (g == 0) return;
    CheckedAt(chara.m_vLetterRelease, g) = 1;
    chara.m_bLetterRelease = 1;
}

void cFlow::Stop(cChara& chara) {
    if (!m_bRunning) return;
    m_bRunning = 0;
    m_lstParamChange.clear();
    for (cCommandInstance& inst : m_vInstance) inst.m_nRemain = 0;
    RequestLetterRelease(chara);
}

void cFlow::StopForever(cChara& chara) {
    m_bStoppedForever = 1;
    if (!m_bRunning) return;
    for (cCommandInstance& inst : m_vInstance) inst.m_nRemain = 0;
    RequestLetterRelease(chara);
}
