// tests/frontend/window_pos_test.cpp
#include "frontend/window_pos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_system.h"
#include "platform/window.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace window_pos_test {

namespace {

// Checks that the window's position and size are saved and loaded in one fixed byte layout.
// WindowDat builds that layout by hand, so the saved file is compared with bytes made apart from
// the saving code, and the same builder feeds the loader coordinates beyond the screen. Both tests
// use relative paths, so TempDir has to be set up before they save or load.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Version word, five int32 fields, no strings.
ByteWriter WindowDat(int32_t x, int32_t y, int32_t w, int32_t h, int32_t max) {
    ByteWriter b;
    // Eight 32-bit words make the 32 bytes: 753, 5, the five fields and a zero.
    b.U32(753).U32(5).I32(x).I32(y).I32(w).I32(h).I32(max).U32(0);
    return b;
}

}  // namespace

TEST(WindowPos, SavedFileIsTheFiveFieldsInThirtyTwoBytes) {
    TempDir dir(true);
    CreateDirectoryA("user_data");
    SaveWindowPosition(12, 34, 640, 480, 1);
    EXPECT_EQ(ReadBytes(dir.Path() / "user_data" / "Window.dat"), WindowDat(12, 34, 640, 480, 1).Data());
}

TEST(WindowPos, PositionsOutsideTheScreenReadAsItsEdges) {
    TempDir dir(true);
    const struct {
        int32_t x, y, wantX, wantY;
    } kCases[] = {
        {-40, -1, 0, 0},
        {100000, 7, GetSystemMetrics(SM_CXFULLSCREEN), 7},
        {5, 100000, 5, GetSystemMetrics(SM_CYFULLSCREEN)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.x);
        {
            // The inner block closes the stream, so the bytes are written out before Load opens
            // the file.
            std::ofstream out(dir.Path() / "Window.dat", std::ios::binary);
            const ByteWriter file = WindowDat(c.x, c.y, 320, 240, 0);
            out.write(reinterpret_cast<const char*>(file.Data().data()),
                      static_cast<std::streamsize>(file.Size()));
        }
        cWindowPos pos;
        ASSERT_TRUE(pos.Load("Window.dat"));
        EXPECT_EQ(pos.m_nX, c.wantX);
        EXPECT_EQ(pos.m_nY, c.wantY);
        EXPECT_EQ(pos.m_nWidth, 320);
    }
}

}  // namespace window_pos_test
