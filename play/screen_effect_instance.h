// play/screen_effect_instance.h
// The running screen effect of the play scene: a copy of a screen-effect slot that the
// screen-effect handlers advance one frame at a time.
#pragma once

#include "objects/play_services.h"

class cScreenEffectInstance : public cScrEffectSlot {
public:
    // Loads slot n of the reversed array when nType is 1, else of the forward array;
    // nType 2 runs forward then reversed, nLoop not 0 repeats without end.
    void Start(int n, int nType, int nLoop);
    // Starts again from the slot of the variant now current (a back-and-forth effect
    // turns round first).
    void Restart();
    // Advances one frame: the time counter in time mode, else the value by dSpeed from
    // nStart towards nEnd, compared after truncation. 1 when the effect has ended.
    int Step(int nStart, int nEnd, double dSpeed);
    // Copies the record and every interpolation field of the slot.
    void Load(const cScrEffectSlot& slot);
    // No effect running.
    void Clear();
};
