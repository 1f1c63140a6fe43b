// tools/datadump/record_json.cpp
#include "tools/datadump/record_json.h"

#include <cstring>

#include "content/condition_def.h"
#include "content/record_file.h"
#include "content/record_list.h"
#include "platform/text_encoding.h"
#include "tools/datadump/database_json.h"
#include "tools/datadump/flow_json.h"
#include "tools/datadump/frontend_json.h"
#include "tools/datadump/palette_json.h"

namespace {

// Widens one stored integer of bySize bytes. The narrow signed cast comes before the widening so
// that the sign bit is carried up: bytes FF FF give -1 for a Signed field and 65535 for another
// kind.
int64_t ElementValue(const unsigned char* p, const SERIALFIELD& field) {
    const bool bSigned = field.kind == eFieldKind::Signed;
    switch (field.bySize) {
        case 1:
            return bSigned ? int64_t{static_cast<int8_t>(*p)} : int64_t{*p};
        case 2: {
            // Copied with memcpy because p may not be aligned for the type.
            uint16_t u;
            std::memcpy(&u, p, 2);
            return bSigned ? int64_t{static_cast<int16_t>(u)} : int64_t{u};
        }
        case 4: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            return bSigned ? int64_t{static_cast<int32_t>(u)} : int64_t{u};
        }
        // Sizes other than 1, 2 and 4 arrive here and have 8 bytes read, so the field must hold
        // that many.
        default: {
            int64_t v;
            std::memcpy(&v, p, 8);
            return v;
        }
    }
}

void WriteField(cJsonWriter& w, const cSerialRecord& r, const SERIALFIELD& field) {
    const auto* p = static_cast<const unsigned char*>(r.FieldData(field));
    auto element = [&](int32_t i) {
        // Elements lie back to back: with bySize 2, element 3 starts 6 bytes in.
        const unsigned char* q = p + static_cast<size_t>(i) * field.bySize;
        if (field.kind == eFieldKind::Double && field.bySize == 8) {
            double d;
            std::memcpy(&d, q, 8);
            w.Double(d);
        } else {
            w.Int(ElementValue(q, field));
        }
    };
    // A single value is written bare. Other counts become an array, so a count of 0 gives an empty
    // one.
    if (field.nCount == 1) return element(0);
    w.BeginArray(true);
    for (int32_t i = 0; i < field.nCount; ++i) element(i);
    w.EndArray();
}

}  // namespace

const std::vector<cRecordKind>& RecordKinds() {
    // Built once, on the first call, and constant from then on. That is why FindRecordKind can
    // hand out pointers into it.
    static const std::vector<cRecordKind> s_Kinds = [] {
        std::vector<cRecordKind> v = {
            RecordKindOf<cSerialRecord>("cSerialRecord"),
            RecordKindOf<cConditionDef, ReadConditionList>("cConditionDef"),
            FlowDefKind(),
            CommandDefKind(),
            KeyConditionDefKind(),
            EdMoveKind(),
            EdShotKind(),
        };
        const std::vector<cRecordKind> database = DatabaseRecordKinds();
        v.insert(v.end(), database.begin(), database.end());
        // The function returns a new vector on each call, so it is held in a local: begin and end
        // must come from the same one.
        const std::vector<cRecordKind> palette = PaletteRecordKinds();
        v.insert(v.end(), palette.begin(), palette.end());
        const std::vector<cRecordKind> frontend = FrontendRecordKinds();
        v.insert(v.end(), frontend.begin(), frontend.end());
        return v;
    }();
    return s_Kinds;
}

// Gives 1 on every call, so a caller can return it directly and LoadProjectAbove can use it as its
// non-zero refusal.
int RefusedProjectFile(const char* path, const char* lpszWhat) {
    const std::string& line = LastRecordReadFailure();
    std::fprintf(stderr, "%s: %s could not be read: %s\n", path, lpszWhat,
                 line.empty() ? "the file could not be read" : line.c_str());
    return 1;
}

const cRecordKind* FindRecordKind(std::string_view name) {
    // The first kind with the name wins, so a second entry under the same name could not be
    // reached.
    for (const cRecordKind& kind : RecordKinds()) {
        if (name == kind.lpszName) return &kind;
    }
    return nullptr;
}

void WriteRegisteredMembers(cJsonWriter& w, const cSerialRecord& r) {
    const cRecordLayout& layout = r.Layout();
    // One list keeps numbers and strings in their common order. A value from 0 up indexes vField,
    // and a negative one is the complement of an index into vString: -1 means string 0 and -3
    // means string 2.
    for (int32_t order : layout.vOrder) {
        if (order >= 0) {
            const SERIALFIELD& field = layout.vField[static_cast<size_t>(order)];
            w.Key(field.lpszName ? field.lpszName : "");
            WriteField(w, r, field);
        } else {
            const SERIALSTRING& entry = layout.vString[static_cast<size_t>(~order)];
            w.Key(entry.lpszName ? entry.lpszName : "");
            w.String(Cp932ToUtf8(r.StringAt(entry)));
        }
    }
}

void WriteRecordObject(cJsonWriter& w, const cSerialRecord& r, NestedWriter pfnNested) {
    w.BeginObject();
    WriteRegisteredMembers(w, r);
    // Nested parts go into the object that is already open, so a NestedWriter adds keys and must
    // not begin or end the record's object itself.
    if (pfnNested) pfnNested(w, r);
    w.EndObject();
}

// The kind must match the record's real class, since nested writers downcast without a check.
void WriteRecord(cJsonWriter& w, const cRecordKind& kind, const cSerialRecord& r) {
    WriteRecordObject(w, r, kind.pfnNested);
}

void WriteNestedRecord(cJsonWriter& w, const char* lpszName, const cSerialRecord& r, NestedWriter pfnNested) {
    w.Key(lpszName);
    WriteRecordObject(w, r, pfnNested);
}
