// tests/content/serial_record_test.cpp
#include "content/serial_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "content/record_file.h"
#include "content/record_list.h"
#include "shell/report_log.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace serial_record_test {

namespace {

// A record with every field width, a version gate and a value older files stored
// and the current layout dropped.
class cSampleRecord : public cSerialRecord {
public:
    cSampleRecord() {
        // The order matters: Clear walks the registered fields, so the tables must exist first,
        // and it zeroes m_nAdded, so the 77 has to be set last. Registering here rather than in
        // the base constructor also lets the virtual RegisterFields of this class be the one that
        // runs.
        Register(g_nDataVersion);
        Clear();
        m_nAdded = 77;
    }

    int8_t m_byKind = 0;
    int16_t m_anPair[3] = {};
    int16_t m_anOther[3] = {};
    int32_t m_nValue = 0;
    double m_dRate = 0;
    int32_t m_nAdded = 0;  // stored from version 700
    std::string m_strName;
    std::string m_strText;

protected:
    void RegisterFields(int32_t nVersion) override {
        // The tables are rebuilt for another version when a file is read, so the old entries have
        // to go first or the fields would be registered twice.
        ClearTables();
        // Strings are stored after all the plain fields, whatever their place among these calls.
        // Within each of the two groups the order of the calls is the order in the file.
        AddString(&m_strName, 1, "m_strName");
        AddByte(&m_byKind, 1, "m_byKind");
        AddWord(m_anPair, 3, "m_anPair");
        AddWord(m_anOther, 3, "m_anOther");
        // Files below 300 hold four more bytes here. Reading them into a throwaway variable keeps
        // the fields behind them aligned.
        if (nVersion < 300) AddDword(&g_nRetiredField, 1, "g_nRetiredField");
        AddDword(&m_nValue, 1, "m_nValue");
        AddDouble(&m_dRate, 1, "m_dRate");
        if (nVersion >= 700) AddDword(&m_nAdded, 1, "m_nAdded");
        AddString(&m_strText, 1, "m_strText");
    }
};

// The fields of cSampleRecord as a file of the given version stores them.
ByteWriter SampleFields(int32_t nVersion, int32_t nValue) {
    ByteWriter w;
    // The count covers plain fields only, not strings. Five are common to all versions, and a
    // sixth is either the retired one (below 300) or m_nAdded (from 700), never both: 299 gives 6,
    // 650 gives 5 and 753 gives 6.
    w.U32(nVersion >= 700 || nVersion < 300 ? 6 : 5);
    w.I8(5).I16(1).I16(2).I16(3).I16(-4).I16(-5).I16(-6);
    // A recognisable pattern that would turn up in m_nValue if the reader did not consume the
    // retired field.
    if (nVersion < 300) w.I32(0x5A5A5A5A);
    w.I32(nValue).F64(0.1);
    if (nVersion >= 700) w.I32(1234);
    return w;
}

// One record image of cSampleRecord as a file of the given version stores it.
ByteWriter SampleImage(int32_t nVersion, const std::string& name, const std::string& text) {
    ByteWriter w;
    w.Append(SampleFields(nVersion, 42));
    w.U32(2);
    for (const std::string* s : {&name, &text}) {
        if (s->empty()) {
            // An empty string is its length word 1 alone, with no NUL byte behind it.
            w.U32(1);
        } else {
            w.U32(static_cast<uint32_t>(s->size() + 1)).Bytes(*s).U8(0);
        }
    }
    return w;
}

ByteWriter SampleFile(int32_t nVersion, const std::string& name, const std::string& text) {
    return ByteWriter().U32(static_cast<uint32_t>(nVersion)).Append(SampleImage(nVersion, name, text));
}

std::vector<uint8_t> ReadAll(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ReportLogInit(m_Dir.File("Report_Game.txt").c_str()), 1);
        // This is a global, so TearDown sets it back to 0 for the tests that follow.
        g_bStripCR = 1;
    }
    void TearDown() override { g_bStripCR = 0; }

    std::string Write(const ByteWriter& w, const char* name = "rec.dat") {
        std::string path = m_Dir.File(name);
        EXPECT_TRUE(w.WriteTo(path));
        return path;
    }
    std::string Log() {
        // Returns the whole log so far, so a test that wants only its own lines must remember the
        // earlier length.
        auto bytes = ReadAll(m_Dir.File("Report_Game.txt"));
        return std::string(bytes.begin(), bytes.end());
    }

    TempDir m_Dir{true};  // the game folder, where the report log lies
};

}  // namespace

TEST(RecordImage, StringsAreLengthWordsWithTheirNul) {
    cSampleRecord r;
    r.m_strName = "abc";
    TempDir dir;
    ASSERT_TRUE(r.Save(dir.File("r.dat").c_str()));
    auto bytes = ReadAll(dir.File("r.dat"));
    // version, 6 fields of 1 + 6 + 6 + 4 + 8 + 4 bytes, then the strings.
    ASSERT_EQ(bytes.size(), 4u + 4 + 29 + 4 + 8 + 4);
    // The last 16 bytes are the string count 2, the length 4, the four bytes of "abc" with its
    // NUL, and the length 1 of the empty m_strText.
    const std::vector<uint8_t> tail(bytes.end() - 16, bytes.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{2, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0, 1, 0, 0, 0}));
}

TEST(RecordImage, FieldsFollowTheRegistrationWidths) {
    cSampleRecord r;
    r.m_byKind = -2;
    r.m_anPair[2] = -3;
    r.m_dRate = 0.1;
    TempDir dir;
    ASSERT_TRUE(r.Save(dir.File("r.dat").c_str()));
    ByteWriter w;
    // Fill(6) stands for the three zero words of m_anOther, and 77 is the constructor's value for
    // m_nAdded.
    w.U32(DATA_VERSION).U32(6).I8(-2).I16(0).I16(0).I16(-3).Fill(6).I32(0).F64(0.1).I32(77);
    w.U32(2).U32(1).U32(1);
    EXPECT_EQ(ReadAll(dir.File("r.dat")), w.Data());
}

TEST(RecordImage, BareRecordIsEightZeroBytes) {
    cSerialRecord r;
    TempDir dir;
    ASSERT_TRUE(r.Save(dir.File("r.dat").c_str()));
    ByteWriter w;
    w.U32(DATA_VERSION).U32(0).U32(0);
    EXPECT_EQ(ReadAll(dir.File("r.dat")), w.Data());
}

TEST(RecordImage, StringsAreCutAtTheirFirstNulWithoutALengthLimit) {
    cSampleRecord r;
    r.m_strName = std::string(6000, 'x');
    // The explicit length 5 is needed, as a plain literal would already end at the NUL and leave
    // nothing for Save to cut.
    r.m_strText = std::string("ab\0cd", 5);
    TempDir dir;
    ASSERT_TRUE(r.Save(dir.File("r.dat").c_str()));
    cSampleRecord back;
    ASSERT_TRUE(back.Load(dir.File("r.dat").c_str()));
    EXPECT_EQ(back.m_strName.size(), 6000u);
    EXPECT_EQ(back.m_strText, "ab");
}

struct VersionCase {
    int32_t nVersion;
    int32_t nExpectAdded;  // 77 = the default kept
};

TEST_F(RecordFileTest, FieldsFollowTheFileVersion) {
    // 700 and 699 lie on either side of the gate for m_nAdded. 299 also stores the retired field,
    // so reading 42 into m_nValue there proves that the field was skipped properly.
    const VersionCase cases[] = {{753, 1234}, {754, 1234}, {700, 1234}, {699, 77}, {299, 77}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nVersion);
        cSampleRecord r;
        ASSERT_TRUE(r.Load(Write(SampleFile(c.nVersion, "n", "t")).c_str()));
        EXPECT_EQ(g_nFileVersion, c.nVersion);
        EXPECT_EQ(r.m_byKind, 5);
        EXPECT_EQ(r.m_anOther[2], -6);
        EXPECT_EQ(r.m_nValue, 42);
        EXPECT_EQ(r.m_dRate, 0.1);
        EXPECT_EQ(r.m_nAdded, c.nExpectAdded);
        EXPECT_EQ(r.m_strName, "n");
        EXPECT_EQ(r.m_strText, "t");
        // Whatever the file, the tables describe the current layout afterwards.
        EXPECT_EQ(r.Layout().nVersion, DATA_VERSION);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(RecordFileTest, CarriageReturnsAreStrippedWhenAsked) {
    cSampleRecord r;
    ASSERT_TRUE(r.Load(Write(SampleFile(753, "a\r\nb", "")).c_str()));
    EXPECT_EQ(r.m_strName, "a\nb");
    g_bStripCR = 0;
    ASSERT_TRUE(r.Load(Write(SampleFile(753, "a\r\nb", "")).c_str()));
    EXPECT_EQ(r.m_strName, "a\r\nb");
}

TEST_F(RecordFileTest, FewerFieldsThanRegisteredKeepTheRest) {
    cSampleRecord r;
    r.m_nValue = 9;
    ByteWriter w;
    // One field and no strings: the single byte goes to m_byKind, the first plain field
    // registered, and the others keep what they had before the load.
    w.U32(753).U32(1).I8(3).U32(0);
    ASSERT_TRUE(r.Load(Write(w).c_str()));
    EXPECT_EQ(r.m_byKind, 3);
    EXPECT_EQ(r.m_nValue, 9);
}

TEST_F(RecordFileTest, MissingOrEmptyPathLeavesTheRecordUnchanged) {
    cSampleRecord r;
    r.m_nValue = 5;
    // A marker value: a load that never opens a file must leave the thread's file version alone
    // too.
    g_nFileVersion = 600;
    EXPECT_FALSE(r.Load(""));
    EXPECT_FALSE(r.Load(nullptr));
    EXPECT_FALSE(r.Load(m_Dir.File("none.dat").c_str()));
    EXPECT_EQ(r.m_nValue, 5);
    EXPECT_EQ(g_nFileVersion, 600);
    EXPECT_EQ(Log(), "");
}

struct BadFileCase {
    const char* lpszWhat;
    ByteWriter bytes;
};

TEST_F(RecordFileTest, DamagedFilesAreRefusedWithOneLogLine) {
    // Valid fields let the string cases get past the first part of the record, so that the string
    // checks are what refuses them.
    auto fields = SampleFields(753, 1);
    const BadFileCase cases[] = {
        {"no version word", ByteWriter().U8(1).U8(2)},
        {"ends inside the fields", ByteWriter().U32(753).U32(6).I8(1).I16(2)},
        {"ends before the strings", ByteWriter().U32(753).Append(fields)},
        {"surplus field", ByteWriter().U32(753).U32(8).Fill(40)},
        {"field count 0x80000000", ByteWriter().U32(753).U32(0x80000000u).U32(0)},
        {"field count 0xFFFFFFFF", ByteWriter().U32(753).U32(0xFFFFFFFFu).U32(0)},
        {"string count 0x80000000", ByteWriter().U32(753).Append(fields).U32(0x80000000u)},
        {"string count 0xFFFFFFFF", ByteWriter().U32(753).Append(fields).U32(0xFFFFFFFFu)},
        {"surplus string", ByteWriter().U32(753).Append(fields).U32(3).U32(1).U32(1).U32(1)},
        {"huge string length", ByteWriter().U32(753).Append(fields).U32(1).U32(0xFFFFFFF0u).Bytes("abc")},
        {"string without NUL", ByteWriter().U32(753).Append(fields).U32(1).U32(4).Bytes("abcd")},
        {"string cut short", ByteWriter().U32(753).Append(fields).U32(1).U32(10).Bytes("abc")},
        {"string length 0", ByteWriter().U32(753).Append(fields).U32(1).U32(0)},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        // Each case has its own file name, so the name found in the log can only come from this
        // load.
        std::string name = "bad" + std::to_string(i++) + ".dat";
        std::string path = Write(c.bytes, name.c_str());
        std::string before = Log();
        cSampleRecord r;
        EXPECT_FALSE(r.Load(path.c_str()));
        std::string added = Log().substr(before.size());
        EXPECT_NE(added.find(name), std::string::npos) << added;
        // Exactly one line is allowed, so a failure must not be reported again by an outer reader.
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
        // A failed load, too, must put the tables back to the current layout, or a later save
        // would write the wrong fields.
        EXPECT_EQ(r.Layout().nVersion, DATA_VERSION);
    }
}

TEST_F(RecordFileTest, FailedSaveLeavesTheOldFileAndNoTemporary) {
    class cFailingRecord : public cSampleRecord {
    public:
        bool Write(FILE* f) override {
            // The full image is written before failure is returned, so Save already has output in
            // hand that it must throw away instead of putting it over the old file.
            cSampleRecord::Write(f);
            return false;
        }
    };
    std::string path = Write(SampleFile(753, "old", "old"));
    auto before = ReadAll(path);
    cFailingRecord r;
    EXPECT_FALSE(r.Save(path.c_str()));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_FALSE(r.Save(m_Dir.File("missing_folder/r.dat").c_str()));
    size_t nFiles = 0;
    // A leftover temporary file would be counted as a third regular file.
    for (auto& e : std::filesystem::directory_iterator(m_Dir.Path())) nFiles += e.is_regular_file();
    EXPECT_EQ(nFiles, 2u);  // the record and the log
}

TEST_F(RecordFileTest, SaveReplacesTheFileWholly) {
    std::string path = Write(SampleFile(753, "old", "a much longer old text than the new one"));
    cSampleRecord r;
    r.m_strName = "new";
    ASSERT_TRUE(r.Save(path.c_str()));
    cSampleRecord back;
    ASSERT_TRUE(back.Load(path.c_str()));
    EXPECT_EQ(back.m_strName, "new");
    EXPECT_EQ(back.m_strText, "");
}

TEST_F(RecordFileTest, FileVersionBelongsToTheReadingThread) {
    std::string path = Write(SampleFile(650, "", ""));
    g_nFileVersion = 753;
    int32_t nSeenThere = 0;
    // The file version is kept per thread: the reader sees 650 from its own load while this
    // thread's 753 stays. Joining before the checks makes nSeenThere readable without a lock.
    std::thread reader([&] {
        cSampleRecord r;
        r.Load(path.c_str());
        nSeenThere = g_nFileVersion;
    });
    reader.join();
    EXPECT_EQ(nSeenThere, 650);
    EXPECT_EQ(g_nFileVersion, 753);
}

TEST(RecordCopy, CopiesShareTablesAndOwnTheirValues) {
    cSampleRecord a;
    a.m_strName = "first";
    a.m_nValue = 3;
    cSampleRecord b = a;
    cSampleRecord c;
    c = a;
    EXPECT_EQ(&b.Layout(), &a.Layout());
    EXPECT_EQ(&c.Layout(), &a.Layout());
    a.m_strName = "changed";
    // b uses the same tables as a, so tables bound to a's own members would make this call zero
    // a.m_nValue.
    b.Clear();
    EXPECT_EQ(a.m_nValue, 3);
    EXPECT_EQ(c.m_strName, "first");
    EXPECT_EQ(c.m_nValue, 3);
}

TEST(RecordCopy, CopyFromAndClearWalkTheRegisteredFields) {
    cSampleRecord a;
    a.m_anOther[1] = 8;
    a.m_dRate = 2.5;
    a.m_strText = "t";
    cSampleRecord b;
    b.CopyFrom(a);
    EXPECT_EQ(b.m_anOther[1], 8);
    EXPECT_EQ(b.m_dRate, 2.5);
    EXPECT_EQ(b.m_strText, "t");
    b.Clear();
    EXPECT_EQ(b.m_anOther[1], 0);
    // Clear zeroes fields and does not bring back constructor defaults, so this is 0 and not 77.
    EXPECT_EQ(b.m_nAdded, 0);
    EXPECT_EQ(b.m_strText, "");
}

TEST(RecordCopy, StripCRTouchesEveryString) {
    cSampleRecord r;
    // Carriage returns go wherever they stand, not only in front of a line feed.
    r.m_strName = "\ra\r";
    r.m_strText = "b\r\n";
    r.StripCR();
    EXPECT_EQ(r.m_strName, "a");
    EXPECT_EQ(r.m_strText, "b\n");
}

class RecordListTest : public RecordFileTest {
protected:
    bool ReadList(const ByteWriter& w, std::vector<cSampleRecord>& v) {
        FILE* f = RecordFileOpenRead(Write(w, "list.dat").c_str());
        // The ASSERT macros return without a value and cannot be used in a function returning
        // bool, hence the check and the separate return.
        EXPECT_NE(f, nullptr);
        if (!f) return false;
        // The callback sets up the default element after it was cleared, so an element whose file
        // lacks m_nValue shows -1.
        bool bOk = ReadRecordList(v, f, [](cSampleRecord& r) { r.m_nValue = -1; });
        RecordFileClose(f);
        return bOk;
    }
};

TEST_F(RecordListTest, ElementsStartFromTheDefaultElement) {
    ByteWriter w;
    w.U32(650).I32(2);
    // An old element leaves m_nAdded at the default element's value, which Clear
    // set to 0; one with no fields keeps the list default of m_nValue.
    w.Append(SampleFields(650, 11)).U32(0);
    w.U32(0).U32(0);
    // Three elements are there beforehand to show that reading replaces the list instead of adding
    // to it.
    std::vector<cSampleRecord> v(3);
    ASSERT_TRUE(ReadList(w, v));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].m_nValue, 11);
    EXPECT_EQ(v[0].m_nAdded, 0);
    EXPECT_EQ(v[1].m_nValue, -1);
}

TEST_F(RecordListTest, ImpossibleCountsAreRefusedBeforeAllocating) {
    // An element takes at least 8 bytes, its two count words, and only 8 bytes follow here. Even
    // the modest count 3 is therefore impossible.
    for (int32_t n : {-1, 0x7FFFFFFF, 3}) {
        SCOPED_TRACE(n);
        ByteWriter w;
        w.U32(753).I32(n).U32(0).U32(0);
        std::vector<cSampleRecord> v(2);
        EXPECT_FALSE(ReadList(w, v));
        EXPECT_TRUE(v.empty());
        EXPECT_NE(RecordReadError().find("count"), std::string::npos);
    }
}

// A count as large as the file allows, with a damaged second element: the list grows
// with what was read instead of holding the whole count before the first element.
TEST_F(RecordListTest, MemoryFollowsTheElementsRead) {
    constexpr size_t kFileBytes = 1 << 20;
    ByteWriter w;
    // The count is (1048576 - 8) / 8 = 131071, exactly what fits at 8 bytes an element, so it
    // passes the count check. The first element is empty and valid, and the second fails on its
    // field count of 99.
    w.U32(753).I32(static_cast<int32_t>((kFileBytes - 8) / 8)).U32(0).U32(0).U32(99);
    w.Fill(kFileBytes - w.Size());
    std::vector<cSampleRecord> v;
    EXPECT_FALSE(ReadList(w, v));
    EXPECT_EQ(v.size(), 1u);
    // At most a megabyte of elements ahead, not the count's 15 MB.
    EXPECT_LE(v.capacity() * sizeof(cSampleRecord), size_t{1} << 20);
    EXPECT_NE(RecordReadError().find("99 fields"), std::string::npos) << RecordReadError();
}

TEST_F(RecordListTest, ATruncatedElementIsDroppedWithTheRest) {
    ByteWriter w;
    // The second element ends after its one field, where its string count should follow. It must
    // not stay in the list half read.
    w.U32(753).I32(2).Append(SampleFields(753, 11)).U32(0).U32(1).I8(9);
    std::vector<cSampleRecord> v;
    EXPECT_FALSE(ReadList(w, v));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].m_nValue, 11);
}

TEST_F(RecordListTest, EmptyListAndRoundTrip) {
    std::vector<cSampleRecord> v;
    ASSERT_TRUE(ReadList(ByteWriter().U32(753).I32(0), v));
    EXPECT_TRUE(v.empty());

    v.resize(2);
    v[1].m_strName = "second";
    FILE* f = RecordFileOpenWrite(m_Dir.File("out.dat").c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WriteRecordList(v, f));
    ASSERT_TRUE(RecordFileClose(f));
    std::vector<cSampleRecord> back;
    f = RecordFileOpenRead(m_Dir.File("out.dat").c_str());
    ASSERT_TRUE(ReadRecordList(back, f));
    RecordFileClose(f);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].m_strName, "second");
}

TEST_F(RecordListTest, AnyDamagedByteIsReadOrRefusedCleanly) {
    ByteWriter whole;
    whole.U32(753).I32(2).Append(SampleImage(753, "name", "text")).Append(SampleImage(753, "", "x"));
    const std::vector<uint8_t>& bytes = whole.Data();
    // Starts behind the version word, since changing that would select another layout instead of
    // damaging this one.
    for (size_t i = 4; i < bytes.size(); ++i) {
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x80}, uint8_t{0xFF}}) {
            SCOPED_TRACE(testing::Message() << "byte " << i << " = " << int{value});
            std::vector<uint8_t> damaged = bytes;
            damaged[i] = value;
            ByteWriter w;
            w.Bytes(std::string(damaged.begin(), damaged.end()));
            std::vector<cSampleRecord> v;
            bool bOk = ReadList(w, v);
            // Many changed bytes still give a readable list, for example inside a number, so
            // success is not ruled out. What must hold is that the result and the error text agree
            // and that no more than the two stored elements appear.
            EXPECT_EQ(bOk, RecordReadError().empty());
            EXPECT_LE(v.size(), 2u);
        }
    }
}

}  // namespace serial_record_test
