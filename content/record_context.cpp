// content/record_context.cpp
#include "content/record_context.h"

#include "content/database.h"
#include "content/palette.h"
#include "content/stage_data.h"

namespace {

cRecordContext s_Context;

template <class T>
T& OrEmpty(T* lpRecord) {
    // One default-constructed T per type, made on the first null lookup and shared afterwards.
    // Callers get a non-const reference, so whatever one writes into it is seen by later ones.
    static T s_Empty;
    return lpRecord ? *lpRecord : s_Empty;
}

}  // namespace

void InstallRecordContext(const cRecordContext& context) {
    s_Context = context;
}

cDatabase& RecordDatabase() {
    return OrEmpty(s_Context.lpDatabase);
}
cPalette& RecordCommonPalette() {
    return OrEmpty(s_Context.lpCommonPalette);
}
cStageData& RecordStage() {
    return OrEmpty(s_Context.lpStage);
}
