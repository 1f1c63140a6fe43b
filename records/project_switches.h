// records/project_switches.h
// The project settings that change how game objects behave, read through accessors
// so the game objects reach them without the classes of the records: each answers
// the member of the loaded project settings it is named after (0 until they are read).
// This folder defines them all: those of the project settings, of the game in progress
// and of the shell's state.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/colour_animation.h"

// A floating hero rides both automatic scroll speeds, characters and shots never ride
// the scroll, and aiming adds the scroll speeds to velocities.
int32_t& HeroScrollSyncSwitch();
// A character's scale change keeps the foot of its collision rectangle in place.
int32_t& ScaleByHitBoxSwitch();
// A flow may be offered to triggers more than once per frame.
int32_t& OfferEveryStepSwitch();
// In the key-sequence test a condition found one frame late counts without testing
// the following one.
int32_t& KeyStepOverlapSwitch();
// SpeedFromSetting keeps a negative duration.
int32_t& AllowNegativeTimeSwitch();
// SpanOverlaps always insets the other span's upper bound.
int32_t& SpanInsetAlwaysSwitch();
// The once-per-frame offer flag of a flow is consumed before its running tests.
int32_t& OfferOnceEarlySwitch();
// The charge movement turns its aim by the second angle convention.
int32_t& ChargeAngleAltSwitch();
// A stage character's jump starts anew whenever it is ready while the command runs.
int32_t& CharaJumpRepeatSwitch();
// With Direct3D, invincible characters are drawn with the draw state of their show mode.
int32_t& InvincibleColourSwitch();
// 1 when the value is at or below the project's warning threshold of the status item
// (2 HP, 3 SP), as a percentage of nMax when that item asks for it.
int StatusAtOrBelowThreshold(int nItem, int nValue, int nMax);

// The draw state of an invincible show mode: the colour animation's entry of that
// colour number, which every scene's palette animation refills in Direct3D mode
// (modes 1 to 9; entry 0 stays 0): {diffuse colour, colour operation}.
using INVINCIBLESHOW = ANIMCOLOUR;
constexpr int kInvincibleShowModes = 10;
INVINCIBLESHOW& InvincibleShowState(int nMode);

// The thunder formation lays its objects edge to edge, without the spacing setting.
int32_t& ThunderNoSpacingSwitch();
// The warp resolves the input direction's diagonals only for a floating character.
int32_t& WarpDiagonalByFloatSwitch();
// "System.ini" DD_VideoStretch: the DirectDraw back end uses the stretched-video
// copies of the sprite sheets.
int32_t& VideoStretchSetting();
// The expression evaluator keeps the right operand in the token list after each
// operation.
int32_t& KeepRightOperandSwitch();
// In 8-bit colour the condition-area and hit-box guides keep their palette colour
// instead of cycling through four shades.
int32_t& FixedGuideColorSwitch();
// A rising object lands on a solid block it meets (the block map's landing).
int32_t& LandWhileRisingSwitch();

// The words of the game in progress that the stage clear reads and writes, with the
// world map's size that limits the map position. The stage part is the number of the
// running part of its course (1 for the file whose name ends in -1), which the next
// part's number follows; it is not the story or challenge stage index.
struct cProgressWords {
    int32_t* lpStagePart;
    int32_t* lpMapX;
    int32_t* lpMapY;
    int32_t* lpMapStep;
    int32_t* lpStartOverride;
    int32_t* lpStartCol;
    int32_t* lpStartRow;
    int32_t* lpStartDir;
    int32_t nMapWidth;
    int32_t nMapHeight;
};
cProgressWords ProgressWords();
// The score of the game in progress (g_Progress's m_nScore once the progress state is
// defined).
int32_t& ProgressScore();
// The common variables (256) and the lives (999999 unlimited) of the game in
// progress (g_Progress's m_vecVariable and m_nLives).
std::vector<int32_t>& CommonVariables();
int32_t& ProgressLives();
