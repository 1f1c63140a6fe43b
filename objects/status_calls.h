// objects/status_calls.h
// The character status changes that the expression language and the status
// operation set off: HP and SP changes with their gauge animation, and the brake
// derived from a stop value. Each is one small function, so that these callers stay
// as they are when the character's own status operations take the work over; until
// then each carries the documented behaviour itself.
#pragma once

#include <cstdint>

class cChara;

// Starts the 120-frame HP (SP) gauge animation for a change of delta; nothing for 0.
void StartHpGaugeOf(cChara& chara, int32_t delta);
void StartSpGaugeOf(cChara& chara, int32_t delta);
// HP += delta within 0..max HP (a gain capped at the missing HP); without bForce an
// invincible character loses nothing. 1 when HP ended at 0 (no gauge then).
int AddHpOf(cChara& chara, int32_t delta, int bForce, int bGauge);
// SP += delta within 0..max SP; 1 when the maximum SP is 0 or less.
int AddSpOf(cChara& chara, int32_t delta, int bGauge);
// A stop value in hundredths of a dot per frame per frame, in dots per logic step per
// logic step.
double BrakeFromStop(int16_t v);
