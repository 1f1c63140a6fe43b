// play/effect_names.h
// The labels of the character- and screen-effect kinds, indexed by kind - 1 and ended
// by an empty string.
#pragma once

extern const char* const CharaEffectNames[17];
extern const char* const ScrEffectNames[14];
