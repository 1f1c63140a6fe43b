// bench/flow_setup.cpp
//   bench_flow_setup
// The time SetFlows takes to install one flow whose loop expands to 65,535 commands,
// the most a flow can hold: animated commands of no duration, each of which the plan
// of timed animations takes back over the commands before it for the time its
// animation leads it by (a walk for each would cost the square of the length), beside
// the same loop of plain waits, which plans nothing. Best of five rounds each, one
// core, at one logic step a frame (the plan's lead is then six steps, which no command
// of no duration ever covers). The aim: the animated flow within a few times the plain
// one, as the plan is linear in the flow's length.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "content/chara_def.h"
#include "content/command_def.h"
#include "content/database.h"
#include "content/flow_def.h"
#include "content/stage_data.h"
#include "objects/chara.h"
#include "objects/command_dispatch.h"

namespace {

constexpr int kRounds = 5;
// A loop of this count around one command expands to the longest flow allowed.
constexpr int32_t kLoopCount = static_cast<int32_t>(kMaxExpandedCommands) - 1;

cCharaDef LoopedFlow(int16_t nAnime) {
    cCommandDef loop;
    loop.m_byType = CMD_LOOP;
    loop.EnsureParamRecords(false);
    loop.m_vParam = {kLoopCount, 1};
    cCommandDef wait;
    wait.m_byType = CMD_WAIT;
    wait.EnsureParamRecords(false);
    wait.m_vParam.assign(2, 0);
    wait.m_nAnime = nAnime;
    cFlowDef flow;
    flow.m_vCommand = {loop, wait};
    cCharaDef def;
    def.m_vFlow = {flow};
    return def;
}

struct cResult {
    double dMs;
    size_t nCommands, nTimed;
};

// Best time of SetFlows over the rounds; the character is made again before each.
cResult BestSetFlows(const cCharaDef& def) {
    cResult best{1e300, 0, 0};
    for (int r = 0; r < kRounds; ++r) {
        cChara chara;
        chara.InitFromDef(&def, 0, 0, 0);
        const auto t0 = std::chrono::steady_clock::now();
        chara.SetFlows(chara.m_Def.m_vFlow, 0, -1);
        const double dMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        best.dMs = std::min(best.dMs, dMs);
        best.nCommands = chara.m_vFlow[0].m_vInstance.size();
        best.nTimed = chara.m_vFlow[0].m_vTimedAnim.size();
    }
    return best;
}

}  // namespace

int main() {
    g_Stage.SetSpeedLevel(1);
    if (g_Database.m_vAnime.size() < 2) {
        std::fprintf(stderr, "the default database has no animation 1\n");
        return 1;
    }
    const cResult plain = BestSetFlows(LoopedFlow(0));
    const cResult animated = BestSetFlows(LoopedFlow(1));
    std::printf("plain waits: %zu commands, %zu timed animations: %.2f ms\n", plain.nCommands, plain.nTimed,
                plain.dMs);
    std::printf("animated, no duration: %zu commands, %zu timed animations: %.2f ms (%.2f x plain)\n",
                animated.nCommands, animated.nTimed, animated.dMs, animated.dMs / plain.dMs);
    return 0;
}
