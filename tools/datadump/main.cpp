// tools/datadump/main.cpp
// datadump: reads a project or user data file with the player's own readers and
// prints it as JSON on standard output. A file the readers refuse gives exit status
// 1 and the reason on standard error.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "content/record_file.h"
#include "content/serial_record.h"
#include "tools/datadump/json_writer.h"
#include "tools/datadump/palette_json.h"
#include "tools/datadump/record_json.h"
#include "tools/datadump/replay_json.h"
#include "tools/datadump/stage_json.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: datadump --record CLASS FILE   a data file holding one record image\n"
        "       datadump --list CLASS FILE     a data file holding one record list\n"
        "       datadump --palette FILE        a palette, read into the common palette as at start-up\n"
        "       datadump --stage FILE          a stage file (*.stg4_*), read after the project's databases\n"
        "       datadump --ranking FILE        a ranking file (*rkg), as --record cRankingFile FILE\n"
        "       datadump --replay FILE         a replay file (*.rpl4_*): stage, replay and progress\n"
        "classes:");
    for (const cRecordKind& kind : RecordKinds()) std::fprintf(stderr, " %s", kind.lpszName);
    std::fprintf(stderr, "\n");
    return 2;
}

int Refused(const char* path) {
    const std::string& reason = RecordReadError();
    std::fprintf(stderr, "%s: %s\n", path, reason.empty() ? "cannot be opened" : reason.c_str());
    return 1;
}

// Anything after the content is a sign that the file is not of the kind named.
bool AtEnd(FILE* f) {
    if (RecordFileBytesLeft(f) == 0) return true;
    RecordReadFail("%lld bytes follow the content", static_cast<long long>(RecordFileBytesLeft(f)));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Read as the player reads.
    g_nDataVersion = DATA_VERSION;
    g_bStripCR = 1;
    if (argc == 3 && std::strcmp(argv[1], "--palette") == 0) return DumpCommonPalette(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--stage") == 0) return DumpStageFile(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) return DumpReplayFile(argv[2]);
    const bool bRanking = argc == 3 && std::strcmp(argv[1], "--ranking") == 0;
    if (argc != 4 && !bRanking) return Usage();
    const bool bList = std::strcmp(argv[1], "--list") == 0;
    if (!bList && !bRanking && std::strcmp(argv[1], "--record") != 0) return Usage();
    const cRecordKind* kind = FindRecordKind(bRanking ? "cRankingFile" : argv[2]);
    if (!kind) return Usage();
    const char* path = bRanking ? argv[2] : argv[3];

    FILE* f = RecordFileOpenReadNative(path);
    if (!f) return Refused(path);
    // Everything is read before anything is written: a refused file prints nothing.
    RecordPtrList records;
    std::unique_ptr<cSerialRecord> record;
    bool bOk;
    if (bList) {
        bOk = kind->pfnReadList(f, records) && AtEnd(f);
    } else {
        record = kind->pfnMake();
        bOk = record->Read(f) && AtEnd(f);
    }
    RecordFileClose(f);
    if (!bOk) return Refused(path);
    cJsonWriter w(stdout);
    if (bList) {
        w.BeginArray();
        for (const auto& r : records) WriteRecord(w, *kind, *r);
        w.EndArray();
    } else {
        WriteRecord(w, *kind, *record);
    }
    return w.Finish() ? 0 : 1;
}
