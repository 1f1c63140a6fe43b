// play/surface_table.cpp
#include "play/surface_table.h"

#include <cstdio>
#include <cstring>

namespace {

// Shortens a table line: the arguments go to Set in the same order, with the null and the 0 that
// all rows share put in between. Width and height stay 0 unless given.
void Row(DDLOADDATA& d, const char* file, int key, int sys, int mem, int share, int opt, int mirror,
         int w = 0, int h = 0) {
    d.Set(file, key, sys, mem, share, nullptr, opt, mirror, 0, w, h);
}

}  // namespace

void InitEmptyLoadRecords(DDLOADDATA* records, int count) {
    for (int i = 0; i < count; ++i) records[i].Set("", 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0);
}

// The position in the table is what counts: LinkSurfaceVariants pairs surfaces by these same
// numbers, so moving a row means changing the links too.
void InitBitmapLoadTable(DDLOADDATA* t) {
    Row(t[0], "bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0);
    Row(t[1], "bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[2], "bmp\\Block.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[3], "bmp\\Block.bmp", 1, 1, 0, 1, 0, 0);
    Row(t[4], "bmp\\Character1.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[5], "bmp\\Character1.bmp", 1, 0, 0, 1, 0, 32);
    char name[64];
    for (int n = 2; n <= 8; ++n) {
        std::snprintf(name, sizeof name, "bmp\\Character%d.bmp", n);
        // Each sheet fills two neighbouring pairs 18 apart: n = 2 gives 6, 7, 24 and 25, and n = 8
        // gives 18, 19, 36 and 37. Entries 20 to 23 lie between the two blocks and are filled
        // below.
        const int i = 6 + (n - 2) * 2;
        Row(t[i], name, 1, 0, 0, 0, 1, 0);
        Row(t[i + 1], name, 1, 0, 0, 1, 1, 32);
        Row(t[i + 18], name, 1, 1, 0, 1, 1, 0);
        Row(t[i + 19], name, 1, 1, 0, 1, 1, 32);
    }
    Row(t[20], "bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[21], "bmp\\Shot.bmp", 1, 0, 0, 1, 0, 16);
    Row(t[22], "bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0);
    Row(t[23], "bmp\\Character1.bmp", 1, 1, 0, 1, 0, 32);
    Row(t[38], "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0);
    Row(t[39], "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16);
    Row(t[40], "bmp\\Item.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[41], "bmp\\Item.bmp", 1, 1, 0, 1, 0, 0);
    Row(t[42], "bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[43], "bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[44], "bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0);
    Row(t[45], "bmp\\Window.bmp", 0, 0, 0, 0, 0, 0);
    Row(t[46], "bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[47], "bmp\\Title.bmp", 0, 0, 0, 0, 0, 0);
    Row(t[48], "bmp\\GameMode.bmp", 1, 0, 0, 0, 1, 0);
    Row(t[49], "bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[50], "bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[51], "bmp\\Word.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[52], "bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0);
    Row(t[53], "bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0);
    Row(t[54], "bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0);
    for (int n = 1; n <= 8; ++n) {
        // 背景その<n>.bmp, in the current folder
        std::snprintf(name, sizeof name, "\x94\x77\x8C\x69\x82\xBB\x82\xCC%d.bmp", n);
        // Fills entries 55 to 62, directly after WorldBack.bmp at 54.
        Row(t[54 + n], name, 1, 0, 0, 0, 1, 0);
    }
    // From here to the end the rows give their own width and height, which the bitmap rows leave
    // at 0.
    Row(t[63], "E", 1, 1, 0, 0, 0, 0, 256, 960);
    Row(t[64], "E", 1, 1, 0, 0, 0, 0, 256, 960);
    Row(t[65], "E", 1, 1, 0, 0, 0, 0, 640, 480);
    Row(t[66], "E", 0, 1, 0, 0, 0, 0, 640, 480);
    Row(t[67], "E", 1, 0, 0, 0, 0, 0, 640, 480);
    Row(t[68], "E", 1, 1, 0, 1, 0, 0, 640, 480);
    Row(t[69], "E", 1, 0, 2, 0, 0, 0, 1024, 1024);
    Row(t[70], "E", 1, 1, 1, 0, 0, 0, 1024, 1024);
}

// Points each variant at the entry it is a variant of. No base is itself a variant, so one step
// along lpBaseSD reaches the base. Bases are not written here.
void LinkSurfaceVariants() {
    // Each odd entry takes the even one before it: 3 goes to 2, 5 to 4 and 21 to 20.
    for (int i = 3; i <= 21; i += 2) g_Surface[i].lpBaseSD = &g_Surface[i - 1];
    g_Surface[22].lpBaseSD = &g_Surface[4];
    g_Surface[23].lpBaseSD = &g_Surface[4];
    // The integer division gives two neighbours the same base: 24 and 25 go to 6, 26 and 27 to 8,
    // and 36 and 37 to 18. These are the even entries that the character loop of
    // InitBitmapLoadTable fills with the same bitmap.
    for (int i = 24; i <= 37; ++i) g_Surface[i].lpBaseSD = &g_Surface[6 + ((i - 24) / 2) * 2];
    g_Surface[38].lpBaseSD = &g_Surface[20];
    g_Surface[39].lpBaseSD = &g_Surface[20];
    g_Surface[41].lpBaseSD = &g_Surface[40];
    g_Surface[44].lpBaseSD = &g_Surface[43];
    g_Surface[68].lpBaseSD = &g_Surface[67];
}
