// tests/shell/input_key_config_test.cpp
#include "shell/input_key_config.h"

#include <gtest/gtest.h>

#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// The 108-byte file: twelve {int32 device, uint16 code, 2 padding} entries, then
// count, joystick count and use flag.
ByteWriter KeyConfigFile() {
    ByteWriter w;
    // Devices run 8, 8, 8, 8, 0 to 7 and codes 0x100 to 0x10B, so an entry read from the wrong
    // place shows up. The padding is filled with 0xEEEE to betray a code read two bytes late.
    for (int i = 0; i < 12; ++i) w.I32(i < 4 ? 8 : i - 4).U16(static_cast<uint16_t>(0x100 + i)).U16(0xEEEE);
    w.I32(12).I32(3).I32(1);
    return w;
}

}  // namespace

TEST(KeyConfig, DefaultsAreTheArrowsAndEightLetterKeys) {
    KEYCONFIG c;
    DefaultKeyConfig(&c);
    // Virtual-key codes in entry order: left, right, up, down, then Z, X, C, V, A, S, D, F.
    const uint16_t keys[12] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(c.Entry[i].nDevice, 8) << i;
        EXPECT_EQ(c.Entry[i].wCode, keys[i]) << i;
    }
    EXPECT_EQ(c.nCount, 12);
    EXPECT_EQ(c.nJoyCount, 1);
    EXPECT_EQ(c.bUse, 0);
}

TEST(KeyConfig, ReadsTheWholeRecord) {
    TempDir dir(true);
    ByteWriter w = KeyConfigFile();
    // Twelve entries of 8 bytes and three 4-byte fields: 96 + 12 = 108.
    ASSERT_EQ(w.Size(), 108u);
    ASSERT_TRUE(w.WriteTo(dir.File("KeyConfig.dat")));
    KEYCONFIG c;
    ASSERT_EQ(ReadKeyConfig("KeyConfig.dat", &c), 1);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(c.Entry[i].nDevice, i < 4 ? 8 : i - 4) << i;
        EXPECT_EQ(c.Entry[i].wCode, 0x100 + i) << i;
    }
    EXPECT_EQ(c.nCount, 12);
    EXPECT_EQ(c.nJoyCount, 3);
    EXPECT_EQ(c.bUse, 1);
}

// A caller can therefore set the defaults first and read over them without checking whether the
// file exists.
TEST(KeyConfig, MissingFileFailsAndLeavesTheRecord) {
    TempDir dir(true);
    KEYCONFIG c;
    DefaultKeyConfig(&c);
    EXPECT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", &c), 0);
    EXPECT_EQ(c.Entry[0].wCode, 37);
    EXPECT_EQ(c.nJoyCount, 1);
}

TEST(KeyConfig, ShortFileFillsOnlyTheFieldsItHoldsWhole) {
    TempDir dir(true);
    ByteWriter whole = KeyConfigFile();
    // 5 entries and 4 bytes of the sixth: its device is read, its code is not.
    ByteWriter w;
    // 44 bytes in all, which end between the device and the code of entry 5.
    for (size_t i = 0; i < 5 * 8 + 4; ++i) w.U8(whole.Data()[i]);
    ASSERT_TRUE(w.WriteTo(dir.File("KeyConfig.dat")));
    KEYCONFIG c;
    DefaultKeyConfig(&c);
    // A short file still counts as read; only a missing one gives 0.
    ASSERT_EQ(ReadKeyConfig("KeyConfig.dat", &c), 1);
    EXPECT_EQ(c.Entry[4].wCode, 0x104);
    // The file's value, 5 - 4 = 1, in place of the default 8.
    EXPECT_EQ(c.Entry[5].nDevice, 1);
    EXPECT_EQ(c.Entry[5].wCode, 88);  // as it was
    EXPECT_EQ(c.Entry[11].wCode, 70);
    EXPECT_EQ(c.nCount, 12);
    EXPECT_EQ(c.bUse, 0);
}

TEST(KeyConfig, LongerFileReadsOnlyTheRecord) {
    TempDir dir(true);
    ByteWriter w = KeyConfigFile();
    // Bytes past the record, none of them zero, so that reading too far would disturb the fields
    // checked below.
    w.I32(0x7FFFFFFF).Fill(100, 0xFF);
    ASSERT_TRUE(w.WriteTo(dir.File("KeyConfig.dat")));
    KEYCONFIG c;
    ASSERT_EQ(ReadKeyConfig("KeyConfig.dat", &c), 1);
    EXPECT_EQ(c.bUse, 1);
    EXPECT_EQ(c.nJoyCount, 3);
}
