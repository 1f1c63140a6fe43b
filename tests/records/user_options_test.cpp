// tests/records/user_options_test.cpp
#include "records/user_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace user_options_test {

namespace {

// Saves and loads the option and boot records through real files in a temporary folder. The
// expected files are built word by word with the byte writer, not by the record code, so a layout
// mistake shared by Save and Load still shows. Save is compared byte for byte. Load is given good,
// out-of-range, missing and cut files.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

void WriteBytes(const std::filesystem::path& p, const ByteWriter& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.Data().data()), static_cast<std::streamsize>(b.Size()));
}

// Version word, the four int32 options, one string: its length with the zero, its bytes.
ByteWriter OptionDat(int32_t palette, int32_t bgm, int32_t se, int32_t mode, const std::string& name) {
    ByteWriter b;
    // The stored length counts the closing zero: "aaa" is written as 4, followed by 4 bytes.
    b.U32(753).U32(4).I32(palette).I32(bgm).I32(se).I32(mode).U32(1).U32(
        static_cast<uint32_t>(name.size() + 1));
    b.Bytes(name).U8(0);
    return b;
}

}  // namespace

TEST(UserOptions, NewOptionsSaveAsTheirDefaults) {
    TempDir dir;
    cOptionData option;
    ASSERT_TRUE(option.Save(dir.File("Option.dat").c_str()));
    EXPECT_EQ(ReadBytes(dir.Path() / "Option.dat"), OptionDat(0, 1, 7, 0, "aaa").Data());

    cBootRecord boot;
    boot.m_bNoAsk = 1;
    ASSERT_TRUE(boot.Save(dir.File("Boot.dat").c_str()));
    ByteWriter want;
    // A record without strings still ends with a string count, here 0.
    want.U32(753).U32(2).I32(1).I32(1).U32(0);
    EXPECT_EQ(ReadBytes(dir.Path() / "Boot.dat"), want.Data());
}

TEST(UserOptions, StoredValuesOutsideTheirRangesTakeTheDefaults) {
    TempDir dir;
    // The first row holds values that are kept, the second goes one past each upper limit. A bad
    // value takes the default and is not clamped: a sound volume of 11 becomes 7, not 10.
    const struct {
        int32_t palette, bgm, se, mode;
        int32_t wantPalette, wantBgm, wantSe, wantMode;
    } kCases[] = {
        {23, 0, 10, 3, 23, 0, 10, 3},
        {24, 2, 11, 4, 0, 1, 7, 0},
        {-1, -1, -1, -1, 0, 1, 7, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.palette);
        WriteBytes(dir.Path() / "Option.dat", OptionDat(c.palette, c.bgm, c.se, c.mode, "xyz"));
        cOptionData option;
        // Load succeeds even when its values are replaced, and the name after them is still read.
        ASSERT_TRUE(option.Load(dir.File("Option.dat").c_str()));
        EXPECT_EQ(option.m_nPalette, c.wantPalette);
        EXPECT_EQ(option.m_bBgm, c.wantBgm);
        EXPECT_EQ(option.m_nSeVolume, c.wantSe);
        EXPECT_EQ(option.m_nRankEntryMode, c.wantMode);
        EXPECT_EQ(option.m_strName, "xyz");
    }
}

TEST(UserOptions, MissingOrTruncatedBootFileLeavesTheLauncherDefaults) {
    TempDir dir;
    cBootRecord boot;
    // This load must come before the write below, which creates the same file.
    EXPECT_FALSE(boot.Load(dir.File("Boot.dat").c_str()));
    ByteWriter cut;
    // The count promises two values but the file ends after the first, so Load runs out of data.
    cut.U32(753).U32(2).I32(0);
    WriteBytes(dir.Path() / "Boot.dat", cut);
    cBootRecord damaged;
    EXPECT_FALSE(damaged.Load(dir.File("Boot.dat").c_str()));
    EXPECT_EQ(boot.m_nRenderer, 1);
    EXPECT_EQ(boot.m_bNoAsk, 0);
    EXPECT_EQ(damaged.m_bNoAsk, 0);
}

}  // namespace user_options_test
