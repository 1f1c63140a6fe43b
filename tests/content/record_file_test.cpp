// tests/content/record_file_test.cpp
#include "content/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "content/serial_record.h"
#include "platform/file_write_gate.h"
#include "tests/support/byte_writer.h"
#include "tests/support/special_files.h"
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

TEST(RecordFile, AWriteCountsAsRunningFromItsOpenToItsCloseOrDiscard) {
    TempDir dir;
    for (const bool bDiscard : {false, true}) {
        SCOPED_TRACE(bDiscard ? "discarded" : "closed");
        FILE* f = RecordFileOpenWrite(dir.File("v.dat").c_str());
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(CloseFileWriteGate(10));
        OpenFileWriteGateForTests();
        if (bDiscard) {
            RecordFileDiscard(f);
        } else {
            EXPECT_TRUE(RecordFileClose(f));
        }
        EXPECT_TRUE(CloseFileWriteGate(0));
        OpenFileWriteGateForTests();
    }
    // A write that cannot open its temporary file is not left counted either.
    EXPECT_EQ(RecordFileOpenWrite(dir.File("missing/v.dat").c_str()), nullptr);
    EXPECT_TRUE(CloseFileWriteGate(0));
    OpenFileWriteGateForTests();
}

// The streamed writer takes the one write of platform/file_write.h: a chain of links is
// followed and stays, a device is written in place (its failure the close's), and the
// file a write replaces keeps its mode.
TEST(RecordFile, AWriteFollowsLinksWritesADeviceInPlaceAndKeepsTheMode) {
    namespace fs = std::filesystem;
    struct Case {
        const char* lpWhat;
        std::string (*make)(const fs::path& dir);  // makes "v.dat"; a reason to skip, or ""
        bool bOk;
        const char* lpHolder;  // the file then holding the record, "" for none
    };
    static const Case kCases[] = {
        {"a link to a link",
         [](const fs::path& d) {
             fs::create_directories(d / "real");
             fs::create_directories(d / "mid");
             EXPECT_TRUE(ByteWriter().Bytes("old").WriteTo((d / "real" / "v.dat").string()));
             fs::create_symlink("../real/v.dat", d / "mid" / "hop.dat");
             fs::create_symlink("mid/hop.dat", d / "v.dat");
             return std::string();
         },
         true, "real/v.dat"},
        {"a full device",
         [](const fs::path& d) { return MakeCharDevice((d / "v.dat").string(), kFullDevice); }, false, ""},
        // A mode that no umask gives a new file.
        {"a file of mode 604",
         [](const fs::path& d) {
             EXPECT_TRUE(ByteWriter().Bytes("old").WriteTo((d / "v.dat").string()));
             fs::permissions(d / "v.dat",
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
             return std::string();
         },
         true, "v.dat"},
    };
    const ByteWriter expect = ByteWriter().U32(DATA_VERSION).I32(7);
    std::string skipped;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lpWhat);
        TempDir dir;
        if (const std::string why = c.make(dir.Path()); !why.empty()) {
            skipped += std::string(" \"") + c.lpWhat + "\": " + why + ";";
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(dir.File("v.dat").c_str(), &before), 0);
        FILE* f = RecordFileOpenWrite(dir.File("v.dat").c_str());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(RecordWriteI32(f, 7));
        EXPECT_EQ(RecordFileClose(f), c.bOk);
        struct stat after {};
        ASSERT_EQ(::lstat(dir.File("v.dat").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "the name written stays what it was, with its mode";
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        if (*c.lpHolder) {
            std::ifstream in(dir.File(c.lpHolder), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(bytes, expect.Data());
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << "rows not run:" << skipped;
}

// The bound checks use the size a file had when it was opened; a file opened after
// another was closed (often at the same address) must not inherit the other's size.
TEST(RecordFile, BytesLeftBelongToTheFileThatIsOpen) {
    TempDir dir;
    ASSERT_TRUE(ByteWriter().U32(DATA_VERSION).Fill(100).WriteTo(dir.File("long.dat")));
    ASSERT_TRUE(ByteWriter().U32(DATA_VERSION).I32(7).WriteTo(dir.File("short.dat")));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        FILE* f = RecordFileOpenRead(dir.File("long.dat").c_str());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(RecordFileBytesLeft(f), 100);
        EXPECT_TRUE(RecordSkipBytes(f, 60));
        EXPECT_EQ(RecordFileBytesLeft(f), 40);
        EXPECT_TRUE(RecordFileHasRoomFor(f, 10, 4));
        EXPECT_FALSE(RecordFileHasRoomFor(f, 11, 4));
        RecordFileClose(f);

        f = RecordFileOpenRead(dir.File("short.dat").c_str());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(RecordFileBytesLeft(f), 4);
        int32_t n = 0;
        EXPECT_FALSE(RecordReadCount(f, n, 1));  // 7 one-byte items cannot fit in 0 bytes
        RecordFileClose(f);

        // A file the record functions did not open is measured as it is.
        f = std::fopen(dir.File("long.dat").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(RecordFileBytesLeft(f), 104);
        std::fclose(f);
    }
}
