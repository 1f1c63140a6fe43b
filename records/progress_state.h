// records/progress_state.h
// The progress of a game: lives, scores and run totals, the world-map position, the
// switches and common variables, the best score of each stage, the challenge results,
// the hero values carried from stage to stage and the player's slot and ranking
// choices. Its record image is the file of a story slot and of the challenge save,
// and the replay files carry one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/chara_def.h"
#include "content/serial_record.h"
#include "content/stage_data.h"
#include "platform/clock.h"

class cWorldMapEntry;

// The lives counter of unlimited lives.
constexpr int32_t kUnlimitedLives = 999999;
// Carry-over items (one switch each in the project settings).
constexpr int kCarryOverItems = 25;

// The best clearing score of one stage, by its base name.
class cStageScore : public cSerialRecord {
public:
    cStageScore();

    std::string m_strStage;
    int32_t m_nBest = 0;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// The result of one challenge stage.
class cChallengeResult : public cSerialRecord {
public:
    cChallengeResult();

    int32_t m_bCleared = 0;
    int32_t m_nBest = 0;

protected:
    void RegisterFields(int32_t nVersion) override;
};

// One player's carried set: a whole character definition holding the carried property
// groups, and five plain values. Its image is its own five values, then the definition.
class cCarryOver : public cSerialRecord {
public:
    cCarryOver();
    bool Read(FILE* f) override;
    bool Write(FILE* f) override;

    cCharaDef m_Def;
    int32_t m_nHp = 0;
    int32_t m_nSp = 0;
    int32_t m_nTime = 0;
    int32_t m_nLives = 0;
    int32_t m_nBgm = 0;

protected:
    void RegisterFields(int32_t nVersion) override;
};

class cProgressState;

// The summary of one story slot; never stored.
struct cSaveSlotInfo {
    int32_t m_bPresent = 0;
    SYSTEMTIME m_Time{};

    // Present, with the state's save time.
    void SetTime(const cProgressState& p);
};

class cProgressState : public cSerialRecord {
public:
    // A new game's state.
    cProgressState();

    bool Read(FILE* f) override;
    bool Write(FILE* f) override;
    // A new game: every stored value 0, 25 carry-over values 0, one carried set, 1000
    // switches with switch 0 on, 256 variables 0, no scores or results, one challenge
    // stage open, no slot, the ranking name "aaa".
    void Reset();
    // The map position kept inside the world map (else its start), the challenge
    // results as many as the project's stages.
    void Normalize() override;

    // The stage's base name: the path up to its "-1" part (which is marked as the start
    // of a series) or up to its last dot, with a dot at the end; "" without a dot.
    void SetStagePath(const char* path);
    void RecordStageScore(const std::string& name, int score);
    int GetStageScore(const std::string& name) const;
    // The sum of the best scores of the stages the world map still names.
    void RecountScoreTotal();
    void ClearRunTotals();

    void SaveCheckpoint();
    // bFull: variables, lives and total restored; else the total, and the variables when
    // the project settings ask for it in the current play mode. Returns the total.
    int RestoreCheckpoint(int bFull);

    void StoreCarryOver(int n, const cCharaDef& def, int hp, int sp, int nValue1, int nValue2, int nValue3,
                        int time, int lives, int bgm);
    void ApplyCarryOver(int n, cCharaDef& def, cStageData& stage);
    void ApplyRemainingHpSp(int n, int* pHp, int* pSp);
    void ClearFlaggedValues();
    void StartNextRound();
    // Moves m_nGenre over the genres the play mode records (steps > 0 forward, < 0
    // back, 0 onto the nearest at or after the current one).
    void CycleRankingGenre(int mode, int steps);

    // Saves to story slot i through a temporary file; the slot's summary is marked only
    // when the save succeeded (else a report-log line and an error box name the file).
    void WriteStorySlot(int slot);
    // Takes story slot i when it reads whole; then the lives rule of the story mode. 1.
    int ReadStorySlot(int slot);
    // Takes "Challenge.dat" when it reads whole, then the lives rule of the challenge
    // mode; 0 (the state unchanged) when it is missing or damaged.
    int ReadChallengeSave();

    int32_t m_bCarryOver = 0;
    std::vector<int32_t> m_vecValue;
    std::vector<cCarryOver> m_vecCarryOver;
    int32_t m_nMapX = 0;
    int32_t m_nMapY = 0;
    // The entry through which the running story stage was entered. Not stored: the
    // file's field for it holds 0, and a read clears it.
    const cWorldMapEntry* m_lpMapEntry = nullptr;
    std::vector<int32_t> m_vecSwitch;
    int32_t m_nRound = 0;
    std::vector<int32_t> m_vecVariable;
    std::string m_strStagePath;
    std::string m_strReserved;
    int32_t m_nStageNo = 0;
    int32_t m_nStagePart = 0;
    int32_t m_nStartLives = 0;
    int32_t m_nLives = 0;
    int32_t m_nScore = 0;
    int32_t m_nTotalScore = 0;
    int32_t m_nBestTotal = 0;
    int32_t m_nTotalTime = 0;
    int32_t m_nTotalClearTime = 0;
    int32_t m_nTotalHp = 0;
    int32_t m_nTotalSp = 0;
    int32_t m_bSeriesStart = 0;
    int32_t m_nBgm = 0;
    int32_t m_nBgmValue = 0;
    int32_t m_nMapDir = 0;  // 0 down, 1 up, 2 left, 3 right; also named m_nMapStep
    int32_t m_bRetreat = 0;
    int32_t m_nRetreatX = 0;
    int32_t m_nRetreatY = 0;
    std::vector<cStageScore> m_vecStageScore;
    int32_t m_nChallengeOpen = 0;
    std::vector<cChallengeResult> m_vecChallenge;
    std::vector<int32_t> m_vecVariableCp;
    int32_t m_nLivesCp = 0;
    int32_t m_nTotalScoreCp = 0;
    int32_t m_nSlot = 0;  // -1: none chosen
    int32_t m_bAutoSave = 0;
    SYSTEMTIME m_SaveTime{};
    std::string m_strRankName;
    int32_t m_bShowRanking = 0;
    int32_t m_nGenre = 0;
    int32_t m_bStartPos = 0;     // also named m_bStartOverride
    int32_t m_nStartPosX = 0;    // also named m_nStartCol
    int32_t m_nStartPosY = 0;    // also named m_nStartRow
    int32_t m_nStartPosDir = 0;  // also named m_nStartDir

protected:
    void RegisterFields(int32_t nVersion) override;

private:
    void ApplyLivesRule(int mode);
    // The stored field in place of the entry reference; always written as 0.
    int32_t m_nMapEntryField = 0;
};

// The story slots: file name, the scan of their summaries and the slot list.
constexpr int kSaveSlotCount = 99;
// "user_data\story\StoryNN.dat" with NN = slot + 1 in two digits; out holds MAX_PATH bytes.
void StorySlotPath(char* out, int slot);
// Each slot present when its file reads whole, with its save time.
void ScanSaveSlots(std::vector<cSaveSlotInfo>& slots);
// Appends printf-formatted text (at most 5119 bytes of it).
void AppendFormat(std::string& s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

extern cProgressState g_Progress;
// The progress when the current and the previous attempt's stage was set up.
extern cProgressState g_ReplayProgress;
extern cProgressState g_ReplayProgressPrev;
extern std::vector<cSaveSlotInfo> g_SaveSlots;
// A stage or replay file given at start-up is being played.
extern int32_t g_bDirectPlay;
