// tests/content/record_file_test.cpp
#include "content/record_file.h"

#include <gtest/gtest.h>

#include "content/serial_record.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"

namespace {

struct Int32VectorCase {
    const char* lpszWhat;
    ByteWriter bytes;  // after the version word
    bool bOk;
    std::vector<int32_t> expect;
};

}  // namespace

TEST(RecordFile, Int32VectorsAreACountAndTheValues) {
    const Int32VectorCase cases[] = {
        {"three values", ByteWriter().I32(3).I32(1).I32(-2).I32(0x7FFFFFFF), true, {1, -2, 0x7FFFFFFF}},
        {"empty", ByteWriter().I32(0), true, {}},
        {"negative count", ByteWriter().I32(-1).I32(5), false, {}},
        {"count beyond the file", ByteWriter().I32(1000000).I32(5), false, {}},
        {"count one too many", ByteWriter().I32(2).I32(5), false, {}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        ASSERT_TRUE(ByteWriter().U32(DATA_VERSION).Append(c.bytes).WriteTo(dir.File("v.dat")));
        FILE* f = RecordFileOpenRead(dir.File("v.dat").c_str());
        ASSERT_NE(f, nullptr);
        std::vector<int32_t> v{9, 9, 9, 9};
        EXPECT_EQ(RecordReadI32Vector(f, v), c.bOk);
        RecordFileClose(f);
        EXPECT_EQ(RecordReadError().empty(), c.bOk);
        if (c.bOk) {
            EXPECT_EQ(v, c.expect);
        }
    }
}

TEST(RecordFile, Int32VectorRoundTrip) {
    TempDir dir;
    FILE* f = RecordFileOpenWrite(dir.File("v.dat").c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(RecordWriteI32Vector(f, {4, -5}));
    ASSERT_TRUE(RecordFileClose(f));
    f = RecordFileOpenRead(dir.File("v.dat").c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(g_nFileVersion, DATA_VERSION);
    std::vector<int32_t> v;
    EXPECT_TRUE(RecordReadI32Vector(f, v));
    EXPECT_EQ(RecordFileBytesLeft(f), 0);
    RecordFileClose(f);
    EXPECT_EQ(v, (std::vector<int32_t>{4, -5}));
}
