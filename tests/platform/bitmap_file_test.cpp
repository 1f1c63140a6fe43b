// tests/platform/bitmap_file_test.cpp
#include <gtest/gtest.h>

#include "platform/bitmap_file.h"
#include "tests/platform/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(BitmapFile, ReadsEveryBitCountInBothRowOrders) {
    // A 3 x 2 picture: red green blue / white black yellow.
    const uint32_t colours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFFFF00};
    const std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFFFF00};
    struct Case {
        int bits;
        std::vector<uint32_t> pixels;
        std::vector<uint32_t> palette;
        std::vector<uint32_t> expected;
    };
    const std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5};
    const std::vector<uint32_t> direct(colours, colours + 6);
    const std::vector<Case> cases = {
        {1, {1, 0, 1, 0, 0, 1}, {0x000000, 0xFFFFFF}, {0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0xFFFFFF}},
        {4, indices, palette, direct},
        {8, indices, palette, direct},
        // X1R5G5B5 values; 31 widens to 255 by bit replication, 16 to 0x84.
        {16,
         {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 16 << 10},
         {},
         {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x840000}},
        {24, direct, {}, direct},
        {32, direct, {}, direct},
    };
    TempDir dir;
    for (const auto& c : cases) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, top-down " << topDown);
            cBmpSpec bmpDesc;
            bmpDesc.nWidth = 3;
            bmpDesc.nHeight = 2;
            bmpDesc.nBitCount = c.bits;
            bmpDesc.bTopDown = topDown;
            bmpDesc.Palette = c.palette;
            bmpDesc.Pixels = c.pixels;
            const std::string path = dir.File("picture.bmp");
            ASSERT_TRUE(WriteBmp(path, bmpDesc));
            cBitmapImage image;
            std::string error;
            ASSERT_TRUE(ReadBitmapFile(path.c_str(), image, &error)) << error;
            EXPECT_EQ(image.nWidth, 3);
            EXPECT_EQ(image.nHeight, 2);
            EXPECT_EQ(image.nBitCount, c.bits);
            EXPECT_EQ(image.ColorTable.size(), c.palette.size());
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(image.PixelArgb(i % 3, i / 3), 0xFF000000u | c.expected[i]) << i;
            // Kept as a DIB keeps it: the last picture row is the first stored row.
            EXPECT_EQ(image.PixelValue(0, 1), c.pixels[3]);
        }
    }
}

TEST(BitmapFile, BadFilesAreRefusedWithAReason) {
    cBmpSpec bmpDesc = Bmp24(4, 4, std::vector<uint32_t>(16, 0x123456));
    const std::vector<uint8_t> good = BuildBmp(bmpDesc).Data();
    cBitmapImage image;
    ASSERT_TRUE(ReadBitmapBytes(good.data(), good.size(), image));

    auto refused = [&](std::vector<uint8_t> bytes, const char* what) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_FALSE(ReadBitmapBytes(bytes.data(), bytes.size(), image, &error));
        EXPECT_FALSE(error.empty());
    };
    refused(std::vector<uint8_t>(good.begin(), good.end() - 1), "pixels cut short");
    refused(std::vector<uint8_t>(good.begin(), good.begin() + 20), "header cut short");
    auto notBmp = good;
    notBmp[0] = 'X';
    refused(notBmp, "wrong signature");
    auto huge = good;
    huge[18] = huge[19] = huge[20] = 0x7F;  // width far past the file
    refused(huge, "width beyond the file");
    auto rle = good;
    rle[30] = 1;  // compression RLE8
    refused(rle, "compressed");
    // A colour table that claims more entries than the file holds.
    cBmpSpec indexed;
    indexed.nBitCount = 8;
    indexed.Palette = {0x000000};
    indexed.Pixels = {0};
    auto table = BuildBmp(indexed).Data();
    table[46] = 200;  // colours used
    refused(std::vector<uint8_t>(table.begin(), table.begin() + 60), "colour table beyond the file");
}

// A 2 x 1 picture at 16 bits with R5G6B5 masks (BI_BITFIELDS): red, then green. The info
// header claims headerSize bytes and holds extra zero bytes past 40; the masks follow a
// 40-byte header and lie inside a longer one.
ByteWriter BitFieldsBmp(uint32_t headerSize) {
    const uint32_t masks = headerSize == 40 ? 12 : 0;
    const uint32_t offBits = 14 + headerSize + masks;
    ByteWriter w;
    w.U8(0x42).U8(0x4D).U32(offBits + 4).U16(0).U16(0).U32(offBits);
    w.U32(headerSize).I32(2).I32(1).U16(1).U16(16).U32(3).U32(4).I32(2835).I32(2835).U32(0).U32(0);
    w.Fill(headerSize - 40);
    if (masks) w.U32(0xF800).U32(0x07E0).U32(0x001F);
    w.U16(0xF800).U16(0x07E0);
    return w;
}

TEST(BitmapFile, BitFieldMasksAreReadAndMustLieInTheFile) {
    cBitmapImage image;
    const std::vector<uint8_t> good = BitFieldsBmp(40).Data();
    std::string error;
    ASSERT_TRUE(ReadBitmapBytes(good.data(), good.size(), image, &error)) << error;
    EXPECT_EQ(image.PixelArgb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.PixelArgb(1, 0), 0xFF00FF00u);
    // A 44-byte header in a file of 62 bytes: the masks would run past its end.
    const std::vector<uint8_t> shortFile = BitFieldsBmp(44).Data();
    ASSERT_EQ(shortFile.size(), 62u);
    error.clear();
    EXPECT_FALSE(ReadBitmapBytes(shortFile.data(), shortFile.size(), image, &error));
    EXPECT_FALSE(error.empty());
}

TEST(BitmapFile, MissingFileIsRefused) {
    TempDir dir;
    cBitmapImage image;
    EXPECT_FALSE(ReadBitmapFile(dir.File("none.bmp").c_str(), image));
    EXPECT_FALSE(ReadBitmapFile("", image));
}

TEST(BitmapFile, SavedPictureReadsBack) {
    TempDir dir;
    const uint32_t pixels[6] = {0x010203, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};
    const std::string path = dir.File("saved.bmp");
    ASSERT_TRUE(SaveBitmapFile(path, pixels, 3, 2, 3));
    cBitmapImage image;
    ASSERT_TRUE(ReadBitmapFile(path.c_str(), image));
    EXPECT_EQ(image.nBitCount, 24);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image.PixelArgb(i % 3, i / 3), 0xFF000000u | pixels[i]) << i;
}

}  // namespace
