// tests/play/surface_table_test.cpp
#include "play/surface_table.h"

#include <gtest/gtest.h>

#include <string>

// Compares chosen rows of the static g_BitmapLoad table with literal values, then checks the base
// links that LinkSurfaceVariants writes into g_Surface. The sampled rows cover plain bitmaps,
// optional and shared ones, mirrored ones and blank surfaces that carry a size instead of a
// picture. The two tests meet only through the surface numbers: an index means the same entry in
// both tables. The link test changes the global g_Surface and clears the links again at its end.
TEST(SurfaceTable, LoadRecordsFollowTheTable) {
    const struct {
        int i;
        const char* file;
        int key, sys, mem, share, opt, mirror, w, h;
    } kRows[] = {
        {0, "bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0, 0},
        {5, "bmp\\Character1.bmp", 1, 0, 0, 1, 0, 32, 0, 0},
        {18, "bmp\\Character8.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
        {19, "bmp\\Character8.bmp", 1, 0, 0, 1, 1, 32, 0, 0},
        {24, "bmp\\Character2.bmp", 1, 1, 0, 1, 1, 0, 0, 0},
        {37, "bmp\\Character8.bmp", 1, 1, 0, 1, 1, 32, 0, 0},
        {39, "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16, 0, 0},
        {54, "bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0, 0, 0},
        {55,
         "\x94\x77\x8C\x69\x82\xBB\x82\xCC"
         "1.bmp",
         1, 0, 0, 0, 1, 0, 0, 0},
        {62,
         "\x94\x77\x8C\x69\x82\xBB\x82\xCC"
         "8.bmp",
         1, 0, 0, 0, 1, 0, 0, 0},
        {64, "E", 1, 1, 0, 0, 0, 0, 256, 960},
        {66, "E", 0, 1, 0, 0, 0, 0, 640, 480},
        {69, "E", 1, 0, 2, 0, 0, 0, 1024, 1024},
        {70, "E", 1, 1, 1, 0, 0, 0, 1024, 1024},
    };
    for (const auto& r : kRows) {
        SCOPED_TRACE(r.i);
        const DDLOADDATA& d = g_BitmapLoad[r.i];
        // Building a std::string makes this compare the characters; two plain char pointers would
        // be compared by address.
        EXPECT_EQ(std::string(d.szFileName), r.file);
        EXPECT_EQ(d.bColorKey, r.key);
        EXPECT_EQ(d.bSystemMemory, r.sys);
        EXPECT_EQ(d.nMemoryType, r.mem);
        EXPECT_EQ(d.bShareBase, r.share);
        EXPECT_EQ(d.bOptional, r.opt);
        EXPECT_EQ(d.nMirrorWidth, r.mirror);
        EXPECT_EQ(d.nWidth, r.w);
        EXPECT_EQ(d.nHeight, r.h);
    }
    for (const DDLOADDATA& d : g_BitmapLoad) EXPECT_NE(d.szFileName[0], '\0');
}

TEST(SurfaceTable, VariantsDrawThroughTheirBaseEntries) {
    LinkSurfaceVariants();
    const struct {
        int i, base;
    } kLinks[] = {{3, 2},   {5, 4},   {21, 20}, {22, 4},  {23, 4},  {24, 6},  {25, 6},
                  {36, 18}, {37, 18}, {38, 20}, {39, 20}, {41, 40}, {44, 43}, {68, 67}};
    for (const auto& l : kLinks) EXPECT_EQ(g_Surface[l.i].lpBaseSD, &g_Surface[l.base]) << l.i;
    // Entries 2, 4, 20, 40 and 67 are bases of the links above, so their own null link keeps those
    // chains one step deep.
    for (int i : {0, 1, 2, 4, 20, 40, 42, 67, 70}) EXPECT_EQ(g_Surface[i].lpBaseSD, nullptr) << i;
    for (DDSURFACEDATA& sd : g_Surface) sd.lpBaseSD = nullptr;
}
