// tests/content/condition_def_test.cpp
#include "content/condition_def.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "content/record_file.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace condition_def_test {

namespace {

// The condition's stored values, in the order of its current image.
struct ConditionValues {
    // Zero defaults let a case name just the members it needs. The designated initializers below
    // must follow this declaration order, so moving a member can stop them from compiling.
    int8_t kind = 0;
    int32_t value = 0, randMin = 0, randMax = 0;
    int8_t target = 0, status = 0, leftType = 0, leftBank = 0;
    int16_t varIndex = 0;
    int8_t rightType = 0, rightTarget = 0, rightStatus = 0, rightBank = 0;
    int16_t rightIndex = 0;
    int8_t compare = 0, percent = 0, shape = 0;
};

// One condition image as a file of version v stores it.
ByteWriter ConditionImage(int32_t v, const ConditionValues& c) {
    ByteWriter w;
    // The image opens with its number of numeric fields, which must match what is written below:
    // 17 from version 110, 7 from version 43 with the percent field, and 6 before that.
    w.U32(v >= 110 ? 17 : (v >= 43 ? 7 : 6));
    w.I8(c.kind).I32(c.value);
    if (v >= 110) {
        w.I32(c.randMin).I32(c.randMax).I8(c.target).I8(c.status);
        w.I8(c.leftType).I8(c.leftBank).I16(c.varIndex).I8(c.rightType).I8(c.rightTarget);
        w.I8(c.rightStatus).I8(c.rightBank).I16(c.rightIndex);
    } else {
        // Before version 110 two 16-bit fields stand between the value and the comparison. They
        // get nonzero marks so that a reader that let them slip into a newer member would fail the
        // zero checks of the version 100 test.
        w.I16(0x1111).I16(0x2222);
    }
    w.I8(c.compare);
    // Percent exists from version 43 on; for an older version the value given in c is left out.
    if (v >= 43) w.I8(c.percent);
    w.I8(c.shape).U32(0);
    return w;
}

// Goes through a real file because the reader works on a FILE*. The bytes must hold the version
// word, the count and then the conditions. The list is returned even when the read fails, so a
// caller can check what was kept; the result of the read itself is reported through pOk alone.
std::vector<cConditionDef> ReadList(const ByteWriter& fileBytes, bool* pOk = nullptr) {
    TempDir dir;
    std::string path = dir.File("cond.dat");
    EXPECT_TRUE(fileBytes.WriteTo(path));
    std::vector<cConditionDef> list;
    FILE* f = RecordFileOpenRead(path.c_str());
    EXPECT_NE(f, nullptr);
    // EXPECT_NE notes a failed open but does not stop the function, so the short circuit keeps a
    // null file away from the reader and reports false.
    bool bOk = f && ReadConditionList(list, f);
    RecordFileClose(f);
    if (pOk) *pOk = bOk;
    return list;
}

// Wraps one condition in a list of count 1, in the form of version v. If nothing was read, the
// size check fails and a default condition is returned, which keeps list[0] from being reached on
// an empty list.
cConditionDef ReadOne(int32_t v, const ConditionValues& c) {
    auto list = ReadList(ByteWriter().U32(static_cast<uint32_t>(v)).I32(1).Append(ConditionImage(v, c)));
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? cConditionDef() : list[0];
}

}  // namespace

// A round trip: the values are read from a version 753 image, written again and compared byte by
// byte. Nearly all the fields are nonzero and differ from their neighbours, and two are negative,
// so a lost, narrowed or misplaced field changes the bytes.
TEST(ConditionImage, CurrentImageIs17FieldsOf28Bytes) {
    ConditionValues c;
    c.kind = 4, c.value = -5, c.randMin = 1, c.randMax = 9, c.target = 1, c.status = 3, c.leftType = 1;
    c.leftBank = 1, c.varIndex = 300, c.rightType = 2, c.rightTarget = 2, c.rightStatus = 4, c.rightBank = 1;
    c.rightIndex = -2, c.compare = 5, c.percent = 1, c.shape = 6;
    cConditionDef d = ReadOne(753, c);
    TempDir dir;
    FILE* f = RecordFileOpenWrite(dir.File("out.dat").c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(d.Write(f));
    // The file has to be closed before it is opened again for reading, as buffered output may not
    // have reached it until then.
    ASSERT_TRUE(RecordFileClose(f));
    std::ifstream in(dir.File("out.dat"), std::ios::binary);
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    ByteWriter expect;
    // The version word is expected although the test writes only the condition, so it comes from
    // the record file functions.
    expect.U32(753).Append(ConditionImage(753, c));
    EXPECT_EQ(bytes, expect.Data());
    // Version word 4, field count 4, fields 28 and string count 4 make 40 bytes.
    EXPECT_EQ(bytes.size(), 4u + 4 + 28 + 4);
}

// Version 100 lies between 43 and 110, so the image has 7 fields. Percent is stored, while the
// random range and the whole right side are not and must read as zero.
TEST(ConditionImage, Version100KeepsTheLaterFieldsAtZero) {
    ConditionValues c;
    c.kind = 1, c.value = 12, c.compare = 2, c.percent = 1, c.shape = 3;
    cConditionDef d = ReadOne(100, c);
    EXPECT_EQ(d.m_byKind, 1);
    EXPECT_EQ(d.m_nValue, 12);
    EXPECT_EQ(d.m_byCompare, 2);
    EXPECT_EQ(d.m_bPercent, 1);
    EXPECT_EQ(d.m_byShape, 3);
    EXPECT_EQ(d.m_nVarIndex, 0);
    EXPECT_EQ(d.m_nRandMin, 0);
    EXPECT_EQ(d.m_byRightType, 0);
    EXPECT_EQ(d.m_nRightIndex, 0);
}

// A count of zero is a good, empty list. A count of 0xFFFFFFFF, which is -1 as a signed number,
// and one of 1000000 with just 8 bytes behind it are both refused, and no entry may be left in the
// list.
TEST(ConditionList, CountZeroAndImpossibleCounts) {
    bool bOk = false;
    EXPECT_TRUE(ReadList(ByteWriter().U32(753).I32(0), &bOk).empty());
    EXPECT_TRUE(bOk);
    EXPECT_TRUE(ReadList(ByteWriter().U32(753).U32(0xFFFFFFFFu), &bOk).empty());
    EXPECT_FALSE(bOk);
    EXPECT_TRUE(ReadList(ByteWriter().U32(753).I32(1000000).U32(0).U32(0), &bOk).empty());
    EXPECT_FALSE(bOk);
}

TEST(ConditionList, EveryTruncationIsRefusedKeepingOnlyWholeConditions) {
    ConditionValues a;
    a.kind = 3, a.value = 7, a.compare = 2;
    ConditionValues b;
    b.kind = 7, b.value = 4, b.shape = 6;
    ByteWriter whole;
    whole.U32(753).I32(2).Append(ConditionImage(753, a)).Append(ConditionImage(753, b));
    // The first condition ends at 4 + 4 + 36 = 44 bytes. Cuts to 4 through 43 bytes must leave an
    // empty list, and cuts to 44 through 79 bytes must leave one condition.
    const size_t nFirstEnds = 4 + 4 + ConditionImage(753, a).Size();
    // Starts at 4 so that the version word is whole in each cut and the file can still be opened;
    // the first cut lacks the entire count.
    for (size_t nSize = 4; nSize < whole.Size(); ++nSize) {
        SCOPED_TRACE(nSize);
        ByteWriter cut;
        cut.Bytes(
            std::string(whole.Data().begin(), whole.Data().begin() + static_cast<std::ptrdiff_t>(nSize)));
        // Starts as true so that the check below proves the reader reported the failure. The full
        // read after the loop starts from false for the same reason.
        bool bOk = true;
        auto list = ReadList(cut, &bOk);
        EXPECT_FALSE(bOk);
        ASSERT_EQ(list.size(), nSize >= nFirstEnds ? 1u : 0u);
        if (!list.empty()) {
            EXPECT_EQ(list[0].m_byKind, 3);
            EXPECT_EQ(list[0].m_nValue, 7);
        }
    }
    bool bOk = false;
    auto list = ReadList(whole, &bOk);
    EXPECT_TRUE(bOk);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].m_byShape, 6);
}

struct UpgradeCase {
    const char* lpszWhat;
    int32_t nVersion;
    ConditionValues in;
    ConditionValues out;  // only the upgraded members are compared
};

// Builds the expected values by applying change to a copy of the input, so a case states only what
// the upgrade alters; an empty lambda means that nothing may change. The lambdas must not capture,
// or they would not convert to the function pointer.
UpgradeCase Case(const char* what, int32_t v, ConditionValues in, void (*change)(ConditionValues&)) {
    ConditionValues out = in;
    change(out);
    return {what, v, in, out};
}

// The meaning of a code depends on the file's version: kind 5 becomes 7 in a version 159 file, but
// stays 5 in a version 209 file, where status 6 moves to 7. Status shifts add up: at version 150 a
// 12 ends as 14, a 6 as 7, and a 3 stays. Most cases have a partner that must not change, such as
// target 2 or a left side of type 1.
TEST(ConditionUpgrade, OlderCodesReadWithTheirCurrentMeaning) {
    // One input for four versions, each with fewer repairs. At 650 the target, the left type and
    // the right side are all set; at 700 the target stays 1; at 745 the left type stays as well;
    // at 746 nothing changes.
    ConditionValues distance;
    distance.kind = 7, distance.target = 1, distance.leftType = 1, distance.rightType = 0;
    ConditionValues status;
    status.kind = 4;
    ConditionValues flag;
    flag.kind = 5;
    const UpgradeCase cases[] = {
        Case("old distance kind", 159, ConditionValues{.kind = 5},
             [](ConditionValues& c) { c.kind = 7, c.rightType = 1, c.rightTarget = 1; }),
        Case("old status kind", 159, ConditionValues{.kind = 4}, [](ConditionValues&) {}),
        Case("state 2 sense 0", 160, ConditionValues{.kind = 6, .status = 2, .compare = 0},
             [](ConditionValues& c) { c.compare = 1; }),
        Case("state 2 sense 3", 160, ConditionValues{.kind = 6, .status = 2, .compare = 3},
             [](ConditionValues& c) { c.compare = 2; }),
        Case("state 1 untouched", 160, ConditionValues{.kind = 6, .status = 1, .compare = 0},
             [](ConditionValues&) {}),
        Case("status 12 twice", 150, ConditionValues{.kind = 4, .status = 12},
             [](ConditionValues& c) { c.status = 14; }),
        Case("status 6 once", 150, ConditionValues{.kind = 4, .status = 6},
             [](ConditionValues& c) { c.status = 7; }),
        Case("status 3 kept", 150, ConditionValues{.kind = 4, .status = 3}, [](ConditionValues&) {}),
        Case("system status kept", 150, ConditionValues{.kind = 4, .target = 2, .status = 12},
             [](ConditionValues&) {}),
        Case("variable on the left kept", 150, ConditionValues{.kind = 4, .status = 12, .leftType = 1},
             [](ConditionValues&) {}),
        Case("right status shifted", 200,
             ConditionValues{.kind = 4, .status = 5, .rightType = 2, .rightTarget = 1, .rightStatus = 9},
             [](ConditionValues& c) { c.status = 6, c.rightStatus = 10; }),
        Case("right system status kept", 200,
             ConditionValues{.kind = 4, .rightType = 2, .rightTarget = 2, .rightStatus = 9},
             [](ConditionValues&) {}),
        Case("status from 203 kept", 203, ConditionValues{.kind = 4, .status = 12}, [](ConditionValues&) {}),
        Case("flag 6 shifted", 209, ConditionValues{.kind = 5, .status = 6},
             [](ConditionValues& c) { c.status = 7; }),
        Case("system flag kept", 209, ConditionValues{.kind = 5, .target = 2, .status = 6},
             [](ConditionValues&) {}),
        Case("distance 650", 650, distance,
             [](ConditionValues& c) { c.target = 0, c.leftType = 0, c.rightType = 1, c.rightTarget = 1; }),
        Case("distance 700", 700, distance,
             [](ConditionValues& c) { c.leftType = 0, c.rightType = 1, c.rightTarget = 1; }),
        Case("distance 745", 745, distance, [](ConditionValues& c) { c.rightType = 1, c.rightTarget = 1; }),
        Case("distance 746", 746, distance, [](ConditionValues&) {}),
        Case("newer version untouched", 900, ConditionValues{.kind = 5, .status = 6},
             [](ConditionValues&) {}),
    };
    // Compares the eight members that some case changes. The value, variable index and percent are
    // not checked here, so an upgrade that touched them would go unnoticed by this test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        cConditionDef d = ReadOne(c.nVersion, c.in);
        EXPECT_EQ(d.m_byKind, c.out.kind);
        EXPECT_EQ(d.m_byTarget, c.out.target);
        EXPECT_EQ(d.m_byStatus, c.out.status);
        EXPECT_EQ(d.m_byLeftType, c.out.leftType);
        EXPECT_EQ(d.m_byRightType, c.out.rightType);
        EXPECT_EQ(d.m_byRightTarget, c.out.rightTarget);
        EXPECT_EQ(d.m_byRightStatus, c.out.rightStatus);
        EXPECT_EQ(d.m_byCompare, c.out.compare);
    }
}

}  // namespace condition_def_test
