// content/command_vocabulary.h
// The meanings of the small codes that flows, commands and conditions store, in the
// words of the editor that writes the data (Shift-JIS). The player reads only the
// parameter counts of the two command tables; the word lists document the codes and
// let tools show them.
#pragma once

#include <cstdint>

struct COMMANDENTRY {
    const char* lpszName;
    int32_t nParamCount;
};

constexpr int kCharaCommandCount = 40;
constexpr int kSystemCommandCount = 25;
// Index = m_byType of a character command (the commands of flows).
extern const COMMANDENTRY CharaCommandTable[kCharaCommandCount];
// Index = m_byType of a system command (the commands of item command lists).
extern const COMMANDENTRY SystemCommandTable[kSystemCommandCount];

// A word list in code order from 0.
struct cCodeWords {
    const char* const* lpWords;
    int32_t nCount;
};

// What a status or flag index names, with the range the editor allows.
struct cStatusWord {
    const char* lpszWord;
    int32_t nMin;
    int32_t nMax;
};

struct cFlagWord {
    const char* lpszWord;
    int32_t nMin;
    int32_t nMax;
    int32_t nDefault;
    cCodeWords values;  // words offered for the values, none for most flags
};

extern const cCodeWords FlowTriggerWords;    // m_byTrigger of flows, 0-19
extern const cCodeWords ConditionKindWords;  // m_byKind of conditions, 0 empty, 1-7

extern const cCodeWords FlowIdWords;  // m_byId of flows and the ID parameter of the flow operation: none, A-Z
extern const cCodeWords LockLetterWords;          // m_byLockLetter of flows: none, a-z
extern const cCodeWords ConditionModeWords;       // condition-list mode: all, at least one
extern const cCodeWords FlowOperationWords;       // flow operation parameter 0
extern const cCodeWords FlowOperationScopeWords;  // flow operation parameter 1
extern const cCodeWords FlowChangeWords;          // system command 1 parameter 0
extern const cCodeWords FlowChangeIdWords;        // system command 1 parameter 1
extern const cCodeWords StageClearWords;          // stage clear parameter 0
extern const cCodeWords ClearFacingWords;         // facing of the hero after a stage clear
extern const cCodeWords MessagePositionWords;     // position of a message window
extern const cCodeWords MessageDurationWords;     // how long a message window stays
extern const cCodeWords PicturePositionWords;     // picture parameter 1, its position
extern const cCodeWords PictureDurationWords;     // how long a picture stays
extern const cCodeWords AnimeOrderWords;          // run order of an animation
extern const cCodeWords ShowHideWords;            // show, hide, toggle
extern const cCodeWords TargetKindWords;          // target setting parameter 0
extern const cCodeWords TargetRangeWords;         // search range of the target setting
extern const cCodeWords TargetMissWords;          // when the target setting finds nothing
extern const cCodeWords CharaOrShotWords;         // character or shot
extern const cCodeWords ScreenRangeWords;         // on screen, everywhere
extern const cCodeWords PaletteWords;             // palette of a definition reference
extern const cCodeWords CommonPaletteOnlyWords;   // palette list with the common palette alone
extern const cCodeWords SelfTargetWords;          // whose: itself, its target
extern const cCodeWords StatusOwnerWords;         // owner of a status (m_byTarget of kinds 4 and 5)
extern const cCodeWords HeroTargetWords;          // whose: the hero, the target
extern const cCodeWords HeroTargetSystemWords;    // whose: the hero, the target, the system
extern const cCodeWords LeftSideWords;            // left side of a status test or operation
extern const cCodeWords OperandKindWords;         // operand kind
extern const cCodeWords VariableBankWords;        // variable bank
extern const cCodeWords VariableBankCharaWords;   // variable bank with the character's own
extern const cCodeWords CharaVariableWords;       // the eight character variables
extern const cCodeWords CalcModeWords;            // calculation mode of a status operation
extern const cCodeWords AssignOperatorWords;      // assignment operator of a status operation
extern const cCodeWords CompareWords;             // comparison operators
extern const cCodeWords StateSenseWords;          // sense of a state test
extern const cCodeWords StateWords;               // states of a kind-6 condition
extern const cCodeWords KeyModeWords;             // m_byMode of key conditions
extern const cCodeWords KeySlotWords;             // a key slot of a key condition: not tested, held, released
extern const cCodeWords SwitchWords;              // a single switch word
extern const cCodeWords DistanceShapeWords;       // m_byShape of a distance condition
extern const cCodeWords DistanceSenseWords;       // m_byCompare of a distance condition: inside, outside
extern const cCodeWords DistanceDisplayWords;     // m_byLeftType of a distance condition

constexpr int kCharaStatusCount = 15;
constexpr int kSystemStatusCount = 5;
constexpr int kCharaFlagCount = 7;
extern const cStatusWord CharaStatusTable[kCharaStatusCount];
extern const cStatusWord SystemStatusTable[kSystemStatusCount];
extern const cFlagWord CharaFlagTable[kCharaFlagCount];

// The word of a code, or null when the code is outside the list.
const char* CodeWord(const cCodeWords& words, int32_t code);
