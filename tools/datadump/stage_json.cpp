// tools/datadump/stage_json.cpp
#include "tools/datadump/stage_json.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "content/database.h"
#include "content/palette.h"
#include "content/record_file.h"
#include "content/stage_file.h"
#include "platform/file_system.h"
#include "records/project_paths.h"
#include "tools/datadump/json_writer.h"
#include "tools/datadump/record_json.h"

namespace {

// The definition writers are private to their own source file, so they are reached by class name
// through the record table. An unknown name gives null, and the records then show only their
// registered members.
NestedWriter DefWriter(const char* lpszClass) {
    const cRecordKind* kind = FindRecordKind(lpszClass);
    return kind ? kind->pfnNested : nullptr;
}

}  // namespace

void WriteStageNested(cJsonWriter& w, const cSerialRecord& r) {
    const auto& s = static_cast<const cStageData&>(r);
    w.Key("m_vRankingGenre");
    w.BeginArray(true);
    for (int32_t g : s.m_vRankingGenre) w.Int(g);
    w.EndArray();
    w.Key("m_OffScreen");
    w.BeginArray();
    for (const cStageSubRecord& rule : s.m_OffScreen) WriteRecordObject(w, rule, nullptr);
    w.EndArray();
    // The three lists of the stage palette are written straight into the stage object under their
    // own keys, not as a nested palette object.
    WriteNestedList(w, "m_vPaletteBlock", s.m_StagePalette.m_vBlock, DefWriter("cBlockDef"));
    WriteNestedList(w, "m_vPaletteChara", s.m_StagePalette.m_vChara, DefWriter("cCharaDef"));
    WriteNestedList(w, "m_vPaletteItem", s.m_StagePalette.m_vItem, DefWriter("cItemDef"));
    WriteNestedList(w, "m_vPlacedBlock", s.m_vPlacedBlock, DefWriter("cBlockDef"));
    WriteNestedList(w, "m_vPlacedChara", s.m_vPlacedChara, DefWriter("cCharaDef"));
    WriteNestedList(w, "m_vPlacedItem", s.m_vPlacedItem, DefWriter("cItemDef"));
    WriteNestedList(w, "m_vBackground", s.m_vBackground);
    WriteNestedList(w, "m_vTextRecord", s.m_vTextRecord);
}

int LoadProjectAbove(const char* path) {
    std::error_code ec;
    const std::filesystem::path previous = std::filesystem::current_path(ec);
    std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    bool bFound = false;
    // Looks at the file's own folder and at most three above it. For game\stage\a\x the third try
    // is game. The limit also ends the walk at a drive root, whose parent is itself.
    for (int nLevel = 0; nLevel < 4 && !bFound && !folder.empty(); ++nLevel) {
        std::filesystem::current_path(folder, ec);
        // The database path is relative, so its meaning changes with the current folder. The flush
        // stands between the change and the lookup for that reason.
        FlushDirectoryCache();
        bFound = !ec && FileExists(g_DatabaseFilePaths[0]);
        if (!bFound) folder = folder.parent_path();
    }
    int nRefused = 0;
    if (!bFound) {
        std::fprintf(stderr, "%s: no data\\database folder above the stage; default databases used\n", path);
    } else if (!g_Database.LoadAll(g_DatabaseFilePaths)) {
        // The common palette is tried only once the databases have loaded. Its absence is
        // accepted, while one that exists and fails to load refuses the file.
        nRefused = RefusedProjectFile(path, "the databases");
    } else if (FileExists(ProjectPathTable[PATH_COMMON_PALETTE]) &&
               !g_CommonPalette.Load(ProjectPathTable[PATH_COMMON_PALETTE])) {
        nRefused = RefusedProjectFile(path, "the common palette");
    }
    // All outcomes above meet here, so the current folder is put back before any return.
    std::filesystem::current_path(previous, ec);
    FlushDirectoryCache();
    return nRefused;
}

// Reports on the shown file itself, from RecordReadError(). RefusedProjectFile covers the files
// read before it. An empty reason is reported as a failed open.
int RefusedFile(const char* path) {
    const std::string& reason = RecordReadError();
    std::fprintf(stderr, "%s: %s\n", path, reason.empty() ? "cannot be opened" : reason.c_str());
    return 1;
}

int DumpStageFile(const char* path) {
    std::error_code ec;
    const std::string native = std::filesystem::absolute(path, ec).string();
    if (int nRefused = LoadProjectAbove(path)) return nRefused;
    // The trailer is checked before g_Stage is touched, and the read below opens the file again to
    // begin at its start.
    if (!StageTrailerIsIntact(RecordFileOpenReadNative(native))) {
        std::fprintf(stderr, "%s: the file does not end with the stage trailer\n", path);
        return 1;
    }
    // Read into g_Stage itself: stage-palette references resolve against its palette.
    FILE* f = RecordFileOpenReadNative(native);
    bool bOk = f && g_Stage.Read(f);
    // Leftover bytes refuse the file even after a successful read.
    if (bOk && RecordFileBytesLeft(f) != 0) {
        bOk = RecordReadFail("%lld bytes follow the content", static_cast<long long>(RecordFileBytesLeft(f)));
    }
    RecordFileClose(f);
    if (!bOk) return RefusedFile(path);
    cJsonWriter w(stdout);
    WriteRecordObject(w, g_Stage, WriteStageNested);
    return w.Finish() ? 0 : 1;
}
