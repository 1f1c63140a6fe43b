// records/progress_state.cpp
#include "records/progress_state.h"

#include <algorithm>

#include "content/record_file.h"
#include "content/record_list.h"
#include "records/project_context.h"
#include "records/system_data.h"
#include "records/world_map.h"
#include "shell/checked_access.h"
#include "shell/scene_manager.h"

// The nested records.

// Set at start-up when a stage or replay file is played at once.
int32_t g_bDirectPlay = 0;

cStageScore::cStageScore() {
    Register(g_nDataVersion);
    Clear();
}

// The tables are emptied first, so registering again for another version replaces the fields
// instead of adding them twice.
void cStageScore::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_nBest, 1, "m_nBest");
    AddString(&m_strStage, 1, "m_strStage");
}

cChallengeResult::cChallengeResult() {
    Register(g_nDataVersion);
    Clear();
}

void cChallengeResult::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_bCleared, 1, "m_bCleared");
    AddDword(&m_nBest, 1, "m_nBest");
}

cCarryOver::cCarryOver() {
    Register(g_nDataVersion);
    Clear();
}

void cCarryOver::RegisterFields(int32_t nVersion) {
    ClearTables();
    AddDword(&m_nHp, 1, "m_nHp");
    AddDword(&m_nSp, 1, "m_nSp");
    AddDword(&m_nTime, 1, "m_nTime");
    AddDword(&m_nLives, 1, "m_nLives");
    AddDword(&m_nBgm, 1, "m_nBgm");
}

// The character definition is a record of its own outside the field table, so it is read
// separately, after the plain fields and only if those succeeded.
bool cCarryOver::Read(FILE* f) {
    return cSerialRecord::Read(f) && m_Def.Read(f);
}

bool cCarryOver::Write(FILE* f) {
    bool bOk = cSerialRecord::Write(f);
    // The definition is written even if the fields failed, and the result is true only if both
    // parts succeeded. The order has to match Read.
    return m_Def.Write(f) && bOk;
}

// The state.

cProgressState::cProgressState() {
    Register(g_nDataVersion);
    Reset();
}

// Registers the fields that a file of version v holds. The order of the calls is the order in the
// file, so a new field needs a version test and a default in Read for older files.
void cProgressState::RegisterFields(int32_t v) {
    ClearTables();
    AddDword(&m_bCarryOver, 1, "m_bCarryOver");
    AddDword(&m_nMapX, 1, "m_nMapX");
    AddDword(&m_nMapY, 1, "m_nMapY");
    // The map entry is a pointer at run time and cannot be stored. This number keeps its place in
    // the file, and Read and Write set it to 0.
    AddDword(&m_nMapEntryField, 1, "m_lpMapEntry");
    AddDword(&m_nRound, 1, "m_nRound");
    AddDword(&m_nStageNo, 1, "m_nStageNo");
    AddDword(&m_nStagePart, 1, "m_nStagePart");
    AddDword(&m_nStartLives, 1, "m_nStartLives");
    AddDword(&m_nLives, 1, "m_nLives");
    AddDword(&m_nScore, 1, "m_nScore");
    AddDword(&m_nTotalScore, 1, "m_nTotalScore");
    AddDword(&m_nBestTotal, 1, "m_nBestTotal");
    AddDword(&m_nTotalTime, 1, "m_nTotalTime");
    AddDword(&m_nTotalClearTime, 1, "m_nTotalClearTime");
    if (v >= 182) {
        AddDword(&m_nTotalHp, 1, "m_nTotalHp");
        AddDword(&m_nTotalSp, 1, "m_nTotalSp");
    }
    AddDword(&m_bSeriesStart, 1, "m_bSeriesStart");
    AddDword(&m_nBgm, 1, "m_nBgm");
    if (v >= 166) AddDword(&m_nBgmValue, 1, "m_nBgmValue");
    // The facing came after the retreat fields but is stored before them.
    if (v >= 190) {
        // Version 192, for example, has m_bRetreat, m_nRetreatX and m_nRetreatY; from 194 on
        // m_nMapDir stands in front of them.
        if (v >= 194) AddDword(&m_nMapDir, 1, "m_nMapDir");
        AddDword(&m_bRetreat, 1, "m_bRetreat");
        if (v >= 191) {
            AddDword(&m_nRetreatX, 1, "m_nRetreatX");
            AddDword(&m_nRetreatY, 1, "m_nRetreatY");
        }
    }
    AddDword(&m_nChallengeOpen, 1, "m_nChallengeOpen");
    AddDword(&m_nSlot, 1, "m_nSlot");
    if (v >= 169) AddDword(&m_bAutoSave, 1, "m_bAutoSave");
    AddDword(&m_bShowRanking, 1, "m_bShowRanking");
    AddDword(&m_nGenre, 1, "m_nGenre");
    if (v >= 678) {
        AddDword(&m_bStartPos, 1, "m_bStartPos");
        AddDword(&m_nStartPosX, 1, "m_nStartPosX");
        AddDword(&m_nStartPosY, 1, "m_nStartPosY");
    }
    if (v >= 679) AddDword(&m_nStartPosDir, 1, "m_nStartPosDir");
    AddString(&m_strStagePath, 1, "m_strStagePath");
    if (v >= 724) AddString(&m_strReserved, 1, "m_strReserved");
    AddString(&m_strRankName, 1, "m_strRankName");
}

// Reads the parts in the order Write puts them out, then fills in values that older files lack. On
// a failure it returns at once: what was read so far stays in the object, without those defaults
// and without Normalize.
bool cProgressState::Read(FILE* f) {
    const int32_t v = g_nFileVersion;
    m_lpMapEntry = nullptr;
    if (!cSerialRecord::Read(f)) return false;
    m_nMapEntryField = 0;
    if (!RecordReadBytes(f, &m_SaveTime, sizeof m_SaveTime)) return false;
    if (v > 500 && !RecordReadI32Vector(f, m_vecValue)) return false;
    if (!ReadRecordList(m_vecCarryOver, f)) return false;
    if (!ReadRecordList(m_vecStageScore, f)) return false;
    if (!ReadRecordList(m_vecChallenge, f)) return false;
    if (!RecordReadI32Vector(f, m_vecSwitch)) return false;
    if (!RecordReadI32Vector(f, m_vecVariable)) return false;
    // Fields not registered for an old version are not read, so they would otherwise keep what the
    // object held before.
    if (v < 166) m_nBgmValue = 1;
    if (v < 169) m_bAutoSave = 0;
    if (v < 182) m_nTotalHp = m_nTotalSp = 0;
    if (v < 190) m_bRetreat = 0;
    if (v < 191) m_nRetreatX = m_nRetreatY = 0;
    if (v < 194) m_nMapDir = 0;
    // Files up to 500 have no marks for the carried items. Setting all to 1 lets ApplyCarryOver
    // take every item the project switches on.
    if (v <= 500) m_vecValue.assign(kCarryOverItems, 1);
    Normalize();
    return true;
}

bool cProgressState::Write(FILE* f) {
    // Map position and challenge list are fitted to the project before saving, as they are after
    // loading.
    Normalize();
    m_nMapEntryField = 0;
    bool bOk = cSerialRecord::Write(f);
    // The call stands to the left of bOk, so each part is still written after an earlier one
    // failed, while the failure is kept in the result.
    bOk = RecordWriteBytes(f, &m_SaveTime, sizeof m_SaveTime) && bOk;
    bOk = RecordWriteI32Vector(f, m_vecValue) && bOk;
    bOk = WriteRecordList(m_vecCarryOver, f) && bOk;
    bOk = WriteRecordList(m_vecStageScore, f) && bOk;
    bOk = WriteRecordList(m_vecChallenge, f) && bOk;
    bOk = RecordWriteI32Vector(f, m_vecSwitch) && bOk;
    return RecordWriteI32Vector(f, m_vecVariable) && bOk;
}

// Clear comes first, since the values after it are the ones that must not be left cleared: switch
// 0 is on, one challenge is open and the slot is -1. With the item marks at 0, ApplyCarryOver
// takes nothing until StoreCarryOver has marked it.
void cProgressState::Reset() {
    Clear();
    m_lpMapEntry = nullptr;
    m_vecValue.assign(kCarryOverItems, 0);
    // A new game carries nothing over: the one set is a fresh one, not the last game's.
    m_vecCarryOver.assign(1, cCarryOver());
    m_vecSwitch.assign(1000, 0);
    CheckedAt(m_vecSwitch, 0) = 1;
    m_vecVariable.assign(256, 0);
    m_vecStageScore.clear();
    m_vecChallenge.clear();
    m_nChallengeOpen = 1;
    m_nSlot = -1;
    m_strRankName = "aaa";
}

// Fits the state to the present project, whose map or stage count may be smaller than when the
// state was saved. Each coordinate past the edge goes back to the start cell on its own, without
// touching the other.
void cProgressState::Normalize() {
    if (m_nMapX >= ProjectWorldMap().m_nWidth) m_nMapX = ProjectWorldMap().m_nStartX;
    if (m_nMapY >= ProjectWorldMap().m_nHeight) m_nMapY = ProjectWorldMap().m_nStartY;
    // A negative stage count counts as none.
    const int32_t nStages = std::max(ProjectSettings().m_nStageCount, 0);
    // Results of the challenges that remain are kept, and added ones start as fresh records.
    m_vecChallenge.resize(static_cast<size_t>(nStages));
    if (m_nChallengeOpen > nStages) m_nChallengeOpen = nStages;
}

// Keeps the path up to where the extension would begin. For the first stage of a series the number
// goes too: "abc-1.stg4" becomes "abc." with m_bSeriesStart 1, and "abc.stg4" becomes "abc." with
// 0. A path without a dot or "-1" becomes empty, as does null.
void cProgressState::SetStagePath(const char* path) {
    m_strStagePath = path ? path : "";
    m_bSeriesStart = 0;
    std::string& s = m_strStagePath;
    const size_t nSeries = s.rfind("-1");
    if (nSeries != std::string::npos) {
        m_bSeriesStart = 1;
        s.resize(nSeries);
        s += '.';
        return;
    }
    const size_t nDot = s.rfind('.');
    s.resize(nDot == std::string::npos ? 0 : nDot + 1);
}

// Keeps one record a stage and the sum of the best scores in step. If the best is 300 and the
// score 500, the total grows by 200; a score of 300 or less changes nothing. A stage seen for the
// first time adds its whole score.
void cProgressState::RecordStageScore(const std::string& name, int score) {
    for (cStageScore& r : m_vecStageScore) {
        if (r.m_strStage != name) continue;
        if (r.m_nBest < score) {
            m_nBestTotal += score - r.m_nBest;
            r.m_nBest = score;
        }
        return;
    }
    cStageScore r;
    r.m_strStage = name;
    r.m_nBest = score;
    m_vecStageScore.push_back(r);
    m_nBestTotal += score;
}

// A stage without a record gives 0, the same as one whose best score is 0.
int cProgressState::GetStageScore(const std::string& name) const {
    for (const cStageScore& r : m_vecStageScore) {
        if (r.m_strStage == name) return r.m_nBest;
    }
    return 0;
}

// Builds the sum anew from the stages that are on the world map. Records of other stages are kept
// but not counted, so the result can be lower than the sum RecordStageScore has kept.
void cProgressState::RecountScoreTotal() {
    m_nBestTotal = 0;
    for (const cStageScore& r : m_vecStageScore) {
        if (ProjectWorldMap().HasStage(r.m_strStage)) m_nBestTotal += r.m_nBest;
    }
}

void cProgressState::ClearRunTotals() {
    m_nTotalScore = m_nTotalTime = m_nTotalClearTime = m_nTotalHp = m_nTotalSp = 0;
}

void cProgressState::SaveCheckpoint() {
    m_vecVariableCp = m_vecVariable;
    m_nLivesCp = m_nLives;
    m_nTotalScoreCp = m_nTotalScore;
}

// Goes back to what SaveCheckpoint stored. The total score returns in any case and the lives only
// with bFull. The variables return with bFull too; without it a project setting for direct play or
// for the current play mode decides. A mode other than 0, 1 or 2 restores them.
int cProgressState::RestoreCheckpoint(int bFull) {
    bool bVariables = true;
    if (!bFull) {
        const cSystemData& s = ProjectSettings();
        if (g_bDirectPlay) {
            bVariables = s.m_bRestoreDirect != 0;
        } else {
            switch (CurrentPlayMode()) {
                case 0:
                    bVariables = s.m_bRestoreStory != 0;
                    break;
                case 1:
                    bVariables = s.m_bRestoreChallenge != 0;
                    break;
                case 2:
                    bVariables = s.m_bRestoreFree != 0;
                    break;
                default:
                    break;
            }
        }
    }
    if (bVariables) m_vecVariable = m_vecVariableCp;
    if (bFull) m_nLives = m_nLivesCp;
    m_nTotalScore = m_nTotalScoreCp;
    return m_nTotalScore;
}

namespace {

// The items carried as whole property groups of the character definition.
constexpr int kGroupOfItem[kCarryOverItems] = {9,  10, 11, 12, -1, 16, 17, -1, 20, 21, 22, -1, -1,
                                               23, 24, 25, 26, 27, 29, 30, 31, 36, -1, -1, -1};

bool ItemSwitchedOn(int i) {
    return CheckedAt(ProjectSettings().m_vecCarryOver, i) != 0;
}

}  // namespace

// Saves into set n what the hero takes to the next stage, limited to the items the project
// switches on. Items with a group number are copied as a group of the definition; those marked -1
// are handled one by one. An item that is switched off keeps its earlier value and mark.
void cProgressState::StoreCarryOver(int n, const cCharaDef& def, int hp, int sp, int nValue1, int nValue2,
                                    int nValue3, int time, int lives, int bgm) {
    m_bCarryOver = 1;
    cCarryOver& c = CheckedAt(m_vecCarryOver, n);
    for (int i = 0; i < kCarryOverItems; ++i) {
        if (!ItemSwitchedOn(i)) continue;
        if (kGroupOfItem[i] >= 0) {
            // The destination comes before the source: here the set is filled from the hero, and
            // ApplyCarryOver passes the two the other way round.
            cCharaDef::CopyInheritGroup(kGroupOfItem[i], c.m_Def, def);
        } else {
            switch (i) {
                // The start effect comes from the values passed in and not from def.
                // ApplyCarryOver brings it back as group 13.
                case 4:
                    c.m_Def.m_nStartEffect = static_cast<int16_t>(nValue1);
                    c.m_Def.m_chStartEffectVariant = static_cast<int8_t>(nValue2);
                    c.m_Def.m_byStartEffectValue = static_cast<uint8_t>(nValue3);
                    break;
                case 7:
                    c.m_Def.m_byInvincible = def.m_byInvincible;
                    break;
                case 11:
                    c.m_nHp = hp;
                    break;
                case 12:
                    c.m_nSp = sp;
                    break;
                case 22:
                    c.m_nTime = time;
                    break;
                case 23:
                    c.m_nLives = lives;
                    break;
                case 24:
                    c.m_nBgm = bgm;
                    break;
                default:
                    break;
            }
        }
        // The mark says that the set really holds this item. ApplyCarryOver and ApplyRemainingHpSp
        // pass over an item without it, even if the project switches it on.
        CheckedAt(m_vecValue, i) = 1;
    }
}

// Writes the carried items into the hero's placement and the stage, so it has to run before the
// hero is built from them. Without an earlier StoreCarryOver, or a loaded state with m_bCarryOver
// set, nothing changes.
void cProgressState::ApplyCarryOver(int n, cCharaDef& def, cStageData& stage) {
    if (!m_bCarryOver) return;
    const cCarryOver& c = CheckedAt(m_vecCarryOver, n);
    for (int i = 0; i < kCarryOverItems; ++i) {
        if (!ItemSwitchedOn(i) || CheckedAt(m_vecValue, i) != 1) continue;
        if (kGroupOfItem[i] >= 0) {
            cCharaDef::CopyInheritGroup(kGroupOfItem[i], def, c.m_Def);
            // A carried graphic of kind 0 (none) would leave the hero invisible.
            if (i == 0 && def.m_byGraphicKind == 0) def.m_byGraphicKind = 1;
            continue;
        }
        switch (i) {
            case 4:
                cCharaDef::CopyInheritGroup(13, def, c.m_Def);
                break;
            case 7:
                def.m_byInvincible = c.m_Def.m_byInvincible;
                break;
            case 22:
                // RunSetStage uses this value only if the stage has m_bTimeLimit set; carrying the
                // time does not give a limit to a stage without one.
                stage.m_nTimeLimit = c.m_nTime;
                break;
            case 23:
                m_nLives = c.m_nLives;
                break;
            case 24:
                stage.m_nBgm = c.m_nBgm;
                break;
            default:
                break;  // 11 and 12: ApplyRemainingHpSp
        }
    }
}

// Hit and skill points belong to the built hero and not to its placement, so PlaceHeroes calls
// this after InitFromPlacement. A value that is not carried is left as the caller had it.
void cProgressState::ApplyRemainingHpSp(int n, int* pHp, int* pSp) {
    if (!m_bCarryOver) return;
    const cCarryOver& c = CheckedAt(m_vecCarryOver, n);
    if (ItemSwitchedOn(11) && CheckedAt(m_vecValue, 11) == 1) *pHp = c.m_nHp;
    if (ItemSwitchedOn(12) && CheckedAt(m_vecValue, 12) == 1) *pSp = c.m_nSp;
}

// Takes away only the marks; the stored values stay in the carry-over sets but are not applied
// until StoreCarryOver marks the items again.
void cProgressState::ClearFlaggedValues() {
    const std::vector<uint8_t>& vClear = ProjectSettings().m_vecClearValue;
    for (size_t i = 0; i < vClear.size(); ++i) {
        if (vClear[i]) CheckedAt(m_vecValue, i) = 0;
    }
}

void cProgressState::StartNextRound() {
    ++m_nRound;
    // Sets the switches to 0 but keeps their number, so existing indexes remain valid. Scores,
    // variables and carried items go on into the new round.
    std::fill(m_vecSwitch.begin(), m_vecSwitch.end(), 0);
    m_nMapX = ProjectWorldMap().m_nStartX;
    m_nMapY = ProjectWorldMap().m_nStartY;
}

// Moves m_nGenre by steps among the genres enabled for the mode, forwards or, if negative,
// backwards, and wraps round at 0 and 4. With only 0 and 3 enabled, one step from 3 passes 4 and
// stops at 0.
void cProgressState::CycleRankingGenre(int mode, int steps) {
    const std::vector<uint8_t>& vGenre = CheckedAt(ProjectSettings().m_vecRankingGenre, mode).m_vecGenre;
    auto enabled = [&](int g) {
        // The bounds are tested before the list is read, so a list with fewer than 5 entries
        // counts the missing genres as disabled.
        return g >= 0 && g < 5 && g < static_cast<int>(vGenre.size()) && vGenre[g] != 0;
    };
    bool bAny = false;
    for (int g = 0; g < 5; ++g) bAny = bAny || enabled(g);
    // With no genre enabled the loops below would never end.
    if (!bAny) return;
    auto advance = [&] { m_nGenre = m_nGenre + 1 > 4 ? 0 : m_nGenre + 1; };
    auto back = [&] { m_nGenre = m_nGenre - 1 < 0 ? 4 : m_nGenre - 1; };
    // With 0 steps an enabled genre stays, and a disabled one moves forward to the next that is
    // enabled.
    if (steps == 0) {
        while (!enabled(m_nGenre)) advance();
    }
    for (int i = 0; i < steps; ++i) {
        // Each step moves at least once before it tests, so a single enabled genre comes back to
        // itself after a full round.
        do advance();
        while (!enabled(m_nGenre));
    }
    for (int i = 0; i < -steps; ++i) {
        do back();
        while (!enabled(m_nGenre));
    }
}

// Turns unlimited lives on or off for the mode. When they are off, m_nLives goes to the mode's
// starting number only if it still holds kUnlimitedLives; an ordinary count is kept, so lives
// already lost are not given back.
void cProgressState::ApplyLivesRule(int mode) {
    if (CheckedAt(ProjectSettings().m_vecInfiniteLives, mode) != 0) {
        m_nStartLives = m_nLives = kUnlimitedLives;
    } else if (m_nLives == kUnlimitedLives) {
        m_nLives = CheckedAt(ProjectSettings().m_vecStartLives, mode);
    }
}
