// tests/content/database_fixtures.h
// Element images of the ten database lists, as the record layouts give them at
// version 753, and a list file of copies of one element.
#pragma once

#include <cstdint>
#include <string>

#include "tests/content/record_image_helpers.h"
#include "tests/support/byte_writer.h"

namespace dbfix {

// Three numeric fields and one string, then a list with a single frame of three fields. The
// pattern is that frame's first field, which lets a test tell whether the nested frame was read at
// the right place.
inline ByteWriter AnimeImage(const std::string& name, int32_t pattern) {
    ByteWriter w;
    w.U32(3).I16(0).U8(1).I16(0).U32(1);
    StoredString(w, name);
    return w.I32(1).U32(3).I32(pattern).I32(1).I32(0).U32(0);
}
inline ByteWriter AnimeSetImage() {
    ByteWriter w;
    w.U32(3).I32(4).I32(8).I32(0).U32(1);
    StoredString(w, "set");
    // The set's own fields are followed by a count of 1 and a complete animation image, so a wrong
    // length in AnimeImage would also break this list.
    return w.I32(1).Append(AnimeImage("stand", 0));
}
inline ByteWriter BmpImage() {
    ByteWriter w;
    w.U32(3).I32(0).I32(1).I32(2).U32(2);
    StoredString(w, "b");
    return StoredString(w, "bmp\\chara_sp\\b.bmp");
}
inline ByteWriter SwordImage() {
    ByteWriter w;
    w.U32(1).I32(0).U32(3).U32(1).U32(1).U32(1).I32(1).U32(10);
    // The frame's ten fields get the values 0 to 9, so a loaded duration of 9 shows that the
    // reader reached the last one in step.
    for (int i = 0; i < 10; ++i) w.I32(i);
    return w.U32(0);
}
inline ByteWriter EffectImage() {
    ByteWriter w;
    w.U32(4).I32(0).I32(32).I32(32).I32(0).U32(2).U32(1).U32(1);
    return w.I32(1).U32(2).I32(0).I32(1).U32(0);
}
inline ByteWriter EffectParamImage(int32_t kind, const std::string& name = "fx") {
    ByteWriter w;
    w.U32(2).I32(kind).I32(5).I32(0).I32(32).I32(0).I32(0).U32(1);
    return StoredString(w, name);
}
inline ByteWriter MediaImage(const std::string& file) {
    ByteWriter w;
    w.U32(1).I32(0).U32(2);
    StoredString(w, "m");
    return StoredString(w, file);
}

// A count of 0 leaves just the version word and the count, and the element is not used.
inline ByteWriter ListFile(int32_t count, const ByteWriter& element) {
    ByteWriter w;
    w.U32(753).I32(count);
    for (int32_t i = 0; i < count; ++i) w.Append(element);
    return w;
}

}  // namespace dbfix
