// tests/objects/command_dispatch_test.cpp
#include "objects/command_dispatch.h"

#include <gtest/gtest.h>

#include "objects/chara.h"
#include "tests/objects/chara_fixtures.h"

using namespace charafix;

namespace {

// Tests how command entries pass on to the shared command bodies and what becomes of their
// results. BodySwap puts a recording function in place of chosen bodies, and that function logs
// the command's tag and the message-open flag in one static log, then answers with the tag. Calls
// through the character's route and through the system handler table can so be compared by log,
// return value and scene state. The flow change is tested with its real body.
std::vector<std::pair<int, int>>& BodyLog() {
    static std::vector<std::pair<int, int>> s_vLog;
    return s_vLog;
}

// Records (tag, message-open flag) and answers with the command's tag.
int RecordingBody(cChara*, cCommandDef* lpCmd, int bMessageOpen) {
    BodyLog().push_back({lpCmd->m_nSound, bMessageOpen});
    return lpCmd->m_nSound;
}

// Swaps the listed entries of the shared body table for its own lifetime and starts with an empty
// log. The kinds must differ: a repeated one would save the recorder as the original and put that
// back at the end.
class BodySwap {
public:
    explicit BodySwap(std::vector<int> kinds) : m_vKinds(std::move(kinds)) {
        BodyLog().clear();
        for (int k : m_vKinds) {
            m_vSaved.push_back(CommandBodies[k]);
            CommandBodies[k] = RecordingBody;
        }
    }
    ~BodySwap() {
        for (size_t i = 0; i < m_vKinds.size(); ++i) CommandBodies[m_vKinds[i]] = m_vSaved[i];
    }

private:
    std::vector<int> m_vKinds;
    std::vector<CommandBody> m_vSaved;
};

}  // namespace

TEST(CommandDispatch, CharacterEntriesForwardAndTheStageClearBecomesTheEndRequest) {
    Stage s({Flow(19, {Cmd(CMD_STAGE_CLEAR, 0, 1), Cmd(CMD_MESSAGE, 0, 2), Cmd(CMD_WARP, 0, 3)})});
    BodySwap bodies({CMD_STAGE_CLEAR, CMD_MESSAGE, CMD_WARP});
    cFlow& flow = s.chara.m_vFlow[0];
    s.scene.m_lpFlow = &flow;
    flow.m_bMessageOpen = 1;
    // The tag comes back unchanged, so tags 1, 2 and 3 show that the body's own answer reaches the
    // caller.
    for (auto& inst : flow.m_vInstance) EXPECT_EQ(s.chara.ExecuteCommand(&inst), inst.m_lpCmd->m_nSound);
    // The flow's open flag reaches the message command alone; the other two receive 0 although it
    // is set.
    EXPECT_EQ(BodyLog(), (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 0}}));
    EXPECT_EQ(s.scene.m_nEndRequest, 1);
}

TEST(CommandDispatch, SystemEntriesDropResultsExceptTheStageClear) {
    Stage s;
    BodySwap bodies({CMD_STAGE_CLEAR, CMD_MESSAGE, CMD_WARP});
    cCommandDef clear = Cmd(SYSCMD_STAGE_CLEAR, 0, 7), message = Cmd(SYSCMD_MESSAGE, 0, 8),
                warp = Cmd(5, 0, 9);
    for (cCommandDef* c : {&clear, &message, &warp}) c->m_bSystemCommand = 1;
    // The body answers 7, but the handler reports a plain 1; the other handlers report 0 whatever
    // their body returned.
    EXPECT_EQ(SystemCommandHandlers[SYSCMD_STAGE_CLEAR](&s.chara, &clear), 1);
    EXPECT_EQ(SystemCommandHandlers[5](&s.chara, &warp), 0);
    EXPECT_EQ(SystemCommandHandlers[SYSCMD_MESSAGE](&s.chara, &message), 0);
    EXPECT_EQ(SystemCommandHandlers[SYSCMD_MESSAGE](&s.chara, &message), 0);
    // The first message gets 0 and leaves the list's flag set, which the second one then receives
    // as 1. The flow's flag plays no part here.
    EXPECT_EQ(BodyLog(), (std::vector<std::pair<int, int>>{{7, 0}, {9, 0}, {8, 0}, {8, 1}}));
    EXPECT_EQ(s.scene.m_bListMessageOpen, 1);
    // On the system route the stage clear is told by the return value, and the scene's end request
    // stays untouched.
    EXPECT_EQ(s.scene.m_nEndRequest, 0);
}

TEST(CommandDispatch, FlowChangeQueuesForTheRunningHeroAndAppliesOtherwise) {
    Stage s({Flow(19, {Cmd(CMD_WAIT)}, 0, 2), Flow(19, {Cmd(CMD_WAIT)}, 0, 4)});
    cChara& c = s.chara;
    cCommandDef change = Cmd(SYSCMD_FLOW_CHANGE);
    change.m_bSystemCommand = 1;
    // The first parameter is the mode and the second the flow ID it looks for.
    change.m_vParam = {1, 4};
    change.m_vFlow = {Flow(19, {Cmd(CMD_WAIT)}, 0, 9)};

    s.scene.m_lpHero = &c;  // the hero runs its own flows
    EXPECT_EQ(SystemCommandHandlers[SYSCMD_FLOW_CHANGE](&c, &change), 0);
    EXPECT_EQ(s.scene.m_vQueued.size(), 1u);
    // While the hero runs its own flows the list must not change under it, so the change is queued
    // and both flows remain.
    EXPECT_EQ(c.m_vFlow.size(), 2u);

    // The last argument of 1 applies the change at once, even for the running hero.
    CmdFlowChange(&c, &change, 1);  // mode 1: the flows of ID 4 give way to the new
    ASSERT_EQ(c.m_vFlow.size(), 2u);
    EXPECT_EQ(c.m_Def.m_vFlow[1].m_byId, 9);

    change.m_vParam = {1, 5};  // no flow of ID 5: appended
    CmdFlowChange(&c, &change, 1);
    EXPECT_EQ(c.m_Def.m_vFlow.size(), 3u);
    change.m_vParam = {2, 9};  // mode 2 only removes
    CmdFlowChange(&c, &change, 1);
    // Two flows of ID 9 had been added by now, and mode 2 removes both, leaving the flow of ID 2.
    EXPECT_EQ(c.m_Def.m_vFlow.size(), 1u);
    change.m_vParam = {0, 0};
    s.scene.m_lpActor = nullptr;  // not the hero's own run: applied at once
    CmdFlowChange(&c, &change, 0);
    EXPECT_EQ(c.m_Def.m_vFlow.size(), 2u);
    change.m_vParam = {3, 0};
    CmdFlowChange(&c, &change, 1);
    // Mode 3 is unknown and changes nothing.
    EXPECT_EQ(c.m_Def.m_vFlow.size(), 2u);
}
