// objects/anim_sequencer.h
// The frame-animation player of every game object and effect: a table of sequences,
// each a list of steps that show a frame for a number of ticks, ended by a control
// step (-1 hold, -2 loop, -3 jump; other negative frames are handed to the owner,
// which stops at -4). One tick per Step.
#pragma once

#include <cstdint>
#include <vector>

// One step: a frame (or a control code below 0), its duration in ticks (for -3 the
// sequence to jump to), and the no-interrupt flag tested as a whole 32-bit value.
struct ANIMSTEP {
    int32_t nFrame;
    int32_t nDuration;
    int32_t bNoInterrupt;

    bool operator==(const ANIMSTEP&) const = default;
};

using AnimSequence = std::vector<ANIMSTEP>;
using AnimSequenceTable = std::vector<AnimSequence>;

enum eAnimControl : int32_t { ANIM_HOLD = -1, ANIM_LOOP = -2, ANIM_JUMP = -3, ANIM_END = -4 };

// A source table for Load: step arrays ended by a null entry; each array ends with its
// first step whose frame is below 0.
using AnimSourceTable = const ANIMSTEP* const*;

class cAnimSequencer {
public:
    // Builds one sequence per step array, each up to and including its first control
    // step; only the low byte of a flag is taken. A null table changes nothing.
    void Load(AnimSourceTable table);
    // Refused (0, nothing changed) when not forced while the current step forbids
    // interruption; otherwise selects the sequence from its first step and gives 1.
    int SetSequence(int32_t nIndex, int bForced);
    // 1 and nothing changed when the sequence is already current; else SetSequence.
    int ChangeSequence(int32_t nIndex, int bForced);
    // Advances one tick and gives the frame to show; 0 for an empty table.
    int32_t Step();
    // The frame of the current step, without advancing; 0 for an empty table.
    int32_t GetFrame() const;
    // Empties the table and starts from sequence 0.
    void Clear();

    AnimSequenceTable m_vSequence;
    int32_t m_nSequence = 0;
    int32_t m_nStep = 0;
    int32_t m_nTick = 0;

private:
    const ANIMSTEP& CurrentStep() const;
};

// The fixed tables: items blink between two frames; shots and swords have a one-shot
// sequence 0 and a looping sequence 1.
extern const AnimSourceTable ItemAnimTable;
extern const AnimSourceTable ShotAnimTable;
