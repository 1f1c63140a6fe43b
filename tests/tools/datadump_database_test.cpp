// tests/tools/datadump_database_test.cpp
// datadump on the ten database files.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/datadump_run.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace datadump_database_test {

namespace {

// The length written counts the closing zero, so "hero" goes out as 5, its four letters and a 0
// byte. An empty string is the length 1 alone, with no byte after it. The writer is returned so
// that a chain can go on from it.
ByteWriter& Str(ByteWriter& w, const std::string& s) {
    return s.empty() ? w.U32(1) : w.U32(static_cast<uint32_t>(s.size() + 1)).Bytes(s).U8(0);
}

// One motion holding one frame: the frame shows pattern as m_nPattern, then 2 as m_nWait and 0 as
// m_bLock. The chain yields a reference to the local writer, and returning by value copies it
// before the local goes.
ByteWriter Anime(const std::string& name, int32_t pattern) {
    ByteWriter w;
    w.U32(3).I16(0).U8(1).I16(0).U32(1);
    Str(w, name);
    return w.I32(1).U32(3).I32(pattern).I32(2).I32(0).U32(0);
}

// kind comes back as m_nKind, and the five values after it as m_anParam, in the order written: [5,
// 1, 2, 3, 4].
ByteWriter EffectParams(int32_t kind) {
    ByteWriter w;
    w.U32(2).I32(kind).I32(5).I32(1).I32(2).I32(3).I32(4).U32(1);
    return Str(w, "fx");
}

// The element shared by the picture, sound and music cases, which differ only in the file name.
ByteWriter Media(const std::string& file) {
    ByteWriter w;
    w.U32(1).I32(0).U32(2).U32(1);
    return Str(w, file);
}

}  // namespace

TEST(DatadumpDatabase, PrintsEveryDatabaseFile) {
    ByteWriter animeSet;
    // Str is a free function, so each chain breaks off around it; the order of the statements is
    // the order of the bytes.
    animeSet.U32(3).I32(4).I32(8).I32(2).U32(1);
    Str(animeSet, "hero").I32(1).Append(Anime("stand", 6));
    ByteWriter bmp;
    bmp.U32(3).I32(0).I32(1).I32(3).U32(2).U32(1);
    Str(bmp, "b.bmp");
    ByteWriter sword;
    // The 7 lies behind the filled run, so it shows as m_nDuration only if everything before it
    // was read at its right width.
    sword.U32(1).I32(0).U32(3).U32(1).U32(1).U32(1).I32(1).U32(10).Fill(36).I32(7).U32(0);
    ByteWriter effect;
    effect.U32(4).I32(0).I32(48).I32(32).I32(0).U32(2).U32(1).U32(1).I32(1).U32(2).I32(3).I32(4).U32(0);

    // One element's bytes under the class name that --list is given.
    struct Case {
        const char* lpszClass;
        ByteWriter element;
        const char* lpszShown;  // a line the output must hold
    };
    // Paths hold single backslashes in the file and doubled ones in the output, hence the four in
    // a literal.
    const Case kCases[] = {
        {"cAnimeSetRecord", animeSet, "\"m_vMotion\": ["},
        {"cAnimeRecord", Anime("run", 5), "\"m_nPattern\": 5,"},
        {"cBmpCharaExcRecord", bmp, "\"m_nCellBlocks\": 3"},
        {"cSwordTypeRecord", sword, "\"m_nDuration\": 7"},
        {"cEffectRecord", effect, "\"m_nWait\": 4"},
        {"cCharaEffectRecord", EffectParams(4), "\"m_anParam\": [5, 1, 2, 3, 4]"},
        {"cScrEffectRecord", EffectParams(1), "\"m_nKind\": 1,"},
        {"cPictureRecord", Media("bmp\\picture\\p.bmp"), "\"m_strFile\": \"bmp\\\\picture\\\\p.bmp\""},
        {"cSoundRecord", Media("wave\\s.wav"), "\"m_nTag\": 0,"},
        {"cBgmRecord", Media("bgm\\b.ogg"), "\"m_strFile\": \"bgm\\\\b.ogg\""},
    };
    TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lpszClass);
        ByteWriter file;
        // The second number is the count of elements that follow.
        file.U32(753).I32(1).Append(c.element);
        ASSERT_TRUE(file.WriteTo(dir.File("db.dat")));
        ToolRun run =
            RunDatadump(dir, std::string("--list ") + c.lpszClass + " '" + dir.File("db.dat") + "'");
        EXPECT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_NE(run.sOut.find(c.lpszShown), std::string::npos) << run.sOut;
    }
}

TEST(DatadumpDatabase, AnimationSetShowsItsMotionsWithTheirFrames) {
    TempDir dir;
    ByteWriter file;
    // The offsets 4, 8 and 2 precede the name in the file, yet the name is printed first.
    file.U32(753).I32(1).U32(3).I32(4).I32(8).I32(2).U32(1);
    Str(file, "hero").I32(1).Append(Anime("stand", 6));
    ASSERT_TRUE(file.WriteTo(dir.File("AnimeSet.dat")));
    ToolRun run = RunDatadump(dir, "--list cAnimeSetRecord '" + dir.File("AnimeSet.dat") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    // Compared whole, so a change in field order, indentation or line ends fails here.
    EXPECT_EQ(
        run.sOut,
        "[\n  {\n    \"m_strName\": \"hero\",\n    \"m_nInvincibleOffset\": 4,\n"
        "    \"m_nBlockCharaOffset\": 8,\n    \"m_nFlyingOffset\": 2,\n    \"m_vMotion\": [\n"
        "      {\n        \"m_strName\": \"stand\",\n        \"m_nAux1\": 0,\n        \"m_byAux2\": 1,\n"
        "        \"m_nAux3\": 0,\n        \"m_vFrame\": [\n          {\n            \"m_nPattern\": 6,\n"
        "            \"m_nWait\": 2,\n            \"m_bLock\": 0\n          }\n        ]\n      }\n"
        "    ]\n  }\n]\n");
}

TEST(DatadumpDatabase, EmptyDatabaseFileShowsNoRecord) {
    TempDir dir;
    ASSERT_TRUE(ByteWriter().U32(753).I32(0).WriteTo(dir.File("Sound.dat")));
    ToolRun run = RunDatadump(dir, "--list cSoundRecord '" + dir.File("Sound.dat") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    EXPECT_EQ(run.sOut.find("m_strName"), std::string::npos) << run.sOut;
}

TEST(DatadumpDatabase, DamagedDatabaseFileIsRefused) {
    TempDir dir;
    ByteWriter file;
    // The count promises two elements and only one follows, so the data runs out at the second.
    file.U32(753).I32(2).Append(Media("a"));
    ASSERT_TRUE(file.WriteTo(dir.File("Sound.dat")));
    ToolRun run = RunDatadump(dir, "--list cSoundRecord '" + dir.File("Sound.dat") + "'");
    EXPECT_EQ(run.nStatus, 1);
    // The first element is complete, but not even that may be printed once the file is refused.
    EXPECT_EQ(run.sOut, "");
    EXPECT_NE(run.sErr.find("ends early"), std::string::npos) << run.sErr;
}

}  // namespace datadump_database_test
