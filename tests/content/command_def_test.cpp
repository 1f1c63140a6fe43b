// tests/content/command_def_test.cpp
#include "content/command_def.h"

#include <gtest/gtest.h>

#include "content/flow_def.h"
#include "content/flow_switches.h"
#include "content/palette.h"
#include "tests/content/flow_fixtures.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace command_def_test {

using flowfix::Command;
using flowfix::CommandImage;
using flowfix::Flow;
using flowfix::FlowImage;

namespace {

// Tests a flow command, whose kind is given by the system flag and the type together: the same
// type number means different things with the flag on and off. Images are built from the flowfix
// structs and read under a chosen version, which upgrades type, parameters and attached records
// and then normalizes the result. Other tests call NormalizeCommand or ValidateCommandRefs
// directly on a command built in memory. Normalizing looks up g_Database and checking references
// looks up the palettes, so the sizes of those lists decide which indexes count as valid.
class CommandDef : public flowfix::DatabaseTest {};

cCommandDef ReadCommand(int32_t v, const Command& c, bool* pOk = nullptr) {
    cCommandDef r;
    bool bOk = flowfix::ReadImage(r, v, CommandImage(c));
    if (pOk) *pOk = bOk;
    // Without pOk a failed read is reported here, yet the command is still returned. A caller that
    // passes pOk judges the result itself.
    EXPECT_TRUE(bOk || pOk);
    return r;
}

}  // namespace

TEST_F(CommandDef, ImageWithRecordsNestedFlowsAndParametersWritesBackUnchanged) {
    ByteWriter move = flowfix::MoveImage(753, flowfix::Move{});
    flowfix::Shot s;
    s.count = 2;
    ByteWriter shot = flowfix::ShotImage(753, s);
    Command inner;
    inner.type = 9, inner.params = {1};
    Flow nested;
    nested.id = 3, nested.commands = {CommandImage(inner)};
    Command c;
    c.type = 2, c.duration = 30, c.durationStep = -2, c.noWait = 1, c.sound = 4, c.soundOnScreen = 0,
    c.anime = 2;
    // Move and shot are handed over as pointers, so both writers must live until CommandImage has
    // run. The nested flow goes in as finished bytes.
    c.text = "abc", c.move = &move, c.shot = &shot, c.flows = {FlowImage(753, nested)};
    ByteWriter image = CommandImage(c);

    cCommandDef r;
    ASSERT_TRUE(flowfix::ReadImage(r, 753, image));
    EXPECT_EQ(r.Layout().vField.size(), 8u);
    ASSERT_TRUE(r.m_spMove);
    ASSERT_TRUE(r.m_spShot);
    EXPECT_EQ(r.m_spShot->m_byCount, 2);
    EXPECT_EQ(r.m_strText, "abc");
    ASSERT_EQ(r.m_vFlow.size(), 1u);
    ASSERT_EQ(r.m_vFlow[0].m_vCommand.size(), 1u);
    EXPECT_EQ(r.m_vFlow[0].m_vCommand[0].m_vParam, std::vector<int32_t>{1});
    EXPECT_EQ(flowfix::WrittenImage(r), image.Data());
}

TEST_F(CommandDef, MoveFlagZeroReleasesARecordHeldBefore) {
    cCommandDef r;
    // The record made beforehand must go: a reader that merely skipped an absent record would
    // leave the old move attached.
    r.CreateMove();
    Command c;
    c.type = 1;
    ASSERT_TRUE(flowfix::ReadImage(r, 753, CommandImage(c)));
    EXPECT_FALSE(r.m_spMove);
}

TEST_F(CommandDef, KindThatNeedsARecordWithoutOneGetsADefaultRecord) {
    struct Case {
        int8_t system, type;
        bool move, shot;
    };
    // Type 20 needs a move with the flag off and nothing with it on, so the check has to look at
    // both values. The image has no record in these cases, and the defaults are told by speed 10
    // and size 1.
    const Case cases[] = {{0, 2, true, false},  {0, 7, true, false},  {0, 20, true, false},
                          {1, 5, true, false},  {0, 11, false, true}, {0, 15, false, true},
                          {0, 9, false, false}, {1, 20, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.system) << "/" << int(c.type));
        Command image;
        image.system = c.system, image.type = c.type;
        cCommandDef r = ReadCommand(753, image);
        EXPECT_EQ(bool(r.m_spMove), c.move);
        EXPECT_EQ(bool(r.m_spShot), c.shot);
        if (c.move) {
            EXPECT_EQ(r.m_spMove->m_nSpeed, 10);
        }
        if (c.shot) {
            EXPECT_EQ(r.m_spShot->m_bySize, 1);
        }
    }
}

// (version, system flag, type, parameters) read → (type, parameters) after the upgrades
// and the normalisation of the current version.
struct UpgradeCase {
    const char* what;
    int32_t version;
    int8_t system, type;
    // Places in the list are counted from 0, and the case texts use p0 and p1 for the first two.
    std::vector<int32_t> params;
    int8_t expectType;
    std::vector<int32_t> expect;
};

// Kinds from 25 up (system kinds from 10 up) move by one in the old files here, while 23 and below
// (system 6 and below) stay. An arrange command names another kind in p0, so that value moves too:
// 30 becomes 31 and 23 stays. In the 180 target setting a 0 goes in at place 2, which shifts the
// stored 10 and 11 to places 10 and 11; the 747 step overwrites those with 0 and 1, and zeros fill
// the list to 15.
const UpgradeCase kUpgrades[] = {
    {"arrange of 700: resized, p0 11, p1 raised three times, type raised",
     700,
     0,
     37,
     {4, 2},
     38,
     {11, 5, 0, 0, 0}},
    {"arrange system form", 700, 1, 22, {4, 2}, 23, {11, 5, 0, 0, 0}},
    {"arrange of 726 keeps p0, raises p1 past every inserted field",
     726,
     0,
     37,
     {11, 14, 0, 0, 0},
     38,
     {11, 21, 0, 0, 0}},
    {"arrange of 733 naming a raised kind", 733, 0, 37, {30, 1, 2, 3, 4}, 38, {31, 1, 2, 3, 4}},
    {"arrange of 733 naming a lower kind", 733, 1, 22, {23, 1, 2, 3, 4}, 23, {23, 1, 2, 3, 4}},
    {"target setting of 180: 0 inserted at 2, then 747's fields",
     180,
     0,
     21,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
     21,
     {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 0, 1, 12, 0, 0}},
    {"target setting system form",
     180,
     1,
     6,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
     6,
     {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 0, 1, 12, 0, 0}},
    {"stage clear of 130: cut to 9, mode 2 raised",
     130,
     0,
     17,
     {2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     17,
     {3, 1, 2, 3, 4, 5, 6, 7, 8}},
    {"old sound command of 160 becomes music", 160, 0, 35, {3}, 36, {3, 1}},
    {"status operation of 167: both shifts",
     167,
     0,
     22,
     {0, 0, 0, 1, 12, 0, 2, 0, 0, 0, 0, 0, 0, 7},
     22,
     {0, 0, 0, 1, 14, 0, 2, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0}},
    {"status operation of 200: the second shift only",
     200,
     0,
     22,
     {0, 0, 0, 2, 12, 0, 2, 0, 0, 0, 0, 0, 2, 7},
     22,
     {0, 0, 0, 2, 12, 0, 2, 0, 0, 0, 0, 0, 2, 7, 0, 0, 0, 0}},
    {"status operation 2 of 209", 209, 0, 23, {0, 6, 1}, 23, {0, 7, 1}},
    {"status operation 2 of 209 on the system", 209, 0, 23, {2, 6, 1}, 23, {2, 6, 1}},
    {"get item of 218: p1 raised, at most 119", 218, 0, 25, {3, 118}, 26, {3, 119, 0}},
    {"get item of 218 without p1 reads 0 and stores 1", 218, 1, 10, {3}, 11, {3, 1, 0}},
    {"summon of 202 loses its parameters", 202, 0, 14, {5, 6}, 14, {}},
    {"flow operation of 202 is cut to 3", 202, 0, 16, {1, 2, 3, 4, 5}, 16, {1, 2, 3}},
    {"flow change is not the flow operation", 202, 1, 1, {1, 2}, 1, {1, 2}},
    {"message of 544", 544, 0, 19, {3}, 19, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}},
    {"message of 544 in mode 7", 544, 1, 4, {7}, 4, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0}},
    {"screen effect of 193 gets 1 at 6",
     193,
     0,
     31,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     32,
     {1, 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 0, 0, 0, 0}},
    {"effect of 194 gets 0 at 1", 194, 0, 29, {1, 2, 3}, 30, {1, 0, 2}},
    {"target setting of 746",
     746,
     0,
     21,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     21,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 13, 14, 0}},
    {"a current file is read as stored", 753, 0, 38, {30, 1, 2, 3, 4}, 38, {30, 1, 2, 3, 4}},
};

TEST_F(CommandDef, UpgradesByVersionTypeAndParameters) {
    for (const auto& c : kUpgrades) {
        SCOPED_TRACE(c.what);
        Command image;
        image.system = c.system, image.type = c.type, image.params = c.params;
        // Upgrades and normalization both run inside this read, so an expected list has its kind's
        // full length. The screen effect of 193 gets a 1 at place 6, keeps its values up to 10 and
        // ends in four zeros. The effect of 194 first grows to {1, 0, 2, 3} and is then cut to 3.
        cCommandDef r = ReadCommand(c.version, image);
        EXPECT_EQ(r.m_byType, c.expectType);
        // For an old message command this means 18 values with 1 at places 14 and 16, and in mode
        // 7 at place 10 as well.
        EXPECT_EQ(r.m_vParam, c.expect);
    }
}

TEST_F(CommandDef, OldRecordsOfShotsAndChargesAreUpgraded) {
    flowfix::Shot s;
    s.graphic = 118;
    ByteWriter shot = flowfix::ShotImage(219, s);
    Command c;
    c.type = 11, c.shot = &shot;
    // 118 + 1 reaches the cap of 119. Shot records are still raised at 219, where block and
    // character graphics already stop.
    EXPECT_EQ(ReadCommand(219, c).m_spShot->m_nGraphic, 119);
    s.graphic = 119;
    // The command still points at this writer, so giving it new bytes changes the next image
    // without touching c.
    shot = flowfix::ShotImage(219, s);
    EXPECT_EQ(ReadCommand(219, c).m_spShot->m_nGraphic, 119);
    shot = flowfix::ShotImage(220, s);
    EXPECT_EQ(ReadCommand(220, c).m_spShot->m_nGraphic, 119);

    flowfix::Move m;
    m.angle = 45, m.angleInc = 5, m.mirrorAngle = 0;
    ByteWriter move = flowfix::MoveImage(513, m);
    Command charge;
    charge.type = 5, charge.move = &move;
    cCommandDef r = ReadCommand(513, charge);
    // A charge from 513 loses its stored angle 45 and step 5 and gets the mirror flag set. From
    // 514 on the stored values count.
    EXPECT_EQ(r.m_spMove->m_nAngle, 0);
    EXPECT_EQ(r.m_spMove->m_nAngleInc, 0);
    EXPECT_EQ(r.m_spMove->m_bMirrorAngle, 1);
    move = flowfix::MoveImage(514, m);
    r = ReadCommand(514, charge);
    EXPECT_EQ(r.m_spMove->m_nAngle, 45);
    EXPECT_EQ(r.m_spMove->m_bMirrorAngle, 0);
}

// The fixture's lists: AnimeSet 3, Anime 5, Effect, CharaEffect, ScrEffect, Picture and
// Bgm 4, Sound 5.
struct NormalizeCase {
    int8_t system, type;
    int32_t p0;
    int32_t expectP0;
};
// A reference one past the end or negative falls back to 1, except for the animation set of types
// 27 and system 12, which falls back to 0. With 5 sounds, 4 is kept and 5 becomes 1. Type 9 refers
// to no list, so its 99 is left alone.
const NormalizeCase kNormalize[] = {
    {0, 35, 5, 1}, {0, 35, 4, 4}, {1, 20, -1, 1}, {0, 27, 3, 0}, {1, 12, 2, 2}, {0, 28, 5, 1}, {0, 29, 4, 1},
    {1, 14, 3, 3}, {0, 30, 9, 1}, {0, 31, 4, 1},  {0, 32, 4, 1}, {1, 17, 3, 3}, {0, 36, 4, 1}, {0, 9, 99, 99},
};

TEST_F(CommandDef, NormalizeResetsDatabaseReferencesOutOfRange) {
    for (const auto& c : kNormalize) {
        SCOPED_TRACE(testing::Message() << int(c.system) << "/" << int(c.type) << " p0 " << c.p0);
        cCommandDef r;
        r.m_bSystemCommand = c.system, r.m_byType = c.type, r.m_vParam = {c.p0};
        NormalizeCommand(r);
        ASSERT_FALSE(r.m_vParam.empty());
        EXPECT_EQ(r.m_vParam[0], c.expectP0);
    }
    cCommandDef r;
    // The command's own animation and sound fields fall back to 0, unlike most parameters. Both
    // lists hold 5 entries, so 4 is the last valid index.
    r.m_nAnime = 5, r.m_nSound = -1;
    NormalizeCommand(r);
    EXPECT_EQ(r.m_nAnime, 0);
    EXPECT_EQ(r.m_nSound, 0);
    r.m_nAnime = 4, r.m_nSound = 4;
    NormalizeCommand(r);
    EXPECT_EQ(r.m_nAnime, 4);
    EXPECT_EQ(r.m_nSound, 4);
}

TEST_F(CommandDef, NormalizeBringsTheParameterCountToTheKinds) {
    cCommandDef r;
    r.m_byType = 10, r.m_vParam = {1, 2};
    NormalizeCommand(r);
    // Type 10 takes five parameters, so zeros are added behind the given two. Type 9 takes one,
    // and the rest is cut off.
    EXPECT_EQ(r.m_vParam, (std::vector<int32_t>{1, 2, 0, 0, 0}));
    r.m_byType = 9;
    NormalizeCommand(r);
    EXPECT_EQ(r.m_vParam, std::vector<int32_t>{1});
}

TEST_F(CommandDef, UnknownKindBecomesTheEmptyKind) {
    // 40 and 25 lie past the plain and the system kinds, and -3 shows that negative types are
    // caught too. The read itself succeeds; the command just ends up as type 0 without parameters.
    for (auto [system, type] : {std::pair{0, 40}, std::pair{1, 25}, std::pair{0, -3}, std::pair{1, 127}}) {
        SCOPED_TRACE(testing::Message() << system << "/" << type);
        Command image;
        image.system = static_cast<int8_t>(system), image.type = static_cast<int8_t>(type),
        image.params = {7, 8};
        cCommandDef r = ReadCommand(753, image);
        EXPECT_EQ(r.m_byType, 0);
        EXPECT_TRUE(r.m_vParam.empty());
    }
}

TEST_F(CommandDef, SwordTimeIsTheSumOfItsFramesCappedAt9999) {
    g_Database.m_vSwordType.resize(2);
    auto frames = [](std::initializer_list<int32_t> durations) {
        std::vector<cSwordFrame> v;
        for (int32_t d : durations) {
            v.emplace_back();
            v.back().m_nDuration = d;
        }
        return v;
    };
    struct Case {
        int8_t swordType;
        std::vector<cSwordFrame> frames;
        int8_t expectType;
        int16_t expectDuration;
    };
    // The cap applies after each frame, not to the total: 9999 + 1 is held at 9999 and -5 then
    // gives 9994, where capping at the end would give 9995. The lower limit works the other way
    // and is applied once at the end: -40000 + 10000 gives -30000, while -40000 alone becomes
    // -32768.
    const Case cases[] = {
        {1, frames({5000, 6000}), 1, 9999},
        {1, frames({3, 4, 5}), 1, 12},
        {1, frames({}), 1, 0},
        {1, frames({9999, 1, -5}), 1, 9994},
        {2, frames({7}), 0, 7},
        {-1, frames({7}), 0, 7},
        // Damaged frames: a sum the field can hold is kept as summed, a lower one is floored.
        {1, frames({-40000, 10000}), 1, -30000},
        {1, frames({-40000}), 1, INT16_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.swordType) << " expecting " << c.expectDuration);
        // Entry 0 lasts 7, so an index of 2 or -1, which falls back to 0, also takes its duration
        // from there.
        g_Database.m_vSwordType[0].m_vFrame = frames({7});
        g_Database.m_vSwordType[1].m_vFrame = c.frames;
        cCommandDef r;
        r.m_byType = 12;
        r.CreateShot();
        // For type 12 this field is the index into the sword types, which hold two entries here.
        r.m_spShot->m_byTrajectory = c.swordType;
        NormalizeCommand(r);
        EXPECT_EQ(r.m_spShot->m_byTrajectory, c.expectType);
        EXPECT_EQ(r.m_nDuration, c.expectDuration);
    }
}

struct KeepCase {
    int32_t fromEditor, keepSetting;
    size_t flows;
};

TEST_F(CommandDef, DeletedNestedFlowsAreDroppedUnlessASwitchKeepsThem) {
    Flow kept, deleted;
    kept.id = 1;
    deleted.id = 2, deleted.deleted = 1;
    Command c;
    c.system = 1, c.type = 1, c.params = {0, 0};
    // A deleted flow stands on either side of the kept one, so dropping has to work at the front
    // and at the end and must leave id 1.
    c.flows = {FlowImage(753, deleted), FlowImage(753, kept), FlowImage(753, deleted)};
    // Either switch alone is enough to keep the deleted flows; with both off one flow remains of
    // three.
    for (const KeepCase& k : {KeepCase{0, 0, 1}, KeepCase{1, 0, 3}, KeepCase{0, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << k.fromEditor << " " << k.keepSetting);
        g_bFromEditor = k.fromEditor;
        KeepDeletedFlowsSwitch() = k.keepSetting;
        cCommandDef r = ReadCommand(753, c);
        // Both switches are global and go back to 0 before the size check, because a failed ASSERT
        // leaves the test at once and later tests would read with them on.
        g_bFromEditor = 0;
        KeepDeletedFlowsSwitch() = 0;
        ASSERT_EQ(r.m_vFlow.size(), k.flows);
        if (k.flows == 1) {
            EXPECT_EQ(r.m_vFlow[0].m_byId, 1);
        }
    }
}

TEST_F(CommandDef, CopiesNeverShareParameterRecords) {
    cCommandDef a;
    a.m_byType = 11;
    a.CreateShot();
    a.CreateMove();
    a.m_spShot->m_nPower = 5;
    a.m_vFlow.resize(1);
    a.m_vFlow[0].m_vCommand.resize(1);
    a.m_vFlow[0].m_vCommand[0].CreateMove();

    // Copy construction and assignment are separate paths, so both are checked, down to the move
    // inside a nested flow.
    cCommandDef b(a);
    cCommandDef c;
    c = a;
    for (cCommandDef* copy : {&b, &c}) {
        ASSERT_TRUE(copy->m_spShot && copy->m_spMove);
        EXPECT_NE(copy->m_spShot.get(), a.m_spShot.get());
        EXPECT_NE(copy->m_spMove.get(), a.m_spMove.get());
        EXPECT_EQ(copy->m_spShot->m_nPower, 5);
        EXPECT_NE(copy->m_vFlow[0].m_vCommand[0].m_spMove.get(), a.m_vFlow[0].m_vCommand[0].m_spMove.get());
        // A count of 1 shows that the copy is the sole owner of its record.
        EXPECT_EQ(copy->m_spShot.use_count(), 1);
    }
    b.m_spShot->m_nPower = 9;
    EXPECT_EQ(a.m_spShot->m_nPower, 5);

    cCommandDef empty;
    // Assigning a command without records has to release those the target held, not just skip the
    // copying.
    c = empty;
    EXPECT_FALSE(c.m_spShot);
    EXPECT_FALSE(c.m_spMove);

    cCommandDef& self = a;
    // With source and target the same object, releasing the old records before copying would lose
    // the shot.
    a = self;
    ASSERT_TRUE(a.m_spShot);
    EXPECT_EQ(a.m_spShot->m_nPower, 5);
}

// The common palette holds 2 blocks, 3 characters and 4 items; the stage palette 1, 1, 2.
TEST_F(CommandDef, ValidateCommandRefsResetsPaletteReferences) {
    // The palettes are global, so they are saved here and put back at the end. The checks between
    // are EXPECTs, which do not leave the test on failure.
    cPalette savedCommon = g_CommonPalette;
    cPalette savedStage = StagePalette();
    g_CommonPalette.m_vBlock.resize(2), g_CommonPalette.m_vChara.resize(3), g_CommonPalette.m_vItem.resize(4);
    StagePalette().m_vBlock.resize(1), StagePalette().m_vChara.resize(1), StagePalette().m_vItem.resize(2);

    for (int8_t type : {11, 12}) {
        cCommandDef shot;
        shot.m_byType = type;
        shot.CreateShot();
        // Item mode 1 means the common palette and 2 the stage palette. Item 3 fits the common
        // list of 4 but not the stage list of 2, so mode and item are both reset to 0. Modes 0 and
        // 3 name no palette, and their item 7 stays untouched.
        for (auto [mode, item, expectMode, expectItem] :
             {std::tuple{1, 3, 1, 3}, std::tuple{2, 3, 0, 0}, std::tuple{2, 1, 2, 1}, std::tuple{1, -1, 0, 0},
              std::tuple{0, 7, 0, 7}, std::tuple{3, 7, 3, 7}}) {
            SCOPED_TRACE(testing::Message() << int(type) << " item " << mode << "/" << item);
            shot.m_spShot->m_byItemMode = static_cast<int8_t>(mode);
            shot.m_spShot->m_nItem = static_cast<int16_t>(item);
            shot.ValidateCommandRefs();
            EXPECT_EQ(shot.m_spShot->m_byItemMode, expectMode);
            EXPECT_EQ(shot.m_spShot->m_nItem, expectItem);
        }
    }
    struct SummonCase {
        int8_t type, palette;
        int16_t index, expect;
    };
    // Here palette 0 is the common one and 1 the stage one, unlike the item modes above. Type 13
    // is checked against the blocks, 14 against the characters and 15 against the items. A bad
    // index becomes 1 whatever the list, and the palette choice is kept.
    for (const auto& c : {SummonCase{13, 0, 1, 1}, SummonCase{13, 1, 1, 1}, SummonCase{13, 0, 2, 1},
                          SummonCase{14, 0, 2, 2}, SummonCase{14, 1, 2, 1}, SummonCase{15, 0, 3, 3},
                          SummonCase{15, 1, 3, 1}, SummonCase{15, 1, -2, 1}}) {
        SCOPED_TRACE(testing::Message()
                     << int(c.type) << " palette " << int(c.palette) << " index " << c.index);
        cCommandDef summon;
        summon.m_byType = c.type;
        summon.CreateShot();
        summon.m_spShot->m_bySummonPalette = c.palette;
        summon.m_spShot->m_nSummonIndex = c.index;
        summon.ValidateCommandRefs();
        EXPECT_EQ(summon.m_spShot->m_nSummonIndex, c.expect);
    }
    // "Get an item" as a system command in a nested flow, against either palette.
    cCommandDef fromStage, fromCommon;
    // The first parameter picks the palette, 1 for the stage, and the second is the item. Item 3
    // exists among the common 4 but not among the stage's 2, so only the stage command is changed,
    // to {1, 1}.
    fromStage.m_bSystemCommand = 1, fromStage.m_byType = 10, fromStage.m_vParam = {1, 3};
    fromCommon.m_bSystemCommand = 1, fromCommon.m_byType = 10, fromCommon.m_vParam = {0, 3};
    cCommandDef outer;
    outer.m_bSystemCommand = 1, outer.m_byType = 1;
    outer.m_vFlow.resize(1);
    outer.m_vFlow[0].m_vCommand = {fromStage, fromCommon};
    // The call is made on the outer command alone and has to reach the commands inside its flows.
    // It does not fill up parameters: the lists still hold two values afterwards.
    outer.ValidateCommandRefs();
    EXPECT_EQ(outer.m_vFlow[0].m_vCommand[0].m_vParam, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(outer.m_vFlow[0].m_vCommand[1].m_vParam, (std::vector<int32_t>{0, 3}));

    g_CommonPalette = savedCommon;
    StagePalette() = savedStage;
}

TEST_F(CommandDef, DamagedImagesFailWithoutCrashing) {
    Command c;
    c.type = 9, c.params = {1};
    ByteWriter whole = CommandImage(c);
    // The cuts fall inside the 4-byte field count, further into the image, and one byte before its
    // end.
    for (size_t n : {size_t{3}, size_t{20}, whole.Size() - 1}) {
        SCOPED_TRACE(n);
        ByteWriter cut;
        cut.Bytes(std::string(whole.Data().begin(), whole.Data().begin() + static_cast<std::ptrdiff_t>(n)));
        cCommandDef r;
        EXPECT_FALSE(flowfix::ReadImage(r, 753, cut));
    }
    // A parameter count far beyond the file.
    ByteWriter huge;
    // The last 8 bytes are the parameter count and the single parameter, and both are replaced.
    // 0x40000000 values of 4 bytes make 2^32, which is 0 in 32-bit arithmetic, so a length check
    // must not multiply in 32 bits.
    huge.Bytes(std::string(whole.Data().begin(), whole.Data().end() - 8)).I32(0x40000000).I32(1);
    cCommandDef r;
    EXPECT_FALSE(flowfix::ReadImage(r, 753, huge));
}

TEST_F(CommandDef, FlowsNestedTooDeeplyAreRefused) {
    // Builds from the inside out: each turn wraps the image so far in a flow and that flow in a
    // system command of type 1, so depth is the number of flows around the innermost command.
    auto nest = [](int depth) {
        Command c;
        c.type = 1;
        ByteWriter image = CommandImage(c);
        for (int i = 0; i < depth; ++i) {
            Flow f;
            f.commands = {image};
            Command outer;
            outer.system = 1, outer.type = 1, outer.params = {0, 0};
            outer.flows = {FlowImage(753, f)};
            image = CommandImage(outer);
        }
        return image;
    };
    cCommandDef ok;
    // One level below the limit must read, and five above must fail. What happens right at the
    // limit is not pinned down here.
    EXPECT_TRUE(flowfix::ReadImage(ok, 753, nest(kMaxFlowNesting - 1)));
    cCommandDef deep;
    EXPECT_FALSE(flowfix::ReadImage(deep, 753, nest(kMaxFlowNesting + 5)));
    // The error text is checked so that a refusal for another reason, such as a badly built image,
    // does not pass as the nesting limit.
    EXPECT_NE(RecordReadError().find("nested"), std::string::npos);
}

}  // namespace command_def_test
