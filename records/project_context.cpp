// records/project_context.cpp
#include "records/project_context.h"

#include "records/system_data.h"
#include "records/world_map.h"

namespace {

// Holds the installed record pointers without owning them, and lends each accessor the installed
// record or, for a null one, a static record built on first need.
cProjectContext s_Context;

template <class T>
T& OrNew(T* lpRecord) {
    static T s_New;
    return lpRecord ? *lpRecord : s_New;
}

}  // namespace

void InstallProjectContext(const cProjectContext& context) {
    s_Context = context;
}

cSystemData& ProjectSettings() {
    return OrNew(s_Context.lpSettings);
}
cWorldMap& ProjectWorldMap() {
    return OrNew(s_Context.lpWorldMap);
}
