// objects/shell_settings.cpp
// The shell's state that game objects read: the "System.ini" video stretch setting and
// the colour animation's invincible show states.
#include "records/project_switches.h"
#include "shell/colour_animation.h"
#include "shell/system_ini.h"

int32_t& VideoStretchSetting() {
    return g_SystemIni.nDD_VideoStretch;
}
// The invincible show state of a mode (g_InvincibleShowState elsewhere) is the colour
// animation's entry of that colour number, which AnimatePalette refills each frame.
INVINCIBLESHOW& InvincibleShowState(int nMode) {
    static INVINCIBLESHOW s_None;
    if (nMode < 0 || nMode >= kInvincibleShowModes) return s_None = INVINCIBLESHOW{};
    return g_AnimColours[nMode];
}
