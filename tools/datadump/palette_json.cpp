// tools/datadump/palette_json.cpp
#include "tools/datadump/palette_json.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "content/database.h"
#include "content/palette.h"
#include "content/record_file.h"
#include "platform/file_system.h"
#include "tools/datadump/flow_json.h"

namespace {

// The parts every definition stores after its image: column, row, inherit switches
// and conditions.
template <class T>
void WriteDefParts(cJsonWriter& w, const T& d) {
    w.Key("m_nColumn");
    w.Int(d.m_nColumn);
    w.Key("m_nRow");
    w.Int(d.m_nRow);
    w.Key("m_vInheritSwitch");
    w.BeginArray(true);
    // Each switch is stored as a byte and printed as a number, so a set switch appears as 1 and
    // not as a character.
    for (uint8_t b : d.m_vInheritSwitch) w.Int(b);
    w.EndArray();
    WriteNestedList(w, "m_vCondition", d.m_vCondition);
}

// The cast is unchecked, so r must really be a cBlockDef. That holds because this writer is paired
// only with cBlockDef lists, here and in PaletteRecordKinds.
void WriteBlockNested(cJsonWriter& w, const cSerialRecord& r) {
    WriteDefParts(w, static_cast<const cBlockDef&>(r));
}

void WriteCharaNested(cJsonWriter& w, const cSerialRecord& r) {
    const auto& d = static_cast<const cCharaDef&>(r);
    WriteDefParts(w, d);
    w.Key("m_nCarriedItem");
    w.Int(d.m_nCarriedItem);
    // Taking the writer from FlowDefKind() makes a flow print the same inside a character as
    // through the record table, which registers the same kind.
    WriteNestedList(w, "m_vFlow", d.m_vFlow, FlowDefKind().pfnNested);
}

void WriteItemNested(cJsonWriter& w, const cSerialRecord& r) {
    const auto& d = static_cast<const cItemDef&>(r);
    WriteDefParts(w, d);
    WriteNestedList(w, "m_vCommand", d.m_vCommand, CommandDefKind().pfnNested);
}

void WritePaletteNested(cJsonWriter& w, const cSerialRecord& r) {
    const auto& p = static_cast<const cPalette&>(r);
    WriteNestedList(w, "m_vBlock", p.m_vBlock, WriteBlockNested);
    WriteNestedList(w, "m_vChara", p.m_vChara, WriteCharaNested);
    WriteNestedList(w, "m_vItem", p.m_vItem, WriteItemNested);
}

// The player reads its databases before the palette, from the game folder (the one
// holding data\). The palette's folder is taken as data\ when a database folder lies
// beside it; otherwise the default databases stay.
// False (with the reason printed) when the databases are there but damaged.
bool LoadDatabasesBeside(const char* path) {
    std::error_code ec;
    // Made absolute before the current folder changes, since a relative path would resolve
    // differently afterwards.
    std::filesystem::path palette = std::filesystem::absolute(path, ec);
    std::filesystem::path previous = std::filesystem::current_path(ec);
    // Two steps up from the file: for game\data\x the first gives game\data and the second gives
    // game.
    std::filesystem::path game = palette.parent_path().parent_path();
    std::filesystem::current_path(game, ec);
    bool bOk = true;
    // The database paths are relative to the game folder, hence the change of folder. The error
    // code tested here is that of the change itself, as each call overwrites it.
    if (!ec && FileExists(g_DatabaseFilePaths[0])) {
        bOk = g_Database.LoadAll(g_DatabaseFilePaths);
    } else {
        std::fprintf(stderr, "%s: no data\\database folder beside the palette; default databases used\n",
                     path);
    }
    // Restored on success and failure alike, because the caller still opens path as it was given.
    std::filesystem::current_path(previous, ec);
    return bOk;
}

}  // namespace

std::vector<cRecordKind> PaletteRecordKinds() {
    return {
        RecordKindOf<cBlockDef, ReadBlockDefList>("cBlockDef", WriteBlockNested),
        RecordKindOf<cCharaDef, ReadCharaDefList>("cCharaDef", WriteCharaNested),
        RecordKindOf<cItemDef, ReadItemDefList>("cItemDef", WriteItemNested),
    };
}

int DumpCommonPalette(const char* path) {
    if (!LoadDatabasesBeside(path)) return RefusedProjectFile(path, "the databases");
    FILE* f = RecordFileOpenReadNative(path);
    // A failed open skips the read and leaves bOk false.
    bool bOk = f && g_CommonPalette.Read(f);
    // Bytes left over mean the file was not fully understood, so they refuse it even though the
    // read succeeded.
    if (bOk && RecordFileBytesLeft(f) != 0) {
        bOk = RecordReadFail("%lld bytes follow the content", static_cast<long long>(RecordFileBytesLeft(f)));
    }
    RecordFileClose(f);
    if (!bOk) {
        const std::string& reason = RecordReadError();
        std::fprintf(stderr, "%s: %s\n", path, reason.empty() ? "cannot be opened" : reason.c_str());
        return 1;
    }
    // Output starts only after the whole file has been accepted, so a refused palette leaves
    // standard output empty.
    cJsonWriter w(stdout);
    WriteRecordObject(w, g_CommonPalette, WritePaletteNested);
    return w.Finish() ? 0 : 1;
}
