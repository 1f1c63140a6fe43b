// tests/content/def_fixtures.h
// Stored forms of block, character and item definitions and of palette files, written
// from their layouts with the byte writer, and a fixture that gives the databases and
// both palettes known contents for one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/database.h"
#include "content/palette.h"
#include "tests/content/flow_fixtures.h"
#include "tests/content/record_image_helpers.h"
#include "tests/support/byte_writer.h"

namespace deffix {

// The count is stored before the switches, one byte each, so a test can give a list shorter or
// longer than usual and the image stays consistent.
inline void Switches(ByteWriter& w, const std::vector<uint8_t>& v) {
    w.I32(static_cast<int32_t>(v.size()));
    for (uint8_t b : v) w.U8(b);
}

// A condition image of a current file: 17 fields of 28 bytes, no strings.
inline ByteWriter ConditionImage(int8_t kind) {
    ByteWriter w;
    // The kind byte and 27 more make up the 28 bytes of the 17 fields.
    w.U32(17).I8(kind).Fill(27).U32(0);
    return w;
}

// Writes the count and that many conditions of kind 1. With 0 the image has just the count, which
// must be there all the same.
inline void Conditions(ByteWriter& w, int nConditions) {
    w.I32(nConditions);
    for (int i = 0; i < nConditions; ++i) w.Append(ConditionImage(1));
}

// The defaults describe a complete block, so a test changes only the members it is about. The
// types give the stored widths, and BlockImage picks the matching writer call for each; a member
// whose type changes needs its call changed too.
struct Block {
    uint8_t inheritMode = 0;
    int16_t inheritIndex = 0;
    uint8_t conditionMode = 0, latch = 0;
    int16_t graphic = 1;
    uint8_t graphicKind = 0;
    int16_t frame = 0;
    uint8_t front = 0, hidden = 0, markMode = 0;
    int16_t mark = 0;
    uint8_t collision = 1;
    int8_t passGroup = -1;
    uint8_t foot = 0;
    int32_t footValue = 0;
    uint8_t itemKind = 0;
    int16_t itemIndex = 0;
    uint8_t noReplace = 0;
    std::string name;
    int16_t column = 0, row = 0;
    std::vector<uint8_t> switches = std::vector<uint8_t>(11, 0);
    int conditions = 0;
};

inline ByteWriter BlockImage(const Block& b) {
    ByteWriter w;
    // The 18 counts the numeric fields from the inherit mode to noReplace. The name, column, row,
    // switches and conditions follow outside that count, so a new numeric field means raising the
    // 18 as well.
    w.U32(18).U8(b.inheritMode).I16(b.inheritIndex).U8(b.conditionMode).U8(b.latch).I16(b.graphic);
    w.U8(b.graphicKind).I16(b.frame).U8(b.front).U8(b.hidden).U8(b.markMode).I16(b.mark);
    w.U8(b.collision).I8(b.passGroup).U8(b.foot).I32(b.footValue).U8(b.itemKind).I16(b.itemIndex);
    w.U8(b.noReplace).U32(1);
    StoredString(w, b.name);
    w.I16(b.column).I16(b.row);
    Switches(w, b.switches);
    Conditions(w, b.conditions);
    return w;
}

// The member order is not the stored order: the name stands near the top here but is written after
// all the numeric fields. CharaImage alone decides the layout.
struct Chara {
    uint8_t inheritMode = 0;
    int16_t inheritIndex = 0;
    std::string name;
    uint8_t conditionMode = 0, latch = 0, facing = 0;
    int8_t cloneCount = 0;
    int16_t offsetX = 0, stepX = 0, offsetY = 0, stepY = 0;
    uint8_t mirrorX = 0, mirrorY = 0;
    int16_t graphic = 1;
    uint8_t graphicKind = 1;
    int16_t frame = 0, animeSet = 0;
    int8_t z = 3;
    uint8_t transparent = 0;
    int16_t startEffect = 0;
    int8_t startVariant = 0;
    uint8_t startValue = 1;
    int16_t deathEffect = 0;
    int8_t deathVariant = 0;
    uint8_t markDisplay = 0;
    int16_t mark = 0;
    uint8_t control = 1, playerNo = 0;
    int8_t hitGroup = 1;
    uint8_t charaId = 0, flying = 0, facingFixed = 1, invincible = 0, invincibleShow = 0, blockChara = 0;
    int8_t scale = 1;
    uint8_t scrollSync = 0, sightShape = 0;
    int8_t sight = 0;
    int32_t maxHp = 10, maxSp = 0;
    int16_t stop = 10;
    uint8_t hitArea = 0;
    int32_t power = 0;
    int8_t impact = 0;
    int16_t hitEffect = 0;
    int32_t defence = 0;
    int8_t impactResist = 0;
    int32_t score = 0;
    uint8_t extraFlag = 1, groupMember = 0;
    int16_t group = 0;
    uint8_t activeRange = 0, groupMode = 0;
    int16_t column = 0, row = 0;
    int32_t carriedItem = 0;
    // A character has 37 switches by default, a block 11 and an item 13.
    std::vector<uint8_t> switches = std::vector<uint8_t>(37, 0);
    int conditions = 0;
    std::vector<ByteWriter> flows;  // flow images
};

// The stored form as a file of version v holds it.
inline ByteWriter CharaImage(int32_t v, const Chara& c) {
    ByteWriter w;
    // Each comparison adds 1 when true, so the field count follows the version. Version 753 gives
    // 47 + 2 + 1 + 1 + 1 + 1 = 53 and version 200 gives 47 + 2 + 1 = 50. Each term must agree with
    // an if below that writes the field, or the announced count and the bytes part ways.
    w.U32(47 + (v > 195) * 2 + (v >= 285) + (v >= 210) + (v > 200) + (v > 167));
    w.U8(c.inheritMode).I16(c.inheritIndex).U8(c.conditionMode).U8(c.latch).U8(c.facing).I8(c.cloneCount);
    w.I16(c.offsetX).I16(c.stepX).I16(c.offsetY).I16(c.stepY).U8(c.mirrorX).U8(c.mirrorY);
    w.I16(c.graphic).U8(c.graphicKind).I16(c.frame).I16(c.animeSet).I8(c.z).U8(c.transparent);
    w.I16(c.startEffect);
    // The two variant fields arrive together at version 196, hence the doubled term in the count.
    // A value set in c for an older version is not written.
    if (v > 195) w.I8(c.startVariant);
    w.U8(c.startValue).I16(c.deathEffect);
    if (v > 195) w.I8(c.deathVariant);
    w.U8(c.markDisplay).I16(c.mark).U8(c.control).U8(c.playerNo).I8(c.hitGroup).U8(c.charaId);
    w.U8(c.flying).U8(c.facingFixed).U8(c.invincible);
    if (v >= 285) w.U8(c.invincibleShow);
    w.U8(c.blockChara).I8(c.scale);
    if (v >= 210) w.U8(c.scrollSync);
    w.U8(c.sightShape).I8(c.sight).I32(c.maxHp).I32(c.maxSp).I16(c.stop);
    if (v > 200) w.U8(c.hitArea);
    w.I32(c.power).I8(c.impact).I16(c.hitEffect);
    if (v > 167) w.I32(c.defence);
    w.I8(c.impactResist).I32(c.score).U8(c.extraFlag).U8(c.groupMember).I16(c.group);
    w.U8(c.activeRange).U8(c.groupMode).U32(1);
    StoredString(w, c.name);
    // The position and the carried item come after the string and are not part of the field count.
    w.I16(c.column).I16(c.row).I32(c.carriedItem);
    Switches(w, c.switches);
    // Conditions have the 17-field form whatever v is, so a character with conditions is
    // consistent only for versions from 110 on.
    Conditions(w, c.conditions);
    w.I32(static_cast<int32_t>(c.flows.size()));
    // The flow images are appended as they are, so the caller has to build them in the form of the
    // same version v.
    for (const ByteWriter& f : c.flows) w.Append(f);
    return w;
}

// Takes no version, unlike the character: ItemImage writes one fixed layout.
struct Item {
    uint8_t inheritMode = 0;
    int16_t inheritIndex = 0;
    std::string name;
    uint8_t conditionMode = 0, latch = 0;
    int16_t offsetX = 0, offsetY = 0, graphic = 1;
    uint8_t graphicKind = 2;
    int16_t frame = 0;
    int8_t z = 6;
    uint8_t transparent = 0, markMode = 0;
    int16_t mark = 0;
    uint8_t popup = 1, pickup = 0;
    int8_t scale = 1;
    int16_t sound = 0;
    int16_t column = 0, row = 0;
    std::vector<uint8_t> switches = std::vector<uint8_t>(13, 0);
    int conditions = 0;
    std::vector<ByteWriter> commands;  // command images
};

inline ByteWriter ItemImage(const Item& i) {
    ByteWriter w;
    // The 17 numeric fields run from the inherit mode to the sound; the string count of 1 after
    // them belongs to the name.
    w.U32(17).U8(i.inheritMode).I16(i.inheritIndex).U8(i.conditionMode).U8(i.latch).I16(i.offsetX);
    w.I16(i.offsetY).I16(i.graphic).U8(i.graphicKind).I16(i.frame).I8(i.z).U8(i.transparent);
    w.U8(i.markMode).I16(i.mark).U8(i.popup).U8(i.pickup).I8(i.scale).I16(i.sound).U32(1);
    StoredString(w, i.name);
    w.I16(i.column).I16(i.row);
    Switches(w, i.switches);
    Conditions(w, i.conditions);
    // The commands close the image with their count and their ready-made images. An item without
    // commands still stores a count of 0.
    w.I32(static_cast<int32_t>(i.commands.size()));
    for (const ByteWriter& c : i.commands) w.Append(c);
    return w;
}

// A palette file: version word, the palette's own empty image, the three lists.
inline ByteWriter PaletteFile(int32_t v, const std::vector<ByteWriter>& blocks,
                              const std::vector<ByteWriter>& charas, const std::vector<ByteWriter>& items) {
    ByteWriter w;
    // The palette's own image is two zero words, no numeric fields and no strings. The version is
    // written only here and does not convert the elements, which must already have the form of
    // version v.
    w.U32(static_cast<uint32_t>(v)).U32(0).U32(0);
    // Blocks, characters and items have to come in this order, each list behind its own count,
    // because nothing in the bytes names a list.
    for (const auto* list : {&blocks, &charas, &items}) {
        w.I32(static_cast<int32_t>(list->size()));
        for (const ByteWriter& e : *list) w.Append(e);
    }
    return w;
}

// The databases of the flow tests (and 3 dedicated bitmaps) and freshly built
// palettes for one test; everything restored afterwards.
class DefTest : public flowfix::DatabaseTest {
protected:
    void SetUp() override {
        // The base fixture fills the databases first, so the resize works on its contents. It
        // keeps the entries already there up to three and adds default ones if there are fewer.
        flowfix::DatabaseTest::SetUp();
        g_Database.m_vBmpCharaExc.resize(3);
        // Both palettes are globals, so they are replaced by new objects here and again in
        // TearDown; neither a test that ran earlier nor this one can leave definitions behind for
        // the next.
        g_CommonPalette = cPalette();
        StagePalette() = cPalette();
    }
    void TearDown() override {
        g_CommonPalette = cPalette();
        StagePalette() = cPalette();
        // Runs last, in the reverse order of SetUp. The bitmap list is not put back in this class,
        // so that depends on the base call.
        flowfix::DatabaseTest::TearDown();
    }
};

}  // namespace deffix
