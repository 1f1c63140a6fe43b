// tests/records/world_map_fixtures.h
// "WorldMap.dat" as its layout stores it, built by the byte writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/content/record_image_helpers.h"

namespace mapfix {

// Builds the bytes of a map file for tests that read it back. A test changes the fields it cares
// about, adds events and calls Image, which writes the fields in stored order. Nothing is checked
// on the way, so a grid that contradicts itself can be written on purpose.
struct EventSpec {
    int32_t x, y;
    std::string name;
    int32_t needTotal = 0;
};

// "WorldMap.dat" after its version word.
struct MapFile {
    int32_t version = 753;
    // Pitch and shift must agree with each other, 32 being 1 << 5, and are not derived from the
    // width.
    int32_t width = 20, height = 15, pitch = 32, shift = 5, startX = 3, startY = 4;
    int chips = 2;
    int cells = -1;  // -1: pitch x height
    std::vector<EventSpec> events;

    ByteWriter Image() const {
        ByteWriter w;
        w.U32(8).I32(width).I32(height).I32(pitch).I32(shift).I32(startX).I32(startY).I32(16).I32(1);
        w.U32(2);
        StoredString(w, "map");
        StoredString(w, "back.bmp");
        w.U32(static_cast<uint32_t>(chips));
        for (int i = 0; i < chips; ++i) {
            w.U32(3).I32(0).I32(i).I32(i).U32(2);
            StoredString(w, "");
            StoredString(w, "chip");
        }
        const int n = cells < 0 ? pitch * height : cells;
        w.U32(static_cast<uint32_t>(n));
        // Cells alternate between chips 0 and 1, so cell (1, 0) names chip 1.
        for (int i = 0; i < n; ++i) w.I32(i % 2);
        w.U32(static_cast<uint32_t>(events.size()));
        for (const EventSpec& e : events) {
            w.U32(2).I32(e.x).I32(e.y).U32(1);
            StoredString(w, e.name);
            w.U32(1);  // one entry
            // The value count has to match what follows: ten values, plus the total from version
            // 209.
            w.U32(version >= 209 ? 11 : 10);
            for (int i = 0; i < 10; ++i) w.I32(0);
            if (version >= 209) w.I32(e.needTotal);
            w.U32(2);
            StoredString(w, "title");
            StoredString(w, "");
        }
        w.U32(0);  // default events
        return w;
    }
};

}  // namespace mapfix
