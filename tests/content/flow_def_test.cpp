// tests/content/flow_def_test.cpp
#include "content/flow_def.h"

#include <gtest/gtest.h>

#include "tests/content/flow_fixtures.h"

using flowfix::Command;
using flowfix::CommandImage;
using flowfix::Flow;
using flowfix::FlowImage;
using flowfix::KeyImage;

namespace {

// Checks the flow record together with the key conditions and commands nested in it, the removal
// of deleted flows and the defaults of new records. Flow images are assembled from the inside out:
// KeyImage and CommandImage produce the inner bytes and FlowImage puts them in place. The reading
// tests use this fixture so that the global database has known list sizes. The removal and default
// tests work on records in memory.
class FlowDef : public flowfix::DatabaseTest {};

}  // namespace

TEST_F(FlowDef, ImageWithNameKeysAndCommandsReadsAndWritesBack) {
    Command wait;
    wait.type = 1;
    Flow f;
    f.id = 26, f.lockLetter = 3, f.conditionMode = 1, f.latch = 1, f.trigger = 19, f.tolerance = 5,
    f.repeat = 1;
    f.name = "jump";
    std::vector<uint8_t> keys(kKeySlotCount, 0);
    keys[11] = 1, keys[1] = 2;
    f.keys = {KeyImage(keys, 2, 3, 40)};
    f.commands = {CommandImage(wait), CommandImage(wait)};
    cFlowDef r;
    ASSERT_TRUE(flowfix::ReadImage(r, 753, FlowImage(753, f)));
    EXPECT_EQ(r.m_byId, 26);
    EXPECT_EQ(r.m_byTrigger, 19);
    EXPECT_EQ(r.m_byKeyTolerance, 5);
    EXPECT_EQ(r.m_strName, "");  // the editor's name is dropped
    ASSERT_EQ(r.m_vKeyCondition.size(), 1u);
    EXPECT_EQ(r.m_vKeyCondition[0].m_vKey, keys);
    EXPECT_EQ(r.m_vKeyCondition[0].m_byMode, 2);
    EXPECT_EQ(r.m_vKeyCondition[0].m_nMaxFrames, 40);
    EXPECT_EQ(r.m_vCommand.size(), 2u);
    // Reading dropped the name, so the written bytes match an image with an empty name and not the
    // one that was read.
    f.name = "";
    EXPECT_EQ(flowfix::WrittenImage(r), FlowImage(753, f).Data());
}

struct TriggerCase {
    int32_t version;
    int8_t trigger, lockLetter;
    int8_t expectTrigger, expectLock;
};
// A trigger of 11 from version 130 becomes 12 and then 14. A 5 misses the first step and takes
// only the +2, and a 4 misses both. The +2 still applies to files of version 163 and ends with
// 164, while the lock letter is already kept from 163.
const TriggerCase kTriggers[] = {
    {130, 11, 0, 14, 0},  // raised at 131 and again at 163
    {130, 4, 0, 4, 0},    //
    {130, 5, 0, 7, 0},    //
    {131, 10, 0, 12, 0},  //
    {132, 11, 0, 13, 0},  // only the second step
    {162, 0, 3, 0, 3},    // a trigger-0 flow keeps its lock letter
    {162, 2, 3, 2, 0},    // other triggers lose it
    {163, 5, 3, 7, 3},    //
    {164, 5, 3, 5, 3},    //
    {753, 11, 2, 11, 2},
};

TEST_F(FlowDef, TriggerUpgradesRunInOrder) {
    for (const auto& c : kTriggers) {
        SCOPED_TRACE(testing::Message() << c.version << " trigger " << int(c.trigger));
        Flow f;
        f.trigger = c.trigger, f.lockLetter = c.lockLetter;
        cFlowDef r;
        ASSERT_TRUE(flowfix::ReadImage(r, c.version, FlowImage(c.version, f)));
        EXPECT_EQ(r.m_byTrigger, c.expectTrigger);
        EXPECT_EQ(r.m_byLockLetter, c.expectLock);
    }
}

TEST_F(FlowDef, KeyConditionsWithFewerThan19SlotsArePaddedWithUntestedSlots) {
    // Covers no slots, too few, exactly 19 and more than 19. Short lists are filled up with zeros,
    // but a longer one keeps its extra slots.
    for (size_t n : {size_t{0}, size_t{4}, size_t{19}, size_t{21}}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> keys(n, 1);
        Flow f;
        f.keys = {KeyImage(keys)};
        cFlowDef r;
        ASSERT_TRUE(flowfix::ReadImage(r, 753, FlowImage(753, f)));
        ASSERT_EQ(r.m_vKeyCondition.size(), 1u);
        std::vector<uint8_t> expect = keys;
        if (expect.size() < kKeySlotCount) expect.resize(kKeySlotCount, 0);
        EXPECT_EQ(r.m_vKeyCondition[0].m_vKey, expect);
    }
    EXPECT_EQ(cKeyConditionDef().m_vKey, std::vector<uint8_t>(kKeySlotCount, 0));
}

TEST_F(FlowDef, ASlotCountBeyondTheFileFails) {
    Flow f;
    ByteWriter key;
    // Laid out like KeyImage but written by hand, because KeyImage takes the slot count from the
    // vector. Here the count says 1000 and a single slot byte follows.
    key.U32(5).I8(0).I16(0).I16(0).I8(0).I8(0).U32(0).I32(1000).U8(1);
    f.keys = {key};
    cFlowDef r;
    EXPECT_FALSE(flowfix::ReadImage(r, 753, FlowImage(753, f)));
}

TEST_F(FlowDef, NameIsStoredFromVersion676) {
    Flow f;
    f.name = "x";
    f.trigger = 1;
    cFlowDef r;
    ASSERT_TRUE(flowfix::ReadImage(r, 675, FlowImage(675, f)));
    // The trigger checks that a 675 image, whose string count is 0, is still read correctly around
    // the absent name.
    EXPECT_EQ(r.m_byTrigger, 1);
    ASSERT_TRUE(flowfix::ReadImage(r, 676, FlowImage(676, f)));
    EXPECT_EQ(r.m_strName, "");
}

TEST(RemoveDeletedFlows, DropsDeletedFlowsKeepingTheOrder) {
    std::vector<cFlowDef> flows(6);
    // Deleted flows stand first, last and side by side at 2 and 3; the pair would catch a loop
    // that skips the element after each removal.
    const int8_t deleted[] = {1, 0, 1, 1, 0, 1};
    for (size_t i = 0; i < flows.size(); ++i) {
        flows[i].m_byId = static_cast<int8_t>(i);
        flows[i].m_bDeleted = deleted[i];
    }
    RemoveDeletedFlows(flows);
    ASSERT_EQ(flows.size(), 2u);
    EXPECT_EQ(flows[0].m_byId, 1);
    EXPECT_EQ(flows[1].m_byId, 4);
}

TEST(FlowDefDefaults, NewFlowHasKeyTolerance3) {
    cFlowDef f;
    EXPECT_EQ(f.m_byKeyTolerance, 3);
    EXPECT_EQ(f.m_byTrigger, 0);
    cCommandDef c;
    EXPECT_EQ(c.m_bSoundOnScreen, 1);
    // A new command holds neither a movement nor a shot record.
    EXPECT_FALSE(c.m_spMove);
    EXPECT_FALSE(c.m_spShot);
}
