// tests/records/replay_fixtures.h
// Replay images laid out byte by byte: the field block holding the seed, then the
// direction values, button values, direction runs and button runs, each a u32 count
// and its values (int16 values, int32 runs).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/byte_writer.h"

struct cReplayFixture {
    int32_t seed = 0;
    std::vector<int16_t> dirs, buttons;
    std::vector<int32_t> dirRuns, buttonRuns;
};

inline ByteWriter ReplayImage(const cReplayFixture& r) {
    ByteWriter w;
    w.U32(1).I32(r.seed).U32(0);
    for (const auto* list : {&r.dirs, &r.buttons}) {
        w.U32(static_cast<uint32_t>(list->size()));
        for (int16_t v : *list) w.I16(v);
    }
    for (const auto* list : {&r.dirRuns, &r.buttonRuns}) {
        w.U32(static_cast<uint32_t>(list->size()));
        for (int32_t v : *list) w.I32(v);
    }
    return w;
}

// A version word and a replay image, as the replay reader's fuzz seeds are.
inline ByteWriter ReplayRecordFile(uint32_t version, const cReplayFixture& r) {
    ByteWriter w;
    w.U32(version).Append(ReplayImage(r));
    return w;
}
