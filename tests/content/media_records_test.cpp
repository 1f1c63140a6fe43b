// tests/content/media_records_test.cpp
#include "content/media_records.h"

#include <gtest/gtest.h>

#include "tests/content/record_image_helpers.h"

// Pins the stored form of the media records, which is one tag field followed by a name and a file
// string. The first test compares written bytes, and the second reads the same image into two
// record types at versions around the change.
TEST(MediaRecords, SoundImageStoresTheTagBeforeBothStrings) {
    cSoundRecord r;
    r.m_strName = "s";
    r.m_strFile = "wave\\a.w";
    ByteWriter w;
    w.U32(1).I32(0).U32(2).U32(2).Bytes("s").U8(0).U32(9).Bytes("wave\\a.w").U8(0);
    EXPECT_EQ(WrittenImage(r), w.Data());
}

TEST(MediaRecords, TagIsKeptFromVersion153) {
    struct Case {
        int32_t version;
        int32_t expected;
    };
    const Case kCases[] = {{150, 0}, {152, 0}, {153, 7}, {753, 7}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        ByteWriter w;
        // Version 150 stores no field at all. Version 152 does store the 7, yet the tag must still
        // read as 0.
        if (c.version >= 151) {
            w.U32(1).I32(7);
        } else {
            w.U32(0);
        }
        w.U32(2);
        StoredString(w, "name");
        StoredString(w, "bgm\\a.mid");
        cPictureRecord picture;
        cBgmRecord bgm;
        for (cMediaRecord* r : {static_cast<cMediaRecord*>(&picture), static_cast<cMediaRecord*>(&bgm)}) {
            // The preset 99 shows that reading overwrites the tag even when the file holds none.
            r->m_nTag = 99;
            ASSERT_TRUE(ReadRecordImage(*r, c.version, w));
            EXPECT_EQ(r->m_nTag, c.expected);
            EXPECT_EQ(r->m_strName, "name");
            EXPECT_EQ(r->m_strFile, "bgm\\a.mid");
        }
    }
}
