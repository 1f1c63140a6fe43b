// tests/content/command_vocabulary_test.cpp
#include "content/command_vocabulary.h"

#include <gtest/gtest.h>

#include <cstring>

// Both tables are indexed directly by command code, so a row inserted, dropped or moved shifts the
// codes after it. The sampled codes, from 0 to 39, catch such a shift through parameter counts,
// for example 18 for code 19 and 15 for code 21.
TEST(CommandTables, ParameterCountsByKind) {
    struct Entry {
        int code;
        int count;
    };
    const Entry chara[] = {{0, 0},   {9, 1},  {10, 5}, {11, 0},  {16, 3}, {17, 9}, {19, 18}, {21, 15},
                           {22, 18}, {24, 3}, {29, 8}, {32, 15}, {37, 0}, {38, 5}, {39, 2}};
    for (const auto& e : chara) {
        // Adds the command code to a failure message, since the two counts alone would not tell
        // which row is wrong.
        SCOPED_TRACE(e.code);
        EXPECT_EQ(CharaCommandTable[e.code].nParamCount, e.count);
    }
    EXPECT_STREQ(CharaCommandTable[0].lpszName, "");
    EXPECT_STREQ(SystemCommandTable[0].lpszName, "");
    EXPECT_EQ(SystemCommandTable[1].nParamCount, 2);
    // "ジャンプ"
    EXPECT_STREQ(CharaCommandTable[10].lpszName, "\x83\x57\x83\x83\x83\x93\x83\x76");
}

// The two tables share their tail at a fixed distance of 15: system command 2 must equal character
// command 17 in name and parameter count, 3 must equal 18, and so on up to kSystemCommandCount. A
// command added to one tail therefore has to be added to the other at the same place.
TEST(CommandTables, SystemCommandsFrom2AreTheCharacterCommandsFrom17) {
    for (int k = 2; k < kSystemCommandCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_STREQ(SystemCommandTable[k].lpszName, CharaCommandTable[k + 15].lpszName);
        EXPECT_EQ(SystemCommandTable[k].nParamCount, CharaCommandTable[k + 15].nParamCount);
    }
    // "フローの変更" has no character counterpart.
    for (const auto& e : CharaCommandTable) EXPECT_STRNE(e.lpszName, SystemCommandTable[1].lpszName);
}

TEST(CodeWords, ListsHaveTheirCodeCounts) {
    struct ListCase {
        const char* what;
        const cCodeWords& words;
        int count;
    };
    const ListCase cases[] = {
        {"triggers", FlowTriggerWords, 20},
        {"condition kinds", ConditionKindWords, 8},
        {"flow IDs", FlowIdWords, 27},
        {"lock letters", LockLetterWords, 27},
        {"compare", CompareWords, 8},
        {"message positions", MessagePositionWords, 9},
        {"assignments", AssignOperatorWords, 7},
        {"states", StateWords, 4},
        {"chara variables", CharaVariableWords, 8},
        {"distance shapes", DistanceShapeWords, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.words.nCount, c.count);
        // The valid codes run from 0 to count - 1. With 20 triggers, code 19 gives a word, while
        // 20 and -1 must both give null and not read outside the list.
        EXPECT_NE(CodeWord(c.words, c.count - 1), nullptr);
        EXPECT_EQ(CodeWord(c.words, c.count), nullptr);
        EXPECT_EQ(CodeWord(c.words, -1), nullptr);
    }
    EXPECT_STREQ(CodeWord(FlowIdWords, 26), "Z");
    // "1 キャラ変数-1"
    EXPECT_STREQ(CodeWord(CharaVariableWords, 0), "1 \x83\x4C\x83\x83\x83\x89\x95\xCF\x90\x94-1");
}

TEST(CodeWords, StatusAndFlagRanges) {
    EXPECT_EQ(CharaStatusTable[6].nMax, 8);     // Z座標, as the editor allows it
    EXPECT_EQ(CharaStatusTable[10].nMin, -20);  // 体当たりの衝撃
    EXPECT_EQ(SystemStatusTable[1].nMin, -480);
    EXPECT_EQ(CharaFlagTable[5].nDefault, 1);  // 巨大化
    EXPECT_EQ(CharaFlagTable[3].values.nCount, 4);
    // A flag may have no value words at all, which shows as a count of 0.
    EXPECT_EQ(CharaFlagTable[1].values.nCount, 0);
}
