// tests/tools/datadump_palette_test.cpp
// datadump on palette files: read into the common palette after the project's
// databases, as the player reads it at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/content/def_fixtures.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/datadump_run.h"

namespace {

using deffix::Block;
using deffix::BlockImage;
using deffix::Item;
using deffix::ItemImage;

// A palette whose entry 3 inherits the name of entry 1 and whose block 1 refers to
// item 2 of the common palette (3 items: valid only against the palette itself), and
// whose item 1 plays sound 5.
ByteWriter Palette() {
    Block named;
    named.name = "stone";
    named.itemKind = 1;
    named.itemIndex = 2;
    Block heir;
    heir.inheritMode = 1;
    heir.inheritIndex = 1;
    heir.switches[0] = 1;
    Item item;
    item.sound = 5;
    return deffix::PaletteFile(
        DATA_VERSION, {BlockImage(Block{}), BlockImage(named), BlockImage(Block{}), BlockImage(heir)}, {},
        {ItemImage(Item{}), ItemImage(item), ItemImage(Item{})});
}

TEST(DatadumpPalette, ResolvesInheritanceAndReferencesAgainstThePaletteItself) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "data");
    ASSERT_TRUE(Palette().WriteTo(dir.File("data/CommonPalette.cplt4")));
    ToolRun run = RunDatadump(dir, "--palette '" + dir.File("data/CommonPalette.cplt4") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    EXPECT_NE(run.sErr.find("default databases"), std::string::npos) << run.sErr;
    const std::string& out = run.sOut;
    EXPECT_EQ(out.rfind("{\n  \"m_vBlock\": [", 0), 0u) << out;
    // The heir carries the inherited name; its switches are cleared after reading.
    size_t nHeir = out.find("\"m_nInheritIndex\": 1,");
    ASSERT_NE(nHeir, std::string::npos) << out;
    EXPECT_NE(out.find("\"m_strName\": \"stone\"", nHeir), std::string::npos);
    EXPECT_EQ(out.find("\"m_vInheritSwitch\": [1"), std::string::npos);
    EXPECT_NE(out.find("\"m_byItemKind\": 1,\n      \"m_nItemIndex\": 2,"), std::string::npos) << out;
    // Two default databases' sounds: sound 5 is out of range.
    EXPECT_EQ(out.find("\"m_nSound\": 5"), std::string::npos);
    EXPECT_NE(out.find("\"m_vChara\": ["), std::string::npos);
}

TEST(DatadumpPalette, ReadsTheProjectDatabasesFirst) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "data" / "database");
    for (const char* name : {"AnimeSet", "Anime", "Bmp_CharaExc", "SwordType", "Effect", "CharaEffect",
                             "ScrEffect", "Picture", "Sound", "Bgm"}) {
        ByteWriter db;
        db.U32(DATA_VERSION).I32(0);
        if (std::string(name) == "Sound") {
            db = ByteWriter();
            db.U32(DATA_VERSION).I32(6);
            for (int i = 0; i < 6; ++i) db.U32(1).I32(0).U32(2).U32(1).U32(1);
        }
        ASSERT_TRUE(db.WriteTo(dir.File(std::string("data/database/") + name + ".dat")));
    }
    ASSERT_TRUE(Palette().WriteTo(dir.File("data/CommonPalette.cplt4")));
    ToolRun run = RunDatadump(dir, "--palette '" + dir.File("data/CommonPalette.cplt4") + "'");
    ASSERT_EQ(run.nStatus, 0) << run.sErr;
    EXPECT_EQ(run.sErr, "");
    EXPECT_NE(run.sOut.find("\"m_nSound\": 5"), std::string::npos) << run.sOut;
}

TEST(DatadumpPalette, DamagedPaletteIsRefusedWithTheReason) {
    TempDir dir;
    ByteWriter whole = Palette();
    ByteWriter cut;
    for (size_t i = 0; i + 3 < whole.Size(); ++i) cut.U8(whole.Data()[i]);
    ASSERT_TRUE(cut.WriteTo(dir.File("p.cplt4")));
    ToolRun run = RunDatadump(dir, "--palette '" + dir.File("p.cplt4") + "'");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.sOut, "");
    EXPECT_NE(run.sErr.find("ends early"), std::string::npos) << run.sErr;
    ByteWriter longer = Palette();
    longer.U32(7);
    ASSERT_TRUE(longer.WriteTo(dir.File("q.cplt4")));
    run = RunDatadump(dir, "--palette '" + dir.File("q.cplt4") + "'");
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.sErr.find("bytes follow"), std::string::npos) << run.sErr;
}

}  // namespace
