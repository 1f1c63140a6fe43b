// tests/tools/datadump_test.cpp
// Runs the built datadump tool on fixture files and checks what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/datadump_run.h"

namespace {

// Writes condition records to files, runs the datadump tool on them and checks the exit status,
// the printed text and the error text. The helper makes one record without a version, so a caller
// puts the version first and, for a list, a record count after it. Good files are checked against
// their printed members; cut or absent ones must give status 1 and a reason.
ByteWriter Condition(int8_t kind, int32_t value, int16_t rightIndex) {
    ByteWriter w;
    // The 17 counts the values on this line and the next, up to the final zero count. Adding or
    // removing a value means changing it too.
    w.U32(17).I8(kind).I32(value).I32(0).I32(0).I8(0).I8(0).I8(0).I8(0).I16(0).I8(0).I8(0).I8(0).I8(0);
    return w.I16(rightIndex).I8(1).I8(0).I8(6).U32(0);
}

}  // namespace

TEST(Datadump, PrintsAConditionListWithMemberNames) {
    TempDir dir;
    ByteWriter file;
    file.U32(753).I32(2).Append(Condition(7, -3, 8)).Append(Condition(1, 5, 0));
    ASSERT_TRUE(file.WriteTo(dir.File("cond.dat")));
    ToolRun run = RunDatadump(dir, "--list cConditionDef '" + dir.File("cond.dat") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    // Spells out a whole record in print order. The fixed values repeat those written by
    // Condition, such as 1, 0 and 6 at the end, so the two must change together.
    auto object = [](int kind, int value, int rightIndex) {
        return "  {\n    \"m_byKind\": " + std::to_string(kind) +
               ",\n    \"m_nValue\": " + std::to_string(value) +
               ",\n    \"m_nRandMin\": 0,\n    \"m_nRandMax\": 0,\n    \"m_byTarget\": 0,\n    "
               "\"m_byStatus\": 0,\n"
               "    \"m_byLeftType\": 0,\n    \"m_byLeftBank\": 0,\n    \"m_nVarIndex\": 0,\n"
               "    \"m_byRightType\": 0,\n    \"m_byRightTarget\": 0,\n    \"m_byRightStatus\": 0,\n"
               "    \"m_byRightBank\": 0,\n    \"m_nRightIndex\": " +
               std::to_string(rightIndex) +
               ",\n    \"m_byCompare\": 1,\n    \"m_bPercent\": 0,\n    \"m_byShape\": 6\n  }";
    };
    // The entire output is compared, so a change in indentation, commas or member order fails
    // here.
    EXPECT_EQ(run.sOut, "[\n" + object(7, -3, 8) + ",\n" + object(1, 5, 0) + "\n]\n");
}

TEST(Datadump, PrintsABareRecordAndAnOldConditionUpgraded) {
    TempDir dir;
    // With --record the version is followed directly by the record, with no list count. Both
    // counts in this one are zero, so the object prints empty.
    ASSERT_TRUE(ByteWriter().U32(753).U32(0).U32(0).WriteTo(dir.File("bare.dat")));
    ToolRun run = RunDatadump(dir, "--record cSerialRecord '" + dir.File("bare.dat") + "'");
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.sOut, "{}\n");

    // Version 159: an old distance condition (kind 5) reads as kind 7.
    ASSERT_TRUE(ByteWriter().U32(159).Append(Condition(5, 2, 0)).WriteTo(dir.File("old.dat")));
    run = RunDatadump(dir, "--record cConditionDef '" + dir.File("old.dat") + "'");
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_NE(run.sOut.find("\"m_byKind\": 7,"), std::string::npos) << run.sOut;
}

TEST(Datadump, RefusedFilesExitWithTheReason) {
    TempDir dir;
    ByteWriter truncated;
    // The record announces 17 values but only three follow, so reading fails inside the first
    // record.
    truncated.U32(753).I32(1).U32(17).I8(1).I32(2).I32(3);
    ASSERT_TRUE(truncated.WriteTo(dir.File("short.dat")));
    ToolRun run = RunDatadump(dir, "--list cConditionDef '" + dir.File("short.dat") + "'");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.sOut, "");
    EXPECT_NE(run.sErr.find("ends early"), std::string::npos) << run.sErr;

    // This file was never written; the reason must name it.
    run = RunDatadump(dir, "--record cConditionDef '" + dir.File("missing.dat") + "'");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.sErr.find("missing.dat"), std::string::npos) << run.sErr;
}
