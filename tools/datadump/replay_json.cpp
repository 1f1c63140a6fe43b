// tools/datadump/replay_json.cpp
#include "tools/datadump/replay_json.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "content/record_file.h"
#include "content/stage_data.h"
#include "records/progress_state.h"
#include "records/replay.h"
#include "tools/datadump/json_writer.h"
#include "tools/datadump/record_json.h"
#include "tools/datadump/stage_json.h"

int DumpReplayFile(const char* path) {
    std::error_code ec;
    const std::string native = std::filesystem::absolute(path, ec).string();
    if (int nRefused = LoadProjectAbove(path)) return nRefused;
    // Read into g_Stage itself: stage-palette references resolve against its palette.
    FILE* f = RecordFileOpenReadNative(native);
    if (!f) return RefusedFile(path);
    // Kept in a local right after the open, so the progress test and the printed version use the
    // same number.
    const int32_t nVersion = g_nFileVersion;
    // Version 172 has no progress part and 173 has one.
    const bool bProgress = nVersion > 172;
    cReplay replay;
    cProgressState progress;
    // The operands follow the order of the parts in the file, and the first failure stops the
    // rest. Without a progress part the last read is skipped and counts as success.
    bool bOk = g_Stage.Read(f) && replay.Read(f) && (!bProgress || progress.Read(f));
    if (bOk && RecordFileBytesLeft(f) != 0) {
        bOk = RecordReadFail("%lld bytes follow the content", static_cast<long long>(RecordFileBytesLeft(f)));
    }
    RecordFileClose(f);
    if (!bOk) return RefusedFile(path);

    cJsonWriter w(stdout);
    w.BeginObject();
    w.Key("version");
    w.Int(nVersion);
    w.Key("stage");
    WriteRecordObject(w, g_Stage, WriteStageNested);
    w.Key("replay");
    WriteRecord(w, *FindRecordKind("cReplay"), replay);
    // Tests the same flag as the read, so default progress values are not printed as if the file
    // held them.
    if (bProgress) {
        w.Key("progress");
        WriteRecord(w, *FindRecordKind("cProgressState"), progress);
    }
    w.EndObject();
    return w.Finish() ? 0 : 1;
}
