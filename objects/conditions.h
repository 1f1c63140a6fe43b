// objects/conditions.h
// The start conditions that a character evaluates itself: status comparisons (kind
// 4), definition and auto-scroll switches (5), facing, footing and screen states (6)
// and distance areas (7, members of cChara); the match of a key condition against
// the input; and the display of the distance areas.
#pragma once

#include <cstdint>

class cChara;
class cConditionDef;
class cInputState;
class cKeyConditionDef;
struct DDSURFACEDATA;

// Kind 4: a status, system value or variable compared with the operand. The operand
// computed is written into the condition's constant.
bool TestStatusCondition(cConditionDef& cond, cChara& chara);
// Every tested slot of the key condition against the newest input states, combined
// by its mode (0 all, 1 at least one, 2 exactly one).
bool TestKeyCondition(const cInputState& input, const cKeyConditionDef& keyCond);
// The first direction pattern (0 none .. 9 any) held now; 0 when none.
int32_t FirstHeldDirectionPattern(const cInputState& input);
// Draws the distance areas of every character of the running scene on screen.
void DrawConditionAreas(DDSURFACEDATA* dst);

// The blink counter of the area display, 0..31.
extern int32_t g_nConditionBlink;
