// tools/datadump/flow_json.cpp
#include "tools/datadump/flow_json.h"

#include "content/flow_def.h"

namespace {

// Prints flows and commands as a tree as deep as the data nests: WriteFlowNested passes
// WriteCommandNested on for its commands, and that passes WriteFlowNested back for the flows a
// command holds. The callbacks downcast the base record unchecked, so each has to be paired with
// its own class, as the functions at the end do.
template <class T>
void WriteInts(cJsonWriter& w, const char* lpszName, const std::vector<T>& v) {
    w.Key(lpszName);
    w.BeginArray(true);
    for (T n : v) w.Int(n);
    w.EndArray();
}

void WriteKeyConditionNested(cJsonWriter& w, const cSerialRecord& r) {
    WriteInts(w, "m_vKey", static_cast<const cKeyConditionDef&>(r).m_vKey);
}

// Declared ahead because WriteCommandNested and WriteFlowNested name each other.
void WriteFlowNested(cJsonWriter& w, const cSerialRecord& r);

void WriteCommandNested(cJsonWriter& w, const cSerialRecord& r) {
    const auto& c = static_cast<const cCommandDef&>(r);
    WriteInts(w, "m_vParam", c.m_vParam);
    // The test guards the dereference; a command without a movement gets no m_spMove key at all,
    // not a null.
    if (c.m_spMove) WriteNestedRecord(w, "m_spMove", *c.m_spMove);
    if (c.m_spShot) WriteNestedRecord(w, "m_spShot", *c.m_spShot);
    WriteNestedList(w, "m_vFlow", c.m_vFlow, WriteFlowNested);
}

void WriteFlowNested(cJsonWriter& w, const cSerialRecord& r) {
    const auto& flow = static_cast<const cFlowDef&>(r);
    WriteNestedList(w, "m_vCondition", flow.m_vCondition);
    WriteNestedList(w, "m_vKeyCondition", flow.m_vKeyCondition, WriteKeyConditionNested);
    WriteNestedList(w, "m_vCommand", flow.m_vCommand, WriteCommandNested);
}

}  // namespace

cRecordKind FlowDefKind() {
    return RecordKindOf<cFlowDef, ReadFlowList>("cFlowDef", WriteFlowNested);
}

cRecordKind CommandDefKind() {
    return RecordKindOf<cCommandDef, ReadCommandList>("cCommandDef", WriteCommandNested);
}

cRecordKind KeyConditionDefKind() {
    return RecordKindOf<cKeyConditionDef, ReadKeyConditionList>("cKeyConditionDef", WriteKeyConditionNested);
}

cRecordKind EdMoveKind() {
    return RecordKindOf<cEdMove>("cEdMove");
}

cRecordKind EdShotKind() {
    return RecordKindOf<cEdShot>("cEdShot");
}
