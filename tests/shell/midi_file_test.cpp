// tests/shell/midi_file_test.cpp
#include "shell/midi_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/report_log.h"
#include "tests/support/midi_writer.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace midi_file_test {

namespace {

// Reads in binary mode so that the log's "\r\n" stays two bytes on every platform. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Works in a temporary directory that exists before SetUp opens the log there, as members are
// built first. The tests open files by relative name, so they rely on those names landing in that
// directory.
class MidiFileTest : public ::testing::Test {
protected:
    TempDir m_Dir{true};
    void SetUp() override { ASSERT_EQ(ReportLogInit("Report_Game.txt"), 1); }
    std::string Log() const { return ReadAll(m_Dir.Path() / "Report_Game.txt"); }

    // Writes the file as "song.mid" and reads it back.
    std::vector<uint8_t> Convert(const ByteWriter& file) {
        // EXPECT and not ASSERT, as a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(file.WriteTo(m_Dir.File("song.mid")));
        cMidiFile midi("song.mid");
        // Copies the image, because midi is destroyed on return. A refused file has no image and
        // comes back as an empty vector, which the header test checks for.
        return midi.Image() ? *midi.Image() : std::vector<uint8_t>{};
    }
};

}  // namespace

TEST(Vlq, WritesAtMostFourBytesAndNothingForLargerValues) {
    struct Case {
        uint32_t value;
        std::vector<uint8_t> bytes;
    };
    // Seven bits go in each byte, highest group first, with the top bit set on all but the last.
    // 0x2000 is 64 * 128, so it becomes 0x80 | 64 = 0xC0 and then 0x00. Four bytes hold 28 bits,
    // so 0x0FFFFFFF is the largest value that fits and 0x10000000 writes nothing.
    const Case cases[] = {
        {0x00, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x10000000, {}},
        {0xFFFFFFFF, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The filler shows any byte written beyond the returned count. When the count is 0, even
        // the first byte has to stay as it was.
        uint8_t out[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        const int n = WriteVlq(out, c.value);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes);
        EXPECT_EQ(out[n], 0xAA);  // nothing past what it counts
    }
}

TEST(Vlq, ReadsUpToFourBytesAndRefusesAFifth) {
    struct Case {
        std::vector<uint8_t> bytes;
        int read;
        uint32_t value;
    };
    const Case cases[] = {
        {{0x00}, 1, 0},
        {{0x81, 0x00}, 2, 0x80},
        {{0x81, 0x80, 0x00}, 3, 0x4000},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 4, 0x0FFFFFFF},
        {{0x80, 0x80, 0x80, 0x80, 0x00}, 0, 0},
    };
    for (const Case& c : cases) {
        // A start value that no row expects, so the refused five-byte row proves that the value is
        // set to 0 and not left alone.
        uint32_t v = 12345;
        EXPECT_EQ(ReadVlq(c.bytes.data(), &v, c.bytes.size()), c.read);
        EXPECT_EQ(v, c.value);
    }
    const uint8_t cut[] = {0x81, 0x80};  // the continuation runs past the bytes given
    uint32_t v;
    // Both bytes have the continuation bit set, so a third would be needed, but the limit is 2.
    // Only the count is checked here, not the value.
    EXPECT_EQ(ReadVlq(cut, &v, 2), 0);
}

namespace {

// The rebuild of events given directly, as no file gives a gap beyond four bytes: each
// a note-on whose bytes after the status lie at offset 14 of the header bytes.
class cEventsImage : public cMidiFile {
public:
    cEventsImage() : cMidiFile("none.mid") {}
    std::vector<uint8_t> Build(const std::vector<uint64_t>& times) {
        // A 14-byte header, format 0 with one track and division 96, followed by the two data
        // bytes that every event shares.
        static const uint8_t kFile[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 0x3C, 0x64};
        std::vector<cParseNode> events;
        for (uint64_t t : times) events.push_back({t, 0x90, 14, 2});
        return *BuildFormat0(kFile, events);
    }
};

}  // namespace

TEST_F(MidiFileTest, AGapBeyondFourBytesIsCappedAndTheImageStaysWhole) {
    // The first gap is 0x10000000, one more than four bytes can hold, and the second is far
    // larger; both must be written as 0x0FFFFFFF. The last event lies 1 after kLater and keeps a
    // delta of 1, so deltas are taken from the real times and a capped gap is not made up for
    // later.
    const uint64_t kLate = 5 + 0x10000000ull, kLater = kLate + 0xFFFFFFFFFull;
    MidiTrackWriter expected;
    expected.Event(5, {0x90, 0x3C, 0x64})
        .Event(0x0FFFFFFF, {0x90, 0x3C, 0x64})
        .Event(0x0FFFFFFF, {0x90, 0x3C, 0x64})
        .Event(1, {0x90, 0x3C, 0x64});
    EXPECT_EQ(cEventsImage().Build({5, kLate, kLater, kLater + 1}), Format0Image(96, expected));
}

TEST_F(MidiFileTest, RefusedHeadersLogTheirFirstFailingLine) {
    const std::string notStandard4 = "\x95\x57\x8f\x80MIDI\x82\xc5\x82\xc8\x82\xa2(4)";
    const std::string notStandard6 = "\x95\x57\x8f\x80MIDI\x82\xc5\x82\xc8\x82\xa2(6)";
    // The literal is split before the digit because a hex escape takes in every hex digit that
    // follows it; joined up, \xaa and 2 would be read as one escape.
    const std::string format2 =
        "\x91\xce\x89\x9e\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x82\xaa"
        "2\x82\xc5\x82\xc8\x82\xa2";
    const std::string format01 =
        "\x91\xce\x89\x9e\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x82\xaa"
        "0\x82\xdc\x82\xbd\x82\xcd"
        "1\x82\xc5\x82\xc8\x82\xa2";
    // Stops after the format field, 4 + 4 + 2 = 10 bytes, so rows that use it as it stands are cut
    // short as well. The RIFF and size 7 rows still log their own line, since the identifier and
    // the length are checked before that.
    auto header = [](const char* id, uint32_t length, uint16_t format) {
        ByteWriter w;
        w.Bytes(id);
        PutBE32(w, length);
        PutBE16(w, format);
        return w;
    };
    // A track holding only its end, so that nothing but the format number is wrong in the format 2
    // and format 3 rows.
    MidiTrackWriter end;
    end.End(0);
    struct Case {
        const char* what;
        ByteWriter file;
        std::string line;
    };
    std::vector<Case> cases = {
        {"RIFF", header("RIFF", 6, 0), notStandard4},
        {"3 bytes", ByteWriter().Bytes("MTh"), notStandard4},
        {"size 7", header("MThd", 7, 0), notStandard6},
        {"format 2", MidiFile(2, 96, {end}), format2},
        {"format 3", MidiFile(3, 96, {end}), format01},
        {"8 bytes", ByteWriter().Bytes("MThd").Fill(3).U8(6), format01},
        {"10 bytes", header("MThd", 6, 0), notStandard4},
        {"no MTrk", header("MThd", 6, 0).U8(0).U8(1).U8(0).U8(96).Bytes("MTrX"), notStandard4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts the log afresh for each row; the check below compares the whole log, so it also
        // proves that only one line was written.
        ReportLogInit("Report_Game.txt");
        EXPECT_TRUE(Convert(c.file).empty());
        EXPECT_EQ(Log(), "Midi song.mid Init " + c.line + "\r\n");
    }
}

TEST_F(MidiFileTest, AMissingFileIsLoggedAndLeavesNoImage) {
    cMidiFile midi("bgm\\None.mid");
    EXPECT_EQ(midi.Image(), nullptr);
    EXPECT_EQ(Log(),
              "Midi bgm\\None.mid Create \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8a\x4a\x82\xaf\x82\xdc"
              "\x82\xb9\x82\xf1\r\n");
}

TEST_F(MidiFileTest, FileNamesGoThroughThePathMapping) {
    std::filesystem::create_directory(m_Dir.Path() / "BGM");
    MidiTrackWriter t;
    t.Event(0, {0x90, 0x3C, 0x64}).End(10);
    ASSERT_TRUE(MidiFile(0, 96, {t}).WriteTo(m_Dir.File("BGM/Title.MID")));
    // The name differs from the file on disk in its separator and in the case of both the
    // directory and the extension, so it opens only through the mapping.
    cMidiFile midi("bgm\\Title.mid");
    ASSERT_NE(midi.Image(), nullptr);
    EXPECT_EQ(*midi.Image(), Format0Image(96, t));
}

TEST_F(MidiFileTest, TracksMergeByTimeWithEqualTimesInTrackOrderAndOneEndAtTheLatest) {
    MidiTrackWriter t0, t1, expected;
    t0.Event(0, {0xB0, 0x07, 0x64}).Event(96, {0x90, 0x3C, 0x40}).End(0);  // ends at 96
    t1.Event(0, {0xC1, 0x05}).Event(96, {0x91, 0x40, 0x40}).End(104);      // ends at 200
    // Both tracks' own ends are dropped for a single one at the later time: 200 - 96 = 104 after
    // the last notes. At times 0 and 96 the event of t0 comes before that of t1, the second with a
    // delta of 0.
    expected.Event(0, {0xB0, 0x07, 0x64})
        .Event(0, {0xC1, 0x05})
        .Event(96, {0x90, 0x3C, 0x40})
        .Event(0, {0x91, 0x40, 0x40})
        .End(104);
    EXPECT_EQ(Convert(MidiFile(1, 480, {t0, t1})), Format0Image(480, expected));
}

TEST_F(MidiFileTest, RunningStatusIsWrittenOutAndMetaAndSysexEventsAreKept) {
    MidiTrackWriter t, expected;
    t.Event(0, {0x90, 0x3C, 0x64})
        .Event(10, {0x3E, 0x64})                   // running status
        .Event(5, {0xFF, 0x01, 0x02, 'h', 'i'})    // text with a delta
        .Event(5, {0xF0, 0x03, 0x7E, 0x7F, 0xF7})  // sysex
        .Event(0, {0xC0, 0x05})
        .Event(1, {0x06})  // running status, one data byte
        .End(0);
    // Differs from the input in two events only: the note at delta 10 gets its 0x90 back, and the
    // program change at delta 1 its 0xC0. The second has one data byte, so the reader must know
    // the length from the remembered status.
    expected.Event(0, {0x90, 0x3C, 0x64})
        .Event(10, {0x90, 0x3E, 0x64})
        .Event(5, {0xFF, 0x01, 0x02, 'h', 'i'})
        .Event(5, {0xF0, 0x03, 0x7E, 0x7F, 0xF7})
        .Event(0, {0xC0, 0x05})
        .Event(1, {0xC0, 0x06})
        .End(0);
    EXPECT_EQ(Convert(MidiFile(0, 96, {t})), Format0Image(96, expected));
}

// A file byte by byte: header, then chunks of (id, bytes); the chunk length field
// can be given apart from the bytes.
ByteWriter Chunked(uint16_t nTracks, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                   int64_t lengthOfLast = -1) {
    ByteWriter f;
    f.Bytes("MThd");
    PutBE32(f, 6);
    PutBE16(f, 1);
    PutBE16(f, nTracks);
    PutBE16(f, 96);
    for (size_t i = 0; i < chunks.size(); ++i) {
        f.Bytes(chunks[i].first);
        bool bLast = i + 1 == chunks.size();
        // Only the last chunk can be given a false length. The parameter is wider than the 32-bit
        // field, so -1 can stand for the real size while every length the field can hold stays
        // usable.
        PutBE32(f, bLast && lengthOfLast >= 0 ? static_cast<uint32_t>(lengthOfLast)
                                              : static_cast<uint32_t>(chunks[i].second.size()));
        for (uint8_t b : chunks[i].second) f.U8(b);
    }
    return f;
}

TEST_F(MidiFileTest, DamagedTracksEndAtTheirChunkOrTheFileAndOtherChunksAreSkipped) {
    MidiTrackWriter note, expected, empty;
    // The note-off at 20 is the last whole event, so the expected image closes with an end at that
    // same time, a delta of 0.
    note.Event(0, {0x90, 0x3C, 0x64}).Event(20, {0x80, 0x3C, 0x00});  // no end-of-track
    expected.Event(0, {0x90, 0x3C, 0x64}).Event(20, {0x80, 0x3C, 0x00}).End(0);
    empty.End(0);
    // Adds the damaged bytes to a copy of the sound track, so each such row shows that the events
    // before the damage are kept.
    auto with = [&](std::initializer_list<uint8_t> tail) {
        MidiTrackWriter t = note;
        t.Raw(tail);
        return t.Bytes();
    };
    struct Case {
        const char* what;
        ByteWriter file;
        MidiTrackWriter image;
    };
    // The first event has a delta of 0 and then 0x3C with no status before it. Reading stops
    // there, so the valid note-on behind it is lost too and only the end remains.
    const std::vector<uint8_t> noStatus = {0x00, 0x3C, 0x64, 0x00, 0x90, 0x3C, 0x64};
    // Each damaged row breaks off in its own way. The cut event has one of its two data bytes, and
    // the meta event announces 0x7F = 127 bytes but has one. In the first row the count is 2 with
    // three chunks present, so the skipped chunk must not count as a track, or the notes in the
    // last one would be missed.
    std::vector<Case> cases = {
        {"a chunk of another kind is skipped",
         Chunked(2, {{"MTrk", {}}, {"XFIH", {0x90, 0x90, 0x90}}, {"MTrk", note.Bytes()}}), expected},
        {"a five-byte delta", Chunked(1, {{"MTrk", with({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x64})}}),
         expected},
        {"an event cut by the chunk end", Chunked(1, {{"MTrk", with({0x05, 0x90, 0x3C})}}), expected},
        {"a meta longer than the chunk", Chunked(1, {{"MTrk", with({0x05, 0xFF, 0x01, 0x7F, 'x'})}}),
         expected},
        {"a chunk length beyond the file", Chunked(1, {{"MTrk", note.Bytes()}}, 0xFFFFFF), expected},
        {"data with no status", Chunked(1, {{"MTrk", noStatus}}), empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Convert(c.file), Format0Image(96, c.image));
    }
}

}  // namespace midi_file_test
