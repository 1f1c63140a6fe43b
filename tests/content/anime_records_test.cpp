// tests/content/anime_records_test.cpp
#include "content/anime_records.h"

#include <gtest/gtest.h>

#include "tests/content/record_image_helpers.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace anime_records_test {

namespace {

// Checks animation records by building the bytes a file would hold, reading them into a record and
// comparing members, or by comparing a written record with such bytes. The image builders nest: a
// set image holds animation images, which hold frame images. The animation and set builders take
// the file version handed to the reader, and the two must agree because the stored fields depend
// on it. The constants here are the Shift-JIS bytes of the motion names that a new or upgraded set
// gives.
const char kStanding[] = "\x97\xA7\x82\xBF";                      // 立ち
const char kMoving[] = "\x97\xA7\x82\xBF\x88\xDA\x93\xAE";        // 立ち移動
const char kFlying[] = "\x94\xF2\x8D\x73";                        // 飛行
const char kFlyingMoving[] = "\x94\xF2\x8D\x73\x88\xDA\x93\xAE";  // 飛行移動

ByteWriter FrameImage(int32_t pattern, int32_t wait, int32_t lock) {
    ByteWriter w;
    // The leading 3 counts the fields that follow, and the closing 0 says that a frame stores no
    // strings.
    return w.U32(3).I32(pattern).I32(wait).I32(lock).U32(0);
}

// An animation as a file of version v stores it, with its frames.
ByteWriter AnimeImage(int32_t v, const std::string& name, const std::vector<ByteWriter>& frames) {
    ByteWriter w;
    if (v >= 55) {
        // These values differ from a new record's 0, 1 and 0, so a field that was not read shows
        // up. -7 needs a signed field and 300 does not fit in one byte.
        w.U32(3).I16(-7).U8(9).I16(300);
    } else {
        w.U32(0);
    }
    w.U32(1);
    StoredString(w, name);
    w.I32(static_cast<int32_t>(frames.size()));
    for (const ByteWriter& f : frames) w.Append(f);
    return w;
}

ByteWriter AnimeSetImage(int32_t v, int nMotions) {
    ByteWriter w;
    if (v >= 119) {
        // The third value, the flying offset, is stored from 119 on, so the field count rises from
        // 2 to 3 with it.
        w.U32(3).I32(14).I32(18).I32(6);
    } else {
        w.U32(2).I32(14).I32(18);
    }
    w.U32(1);
    StoredString(w, "set");
    w.I32(nMotions);
    for (int i = 0; i < nMotions; ++i) {
        // Name and pattern both follow the index: motion 1 is "m1" with pattern 1, so a lost or
        // reordered motion can be told.
        w.Append(AnimeImage(v, "m" + std::to_string(i), {FrameImage(i, 2, 0)}));
    }
    return w;
}

}  // namespace

TEST(AnimeRecords, FrameAndAnimationImagesAtTheCurrentVersion) {
    cAnimeFrame frame;
    frame.m_nPattern = 7;
    frame.m_nWait = 3;
    EXPECT_EQ(WrittenImage(frame), FrameImage(7, 3, 0).Data());

    cAnimeRecord anime;
    anime.m_strName = "abc";
    ByteWriter w;
    // The stored length counts the terminating zero, so "abc" gives 4. The frame at the end shows
    // that a new animation starts with one default frame.
    w.U32(3).I16(0).U8(1).I16(0).U32(1).U32(4).Bytes("abc").U8(0).I32(1).Append(FrameImage(0, 1, 0));
    EXPECT_EQ(WrittenImage(anime), w.Data());
}

TEST(AnimeRecords, AnimationReadsItsFramesAndOldFilesKeepTheStoredValues) {
    cAnimeRecord anime;
    ASSERT_TRUE(
        ReadRecordImage(anime, 753, AnimeImage(753, "run", {FrameImage(4, 2, 0), FrameImage(5, 1, 1)})));
    EXPECT_EQ(anime.m_strName, "run");
    EXPECT_EQ(anime.m_nAux1, -7);
    EXPECT_EQ(anime.m_byAux2, 9);
    EXPECT_EQ(anime.m_nAux3, 300);
    ASSERT_EQ(anime.m_vFrame.size(), 2u);
    EXPECT_EQ(anime.m_vFrame[1].m_nPattern, 5);
    EXPECT_EQ(anime.m_vFrame[1].m_bLock, 1);

    // Version 54 stores only the name: the three values stay those of a new record.
    cAnimeRecord old;
    ASSERT_TRUE(ReadRecordImage(old, 54, AnimeImage(54, "old", {})));
    EXPECT_EQ(old.m_strName, "old");
    EXPECT_EQ(old.m_nAux1, 0);
    EXPECT_EQ(old.m_byAux2, 1);
    EXPECT_EQ(old.m_nAux3, 0);
    // The stored count of 0 replaces the one frame a new record starts with.
    EXPECT_TRUE(old.m_vFrame.empty());
}

TEST(AnimeRecords, AnimationSetMotionsFollowTheFileVersion) {
    struct Case {
        int32_t version;
        int nMotions;
        size_t nExpected;
        bool bRenamed;
        int32_t flyingOffset;
    };
    const Case kCases[] = {
        {118, 2, 4, true, 0},  // two default motions appended; no flying offset in the file
        {120, 6, 4, true, 6},  // surplus motions dropped, motions 2 and 3 renamed
        {128, 2, 2, false, 6},
        {753, 5, 5, false, 6},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        cAnimeSetRecord set;
        ASSERT_TRUE(ReadRecordImage(set, c.version, AnimeSetImage(c.version, c.nMotions)));
        EXPECT_EQ(set.m_nInvincibleOffset, 14);
        EXPECT_EQ(set.m_nBlockCharaOffset, 18);
        EXPECT_EQ(set.m_nFlyingOffset, c.flyingOffset);
        ASSERT_EQ(set.m_vMotion.size(), c.nExpected);
        EXPECT_EQ(set.m_vMotion[1].m_strName, "m1");
        EXPECT_EQ(set.m_vMotion[1].m_vFrame.at(0).m_nPattern, 1);
        // The 128 case keeps two motions, so indexes 2 and 3 may be looked at only for the longer
        // lists.
        if (c.nExpected >= 4) {
            EXPECT_EQ(set.m_vMotion[2].m_strName, c.bRenamed ? kFlying : "m2");
            EXPECT_EQ(set.m_vMotion[3].m_strName, c.bRenamed ? kFlyingMoving : "m3");
        }
    }
    // The appended motions are default animations of one frame (pattern 0, wait 1).
    cAnimeSetRecord set;
    ASSERT_TRUE(ReadRecordImage(set, 118, AnimeSetImage(118, 2)));
    ASSERT_EQ(set.m_vMotion[3].m_vFrame.size(), 1u);
    EXPECT_EQ(set.m_vMotion[3].m_vFrame[0].m_nPattern, 0);
    EXPECT_EQ(set.m_vMotion[3].m_vFrame[0].m_nWait, 1);
}

TEST(AnimeRecords, NewAnimationSetHasFourNamedMotionsAndItsOffsets) {
    cAnimeSetRecord set;
    EXPECT_EQ(set.m_nInvincibleOffset, 4);
    EXPECT_EQ(set.m_nBlockCharaOffset, 8);
    EXPECT_EQ(set.m_nFlyingOffset, 0);
    ASSERT_EQ(set.m_vMotion.size(), 4u);
    const char* const names[] = {kStanding, kMoving, kFlying, kFlyingMoving};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(set.m_vMotion[i].m_strName, names[i]);
        ASSERT_EQ(set.m_vMotion[i].m_vFrame.size(), 1u);
        EXPECT_EQ(set.m_vMotion[i].m_vFrame[0].m_nWait, 1);
    }
    // Written and read back, the set is unchanged.
    set.m_vMotion[2].m_vFrame[0].m_nPattern = 9;
    cAnimeSetRecord copy;
    ByteWriter image;
    // WrittenImage gives plain bytes while the reader takes a ByteWriter, so they are copied over
    // one at a time. They are in the current form, hence DATA_VERSION for the read.
    for (uint8_t b : WrittenImage(set)) image.U8(b);
    ASSERT_TRUE(ReadRecordImage(copy, DATA_VERSION, image));
    EXPECT_EQ(copy.m_vMotion[2].m_vFrame[0].m_nPattern, 9);
    EXPECT_EQ(copy.m_vMotion[3].m_strName, kFlyingMoving);
}

}  // namespace anime_records_test
