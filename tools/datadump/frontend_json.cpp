// tools/datadump/frontend_json.cpp
#include "tools/datadump/frontend_json.h"

#include <string>

#include "platform/text_encoding.h"
#include "records/progress_state.h"
#include "records/ranking.h"
#include "records/replay.h"
#include "records/system_data.h"
#include "records/world_map.h"

namespace {

// Supplies the nested-list callbacks for settings, world map, progress, ranking and replay
// records, and the table that ties them to their classes. A callback gets the base type and casts
// it down unchecked, so it works only under the class it is registered with. Lists of records go
// through WriteNestedList, with a further callback where the elements own lists themselves;
// WriteNumbers puts plain numbers on one line and WriteTexts handles strings.
template <class T>
void WriteNumbers(cJsonWriter& w, const char* lpszName, const std::vector<T>& v) {
    w.Key(lpszName);
    w.BeginArray(true);
    for (T value : v) w.Int(value);
    w.EndArray();
}

void WriteTexts(cJsonWriter& w, const char* lpszName, const std::vector<std::string>& v) {
    w.Key(lpszName);
    w.BeginArray();
    // The stored bytes are taken as code page 932, while String expects UTF-8 and only escapes;
    // unconverted Japanese text would make the output invalid JSON.
    for (const std::string& s : v) w.String(Cp932ToUtf8(s));
    w.EndArray();
}

void WriteGenres(cJsonWriter& w, const cSerialRecord& r) {
    WriteNumbers(w, "m_vecGenre", static_cast<const cRankingModeRecord&>(r).m_vecGenre);
}

void WriteSystemNested(cJsonWriter& w, const cSerialRecord& r) {
    const auto& s = static_cast<const cSystemData&>(r);
    WriteNumbers(w, "m_vecCarryOver", s.m_vecCarryOver);
    WriteNumbers(w, "m_vecClearValue", s.m_vecClearValue);
    WriteNestedList(w, "m_vecStatusItem", s.m_vecStatusItem);
    WriteNumbers(w, "m_vecStartLives", s.m_vecStartLives);
    WriteNumbers(w, "m_vecInfiniteLives", s.m_vecInfiniteLives);
    WriteNestedList(w, "m_vecRankingGenre", s.m_vecRankingGenre, WriteGenres);
    WriteTexts(w, "m_vecText", s.m_vecText);
    WriteTexts(w, "m_vecSystemSound", s.m_vecSystemSound);
    WriteNumbers(w, "m_vecSceneBgm", s.m_vecSceneBgm);
    WriteNumbers(w, "m_vecSceneBgmLoop", s.m_vecSceneBgmLoop);
    WriteNestedList(w, "m_vecTitleMenu", s.m_vecTitleMenu);
    WriteNestedList(w, "m_vecMapMenu", s.m_vecMapMenu);
    WriteNestedList(w, "m_vecOptionMenu", s.m_vecOptionMenu);
    WriteTexts(w, "m_vecRankEntryName", s.m_vecRankEntryName);
    WriteNestedList(w, "m_vecIniKey", s.m_vecIniKey);
}

void WriteEntries(cJsonWriter& w, const cSerialRecord& r) {
    WriteNestedList(w, "m_vecEntry", static_cast<const cWorldMapEvent&>(r).m_vecEntry);
}

void WriteWorldMapNested(cJsonWriter& w, const cSerialRecord& r) {
    const auto& m = static_cast<const cWorldMap&>(r);
    WriteNestedList(w, "m_vecChip", m.m_vecChip);
    // One row of the grid per line, padding columns included.
    w.Key("m_vecCell");
    w.BeginArray();
    // A pitch of zero or less counts as 1, since a step of zero would never end the loop. With
    // pitch 3 and 7 cells the rows hold 3, 3 and 1; the check against size() ends the short last
    // row.
    const size_t nPitch = m.m_nPitch > 0 ? static_cast<size_t>(m.m_nPitch) : 1;
    for (size_t i = 0; i < m.m_vecCell.size(); i += nPitch) {
        w.BeginArray(true);
        for (size_t j = i; j < i + nPitch && j < m.m_vecCell.size(); ++j) w.Int(m.m_vecCell[j]);
        w.EndArray();
    }
    w.EndArray();
    WriteNestedList(w, "m_vecEvent", m.m_vecEvent, WriteEntries);
    WriteNestedList(w, "m_vecDefaultEvent", m.m_vecDefaultEvent, WriteEntries);
}

void WriteCarriedDef(cJsonWriter& w, const cSerialRecord& r) {
    // The callback for the carried character's own lists is borrowed from the kind registered as
    // cCharaDef, found by name at run time. If the lookup gives null, m_Def is printed without
    // one.
    const cRecordKind* chara = FindRecordKind("cCharaDef");
    WriteNestedRecord(w, "m_Def", static_cast<const cCarryOver&>(r).m_Def,
                      chara ? chara->pfnNested : nullptr);
}

void WriteProgressNested(cJsonWriter& w, const cSerialRecord& r) {
    const auto& p = static_cast<const cProgressState&>(r);
    const SYSTEMTIME& t = p.m_SaveTime;
    // The eight fields follow the order of SYSTEMTIME, so the day of the week comes before the day
    // of the month: Tuesday the 5th of March gives 3, 2, 5 after the year, Sunday being 0.
    WriteNumbers(w, "m_SaveTime",
                 std::vector<int>{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond,
                                  t.wMilliseconds});
    WriteNumbers(w, "m_vecValue", p.m_vecValue);
    WriteNestedList(w, "m_vecCarryOver", p.m_vecCarryOver, WriteCarriedDef);
    WriteNestedList(w, "m_vecStageScore", p.m_vecStageScore);
    WriteNestedList(w, "m_vecChallenge", p.m_vecChallenge);
    WriteNumbers(w, "m_vecSwitch", p.m_vecSwitch);
    WriteNumbers(w, "m_vecVariable", p.m_vecVariable);
}

void WriteRankingEntries(cJsonWriter& w, const cSerialRecord& r) {
    WriteNestedList(w, "m_vEntries", static_cast<const cRankingTable&>(r).m_vEntries);
}

// Passes WriteRankingEntries down so that the output nests file, tables, entries.
void WriteRankingTables(cJsonWriter& w, const cSerialRecord& r) {
    WriteNestedList(w, "m_vTables", static_cast<const cRankingFile&>(r).m_vTables, WriteRankingEntries);
}

void WriteReplayLists(cJsonWriter& w, const cSerialRecord& r) {
    const auto& replay = static_cast<const cReplay&>(r);
    WriteNumbers(w, "m_vecDir", replay.m_vecDir);
    WriteNumbers(w, "m_vecButton", replay.m_vecButton);
    WriteNumbers(w, "m_vecDirRun", replay.m_vecDirRun);
    WriteNumbers(w, "m_vecButtonRun", replay.m_vecButtonRun);
}

}  // namespace

std::vector<cRecordKind> FrontendRecordKinds() {
    // For --ranking, main looks up cRankingFile by this very string, so the two have to stay in
    // step.
    return {
        RecordKindOf<cSystemData>("cSystemData", WriteSystemNested),
        RecordKindOf<cWorldMap>("cWorldMap", WriteWorldMapNested),
        RecordKindOf<cProgressState>("cProgressState", WriteProgressNested),
        RecordKindOf<cRankingFile>("cRankingFile", WriteRankingTables),
        RecordKindOf<cReplay>("cReplay", WriteReplayLists),
    };
}
