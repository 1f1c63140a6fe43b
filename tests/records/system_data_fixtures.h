// tests/records/system_data_fixtures.h
// "System.dat" as its layout stores it, built by the byte writer.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "tests/content/record_image_helpers.h"

namespace sysfix {

// The scalars of "System.dat" in file order with the version that added each; width 1
// for the three colour bytes, 0 for the value that versions 221 to 259 hold.
struct FieldSpec {
    int32_t from;
    int width;
};
inline const FieldSpec kFields[] = {
    {185, 4}, {0, 4},   {0, 4},   {0, 4},   {205, 4}, {170, 4}, {113, 4}, {184, 4}, {157, 4},
    {0, 4},   {191, 4}, {191, 4}, {0, 4},   {0, 4},   {167, 4}, {167, 4}, {188, 4}, {224, 4},
    {167, 4}, {167, 4}, {188, 4}, {224, 4}, {188, 4}, {192, 4}, {187, 4}, {187, 1}, {187, 1},
    {187, 1}, {214, 4}, {221, 0}, {261, 4}, {272, 4}, {287, 4}, {515, 4}, {289, 4}, {525, 4},
    {555, 4}, {637, 4}, {669, 4}, {677, 4}, {695, 4}, {696, 4}, {697, 4}, {721, 4}, {728, 4},
    {733, 4}, {744, 4}, {749, 4}, {752, 4}, {670, 4}, {670, 4},
};

struct KeySpec {
    int32_t kind;
    std::string name;
    int32_t value;
};

// The pieces of a fixture file; each list is written when the version holds it.
struct SystemFile {
    int32_t version = 753;
    // Scalar i of kFields gets value(i); the retired value is 0x5EED.
    int32_t (*value)(int) = [](int i) { return 1000 + i; };
    std::vector<uint8_t> carryOver = std::vector<uint8_t>(25, 0);
    std::vector<uint8_t> clearValue = std::vector<uint8_t>(25, 0);
    std::vector<int32_t> sceneBgm = {1, 0, 1, 0};
    std::vector<std::string> texts = std::vector<std::string>(28, "t");
    std::vector<std::string> mapMenu = {"a", "b", "c", "d"};
    std::vector<KeySpec> keys;
    int rankingRecords = 4;

    ByteWriter Image() const {
        ByteWriter w;
        uint32_t nFields = 0;
        for (const FieldSpec& f : kFields) {
            if (f.width == 0 ? (version >= 221 && version < 260) : version >= f.from) ++nFields;
        }
        w.U32(nFields);
        for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i) {
            const FieldSpec& f = kFields[i];
            if (f.width == 0) {
                if (version >= 221 && version < 260) w.I32(0x5EED);
            } else if (version >= f.from) {
                if (f.width == 1) {
                    w.U8(static_cast<uint8_t>(value(i)));
                } else {
                    w.I32(value(i));
                }
            }
        }
        w.U32(1);
        StoredString(w, "Title");
        w.U32(static_cast<uint32_t>(carryOver.size()));
        for (uint8_t b : carryOver) w.U8(b);
        if (version >= 501) {
            w.U32(static_cast<uint32_t>(clearValue.size()));
            for (uint8_t b : clearValue) w.U8(b);
        }
        w.U32(0);  // status items
        w.U32(4).I32(3).I32(3).I32(3).I32(9);
        if (version >= 191) w.U32(4).I32(0).I32(0).I32(1).I32(0);
        if (version >= 186) {
            w.U32(static_cast<uint32_t>(rankingRecords));
            for (int i = 0; i < rankingRecords; ++i)
                w.U32(1).I32(1).U32(0).U32(5).U8(1).U8(1).U8(1).U8(1).U8(1);
        }
        w.U32(static_cast<uint32_t>(texts.size()));
        for (const std::string& t : texts) StoredString(w, t);
        w.U32(1);
        StoredString(w, "se.wav");
        w.U32(static_cast<uint32_t>(sceneBgm.size()));
        for (int32_t b : sceneBgm) w.I32(b);
        if (version >= 202) w.U32(4).U8(0).U8(1).U8(0).U8(1);
        w.U32(0);  // title menu
        w.U32(static_cast<uint32_t>(mapMenu.size()));
        for (const std::string& t : mapMenu) {
            w.U32(1).I32(1).U32(1);
            StoredString(w, t);
        }
        w.U32(0);  // option menu
        if (version >= 674) w.U32(0);
        w.U32(static_cast<uint32_t>(keys.size()));
        for (const KeySpec& k : keys) {
            w.U32(2).I32(k.kind).I32(k.value).U32(2);
            StoredString(w, k.name);
            StoredString(w, "");
        }
        return w;
    }
};

}  // namespace sysfix
