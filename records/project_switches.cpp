// records/project_switches.cpp
// The project settings that change how game objects behave, each named by what it
// does and answering its member of the loaded project settings (named there by the
// version that brought it).
#include "records/project_switches.h"
#include "records/system_data.h"
#include "shell/colour_animation.h"
#include "shell/system_ini.h"

int32_t& HeroScrollSyncSwitch() {
    return g_SystemData.m_bCompat214;
}
int32_t& ScaleByHitBoxSwitch() {
    return g_SystemData.m_bCompat261;
}
int32_t& OfferEveryStepSwitch() {
    return g_SystemData.m_bCompat525;
}
int32_t& KeyStepOverlapSwitch() {
    return g_SystemData.m_bCompat669;
}
int32_t& AllowNegativeTimeSwitch() {
    return g_SystemData.m_bCompat695;
}
int32_t& SpanInsetAlwaysSwitch() {
    return g_SystemData.m_bCompat733;
}
int32_t& OfferOnceEarlySwitch() {
    return g_SystemData.m_bCompat744;
}
int32_t& WarpDiagonalByFloatSwitch() {
    return g_SystemData.m_bCompat721;
}
int32_t& ThunderNoSpacingSwitch() {
    return g_SystemData.m_bCompat555;
}
// The charge-angle, jump-repeat and invincible-colour switches and the warning
// thresholds of the status items.
int32_t& ChargeAngleAltSwitch() {
    return g_SystemData.m_bCompat728;
}
int32_t& CharaJumpRepeatSwitch() {
    return g_SystemData.m_bCompat749;
}
int32_t& InvincibleColourSwitch() {
    return g_SystemData.m_bCompat287;
}
int StatusAtOrBelowThreshold(int nItem, int nValue, int nMax) {
    return g_SystemData.IsAtOrBelowThreshold(nItem, nValue, nMax);
}
// The expression evaluator's reduction rule and the fixed guide colours of 8-bit
// colour, where the palette itself cycles the guides' shades.
int32_t& KeepRightOperandSwitch() {
    return g_SystemData.m_bCompat752;
}
int32_t& FixedGuideColorSwitch() {
    return g_SystemData.m_bPaletteCycle;
}
// The landing compatibility switch: a rising object lands on a solid block it meets.
int32_t& LandWhileRisingSwitch() {
    return g_SystemData.m_bCompat677;
}

// The shell's state that game objects read: the "System.ini" video stretch setting and
// the colour animation's invincible show states.
int32_t& VideoStretchSetting() {
    return g_SystemIni.nDD_VideoStretch;
}
// The invincible show state of a mode is the colour animation's entry of that colour
// number, which AnimatePalette refills each frame.
INVINCIBLESHOW& InvincibleShowState(int nMode) {
    static INVINCIBLESHOW s_None;
    if (nMode < 0 || nMode >= kInvincibleShowModes) return s_None = INVINCIBLESHOW{};
    return g_AnimColours[nMode];
}
