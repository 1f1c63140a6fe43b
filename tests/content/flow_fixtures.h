// tests/content/flow_fixtures.h
// Fixture images of movement and shot records, key conditions, commands and flows,
// written from their stored layouts with the byte writer, and a reader that runs a
// record's own Read over a data file holding one image.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/database.h"
#include "content/record_file.h"
#include "tests/support/byte_writer.h"
#include "tests/support/temp_dir.h"

namespace flowfix {

// A string body: the length word (length + 1), then the text and its NUL.
inline void String(ByteWriter& w, const std::string& s) {
    // The length includes the NUL: "fx" gives 3 and then three bytes. An empty string is the word
    // 1 alone, with no NUL after it.
    w.U32(static_cast<uint32_t>(s.size() + 1));
    if (!s.empty()) w.Bytes(s).U8(0);
}

// The movement record's values in file order.
struct Move {
    // The values are declared in file order but can't be written as one block, since the compiler
    // pads the struct to align the 16-bit and double members. MoveImage writes them one at a time.
    int8_t mode = 0, direction = 0;
    int16_t angle = 0, angleInc = 0;
    int8_t mirrorAngle = 1, useX = 1, useY = 1;
    int16_t col = 0, row = 0, dotX = 0, dotY = 0;
    int8_t coordKind = 0, timeToTarget = 1, fixX = 0, fixY = 0, mirrorX = 1, mirrorY = 0, followTurn = 1,
           snap = 0;
    int8_t keepFacing = 0, speedMode = 0;
    int16_t speed = 10, speedInc = 0, distance = 0, distanceInc = 0;
    int8_t distanceUnit = 0;
    int16_t radius = 0, radiusInc = 0;
    int8_t inertia = 0;
    int16_t maxSpeed = 0;
    double turnAccel = 1.0;
    int8_t noMoveAnime = 0;
};

// Builds the image a file of version v would hold. Values of fields that this version lacks are
// left out, so a test can set them all and see what the record makes of their absence.
inline ByteWriter MoveImage(int32_t v, const Move& m) {
    ByteWriter w;
    // Each comparison adds 1 when true: version 157 gives 28 and 753 gives 28 + 1 + 1 + 2 = 32.
    // The sum must agree with the conditional writes below, so a new field needs a change in both.
    w.U32(28 + (v >= 158) + (v >= 159) + 2 * (v >= 162));
    w.I8(m.mode).I8(m.direction).I16(m.angle).I16(m.angleInc);
    if (v >= 158) w.I8(m.mirrorAngle);
    w.I8(m.useX).I8(m.useY).I16(m.col).I16(m.row).I16(m.dotX).I16(m.dotY);
    w.I8(m.coordKind)
        .I8(m.timeToTarget)
        .I8(m.fixX)
        .I8(m.fixY)
        .I8(m.mirrorX)
        .I8(m.mirrorY)
        .I8(m.followTurn)
        .I8(m.snap);
    if (v >= 162) w.I8(m.keepFacing);
    w.I8(m.speedMode).I16(m.speed).I16(m.speedInc).I16(m.distance).I16(m.distanceInc);
    if (v >= 159) w.I8(m.distanceUnit);
    w.I16(m.radius).I16(m.radiusInc).I8(m.inertia).I16(m.maxSpeed).F64(m.turnAccel);
    if (v >= 162) w.I8(m.noMoveAnime);
    // The closing 0 is the string count; the record has no strings.
    return w.U32(0);
}

// The shot record's values in file order.
struct Shot {
    int8_t count = 0, formation = 0;
    int16_t formationParam[3] = {};
    int8_t centreOn = 0, direction = 0, aim = 0;
    int16_t angle = 0, angleStep = 0;
    int8_t mirrorAngle = 1;
    int16_t spread = 0;
    int8_t rotate = 0, clones = 0;
    int16_t offsetX = 0, offsetXStep = 0, offsetY = 0, offsetYStep = 0;
    int8_t mirrorOffsetX = 1, mirrorOffsetY = 0;
    int16_t graphic = 0;
    int8_t z = 0, hidden = 0, firerSide = 1, side = 0, flagA = 0, size = 1, flagB = 0, trajectory = 0;
    int16_t trajectoryParam[3] = {};
    int8_t followScroll = 0;
    int16_t speed = 0, speedStep = 0;
    int8_t accelerate = 0;
    int16_t accel = 0, accelStep = 0;
    int16_t range = 0;
    int8_t rangeLimit = 0;
    int16_t rangeStep = 0;
    int8_t stopAtRange = 0, timeLimit = 0;
    int16_t lifetime = 0, lifetimeStep = 0;
    int8_t throughBlocks = 0, vanish = 0, vanish2 = 0, clash = 0, clashValue = 0;
    int32_t power = 0;
    int16_t shotValue = 0;
    int8_t impact = 0;
    int16_t effect = 0;
    int8_t itemMode = 0;
    int16_t item = 0;
    int8_t blockMode = 0, flagE = 0, flagF = 0, summonPalette = 0;
    int16_t summonIndex = 0;
    int8_t summonSide = 0, flagG = 0, reverseFacing = 0;
};

// Works like MoveImage for the shot record: one field at a time, with the fields that version v
// doesn't know left out.
inline ByteWriter ShotImage(int32_t v, const Shot& s) {
    ByteWriter w;
    // Version 211 gives 52 + 1 + 1 + 1 = 55, and 753 reaches 60. The 3 stands for the acceleration
    // fields, which are written together below.
    w.U32(52 + (v >= 158) + (v >= 197) + (v >= 211) + 3 * (v >= 213) + (v >= 636) + (v >= 671));
    w.I8(s.count).I8(s.formation).I16(s.formationParam[0]).I16(s.formationParam[1]).I16(s.formationParam[2]);
    // Later fields sit in the middle of the layout and not at its end, so each condition has to
    // stay at its place in the sequence.
    if (v >= 671) w.I8(s.centreOn);
    w.I8(s.direction).I8(s.aim).I16(s.angle).I16(s.angleStep);
    if (v >= 158) w.I8(s.mirrorAngle);
    w.I16(s.spread)
        .I8(s.rotate)
        .I8(s.clones)
        .I16(s.offsetX)
        .I16(s.offsetXStep)
        .I16(s.offsetY)
        .I16(s.offsetYStep);
    w.I8(s.mirrorOffsetX).I8(s.mirrorOffsetY).I16(s.graphic).I8(s.z).I8(s.hidden).I8(s.firerSide).I8(s.side);
    w.I8(s.flagA).I8(s.size).I8(s.flagB).I8(s.trajectory);
    w.I16(s.trajectoryParam[0]).I16(s.trajectoryParam[1]).I16(s.trajectoryParam[2]);
    if (v >= 211) w.I8(s.followScroll);
    w.I16(s.speed).I16(s.speedStep);
    if (v >= 213) w.I8(s.accelerate).I16(s.accel).I16(s.accelStep);
    w.I16(s.range).I8(s.rangeLimit).I16(s.rangeStep).I8(s.stopAtRange).I8(s.timeLimit);
    w.I16(s.lifetime).I16(s.lifetimeStep).I8(s.throughBlocks).I8(s.vanish);
    if (v >= 636) w.I8(s.vanish2);
    w.I8(s.clash).I8(s.clashValue).I32(s.power).I16(s.shotValue).I8(s.impact).I16(s.effect);
    w.I8(s.itemMode).I16(s.item).I8(s.blockMode).I8(s.flagE);
    if (v >= 197) w.I8(s.flagF);
    w.I8(s.summonPalette).I16(s.summonIndex).I8(s.summonSide).I8(s.flagG).I8(s.reverseFacing);
    return w.U32(0);
}

inline ByteWriter KeyImage(const std::vector<uint8_t>& keys, int8_t mode = 0, int16_t minFrames = 0,
                           int16_t maxFrames = 0) {
    ByteWriter w;
    // Five fields and a string count of 0. The slot list comes after them with its own count and
    // isn't part of the five.
    w.U32(5).I8(0).I16(minFrames).I16(maxFrames).I8(0).I8(mode).U32(0);
    // The count follows the vector, so a test can store a list shorter or longer than the usual 19
    // slots.
    w.I32(static_cast<int32_t>(keys.size()));
    for (uint8_t k : keys) w.U8(k);
    return w;
}

struct Command {
    int8_t system = 0, type = 0;
    int16_t duration = 0, durationStep = 0;
    int8_t noWait = 0;
    int16_t sound = 0;
    int8_t soundOnScreen = 1;
    int16_t anime = 0;
    std::string text;
    // Both pointers only refer to images owned by the caller, which must still exist when
    // CommandImage copies their bytes.
    const ByteWriter* move = nullptr;  // a record image, or none
    const ByteWriter* shot = nullptr;
    // Commands can hold flows and flows hold commands. Since both are kept as finished bytes, the
    // innermost image has to be built first.
    std::vector<ByteWriter> flows;  // flow images
    std::vector<int32_t> params;
};

// Writes the eight fields and the text, then the optional records, the nested flows and the
// parameters. The inner images carry no version of their own, so the caller must build them for
// the same version as the outer one.
inline ByteWriter CommandImage(const Command& c) {
    ByteWriter w;
    w.U32(8).I8(c.system).I8(c.type).I16(c.duration).I16(c.durationStep).I8(c.noWait).I16(c.sound);
    w.I8(c.soundOnScreen).I16(c.anime).U32(1);
    String(w, c.text);
    // The word 1 or 0 tells whether a movement record follows. It is written in both cases, as the
    // shot word below is, because the data after it depends on it.
    w.I32(c.move ? 1 : 0);
    if (c.move) w.Append(*c.move);
    w.I32(c.shot ? 1 : 0);
    if (c.shot) w.Append(*c.shot);
    w.I32(static_cast<int32_t>(c.flows.size()));
    for (const ByteWriter& f : c.flows) w.Append(f);
    w.I32(static_cast<int32_t>(c.params.size()));
    for (int32_t p : c.params) w.I32(p);
    return w;
}

// Contents for FlowImage, where the defaults describe a flow with trigger 0 and key tolerance 3.
// The nested images are held by value, so they need not outlive the code that built them.
struct Flow {
    int8_t id = 0, lockLetter = 0, deleted = 0, conditionMode = 0, latch = 0, trigger = 0, tolerance = 3,
           repeat = 0;
    std::string name;
    std::vector<ByteWriter> keys;      // key-condition images
    std::vector<ByteWriter> commands;  // command images
};

// A flow image of version v, with no start conditions.
inline ByteWriter FlowImage(int32_t v, const Flow& f) {
    ByteWriter w;
    w.U32(8).I8(f.id).I8(f.lockLetter).I8(f.deleted).I8(f.conditionMode).I8(f.latch).I8(f.trigger);
    w.I8(f.tolerance).I8(f.repeat);
    // The name exists from version 676 on. Older images still write a string count, with the value
    // 0, so what follows stays in the same order.
    if (v >= 676) {
        w.U32(1);
        String(w, f.name);
    } else {
        w.U32(0);
    }
    // The empty start-condition list still needs its count; without it the key count would be read
    // in its place.
    w.I32(0);
    w.I32(static_cast<int32_t>(f.keys.size()));
    for (const ByteWriter& k : f.keys) w.Append(k);
    w.I32(static_cast<int32_t>(f.commands.size()));
    for (const ByteWriter& c : f.commands) w.Append(c);
    return w;
}

// Writes the version word and the content to a file and runs the record's Read on it.
template <class T>
bool ReadImage(T& record, int32_t v, const ByteWriter& content) {
    TempDir dir;
    std::string path = dir.File("record.dat");
    ByteWriter file;
    // The version goes into the file itself, because Read gets nothing but the open file.
    file.U32(static_cast<uint32_t>(v)).Append(content);
    EXPECT_TRUE(file.WriteTo(path));
    FILE* f = RecordFileOpenRead(path.c_str());
    // ASSERT_NE can't be used here: it returns without a value, and this function returns bool.
    // The expectation records the failure and the next line leaves.
    EXPECT_NE(f, nullptr);
    if (!f) return false;
    // The result is kept so that the file is closed whether reading worked or not, and before the
    // directory object is destroyed.
    bool bOk = record.Read(f);
    RecordFileClose(f);
    return bOk;
}

// The bytes the record's Write produces after the version word.
template <class T>
std::vector<uint8_t> WrittenImage(T& record) {
    TempDir dir;
    std::string path = dir.File("out.dat");
    FILE* f = RecordFileOpenWrite(path.c_str());
    EXPECT_NE(f, nullptr);
    // The empty vector makes a caller's comparison fail as well, in addition to the failure
    // recorded above.
    if (!f) return {};
    EXPECT_TRUE(record.Write(f));
    // The file must be closed before it is read back, since buffered output may not have reached
    // it until then.
    EXPECT_TRUE(RecordFileClose(f));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    // Removes the 4-byte version word so that the result compares directly with an image's Data().
    // A shorter file is returned as it is, because erasing past its end would be undefined.
    if (bytes.size() >= 4) bytes.erase(bytes.begin(), bytes.begin() + 4);
    return bytes;
}

// Gives the loaded databases known list sizes for one test and restores the defaults.
class DatabaseTest : public ::testing::Test {
protected:
    // The defaults come first so that the sizes are set on a known state, whatever an earlier test
    // left in the global database.
    void SetUp() override {
        g_Database.SetDefaults();
        g_Database.m_vSound.resize(5);
        g_Database.m_vAnime.resize(5);
        g_Database.m_vAnimeSet.resize(3);
        // The shot tests depend on this 4: effect index 3 is valid and 4 gets repaired to 0.
        g_Database.m_vEffect.resize(4);
        g_Database.m_vCharaEffect.resize(4);
        g_Database.m_vScrEffect.resize(4);
        g_Database.m_vPicture.resize(4);
        g_Database.m_vBgm.resize(4);
    }
    // The database is shared by the whole test program, so the sizes must not carry over into
    // tests that don't use this fixture.
    void TearDown() override { g_Database.SetDefaults(); }
};

}  // namespace flowfix
