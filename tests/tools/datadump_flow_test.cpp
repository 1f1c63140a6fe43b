// tests/tools/datadump_flow_test.cpp
// datadump on flow and command lists: nested records and lists appear under their
// member names.
#include <gtest/gtest.h>

#include "tests/content/flow_fixtures.h"
#include "tests/tools/datadump_run.h"

// Builds flow and command images in memory, writes them to a temporary folder, runs the datadump
// tool on them and searches its output for member names and values. Images are made from the
// inside out, because a command's image takes in its move, shot and flows, and a flow's image
// takes in its commands. Each list file starts with a version and a record count, which must match
// the images appended after it.
TEST(DatadumpFlows, PrintsAFlowListWithItsCommandsAndTheirRecords) {
    TempDir dir;
    ByteWriter move = flowfix::MoveImage(753, flowfix::Move{});
    flowfix::Command warp;
    // The command holds only the address of move, so move must outlive the use of warp.
    warp.type = 20, warp.move = &move;
    flowfix::Command wait;
    wait.type = 1;
    flowfix::Flow inner;
    // Id 7 is set only on this flow, which sits two levels down (flow, change, inner), so finding
    // it shows that nested flows are printed too.
    inner.id = 7, inner.commands = {flowfix::CommandImage(wait)};
    flowfix::Command change;
    change.system = 1, change.type = 1, change.params = {2, 5},
    change.flows = {flowfix::FlowImage(753, inner)};
    flowfix::Flow flow;
    flow.trigger = 3;
    flow.keys = {flowfix::KeyImage({0, 1, 2})};
    flow.commands = {flowfix::CommandImage(warp), flowfix::CommandImage(change)};
    ByteWriter file;
    file.U32(753).I32(1).Append(flowfix::FlowImage(753, flow));
    ASSERT_TRUE(file.WriteTo(dir.File("flows.dat")));

    ToolRun run = RunDatadump(dir, "--list cFlowDef '" + dir.File("flows.dat") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    for (const char* expected :
         {"\"m_byTrigger\": 3", "\"m_vKey\": [0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0",
          "\"m_spMove\": {", "\"m_nSpeed\": 10", "\"m_vParam\": [2, 5]", "\"m_byId\": 7",
          "\"m_vCondition\": []"}) {
        EXPECT_NE(run.sOut.find(expected), std::string::npos) << expected << "\n" << run.sOut;
    }
    // No command in this file is given a shot, so the member's name must be absent altogether.
    EXPECT_EQ(run.sOut.find("m_spShot"), std::string::npos);
}

TEST(DatadumpFlows, PrintsACommandListAndRefusesACutOne) {
    TempDir dir;
    ByteWriter shot = flowfix::ShotImage(753, flowfix::Shot{});
    flowfix::Command fire;
    fire.type = 11, fire.shot = &shot;
    ByteWriter file;
    file.U32(753).I32(2).Append(flowfix::CommandImage(fire)).Append(flowfix::CommandImage(fire));
    ASSERT_TRUE(file.WriteTo(dir.File("commands.dat")));
    ToolRun run = RunDatadump(dir, "--list cCommandDef '" + dir.File("commands.dat") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    EXPECT_NE(run.sOut.find("\"m_spShot\": {"), std::string::npos) << run.sOut;
    EXPECT_NE(run.sOut.find("\"m_byShotFlagG\": 0"), std::string::npos);

    ByteWriter cut;
    // Dropping the last 6 bytes leaves the count at 2, so the second command is the one that ends
    // too soon.
    cut.Bytes(std::string(file.Data().begin(), file.Data().end() - 6));
    ASSERT_TRUE(cut.WriteTo(dir.File("cut.dat")));
    run = RunDatadump(dir, "--list cCommandDef '" + dir.File("cut.dat") + "'");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_FALSE(run.sErr.empty());
}
