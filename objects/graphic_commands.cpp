// objects/graphic_commands.cpp
// The graphic, effect and sound command bodies. The effect objects and the sound
// and music requests are the play scene's; these bodies choose what to ask of them.
#include "objects/graphic_commands.h"

#include "content/command_def.h"
#include "content/database.h"
#include "content/stage_data.h"
#include "graphics/library_core.h"
#include "objects/chara.h"
#include "objects/database_tables.h"
#include "objects/message_commands.h"
#include "objects/play_services.h"
#include "objects/status_operators.h"
#include "shell/checked_access.h"

namespace {

// The command bodies below read their parameters through this, so what happens on an index past
// the list is decided in CheckedAt alone.
int32_t Param(const cCommandDef* lpCmd, int n) {
    return CheckedAt(lpCmd->m_vParam, n);
}

}  // namespace

// The kind and number go into the live fields and into the character's own m_Def together, so code
// reading either finds the same graphic. The frame is stored in m_Def only.
int CmdChangeGraphic(cChara* lpChara, cCommandDef* lpCmd, int) {
    cChara& c = *lpChara;
    const auto nKind = static_cast<int8_t>(Param(lpCmd, 0));
    // Keeps the low 16 bits, so a parameter of 65537 would select graphic 1.
    const auto nGraphic = static_cast<int16_t>(Param(lpCmd, 1));
    c.m_nGraphicAux = nKind;
    c.m_Def.m_byGraphicKind = static_cast<uint8_t>(nKind);
    c.m_Def.m_nGraphic = nGraphic;
    c.m_nGraphic = nGraphic;
    c.m_Def.m_nGraphicFrame = static_cast<int16_t>(Param(lpCmd, 2));
    return 0;
}

int CmdChangeAnimeSet(cChara* lpChara, cCommandDef* lpCmd, int) {
    lpChara->SetAnimeSet(static_cast<int16_t>(Param(lpCmd, 0)), 0);
    return 0;
}

int CmdRunAnime(cChara* lpChara, cCommandDef* lpCmd, int) {
    const AnimSequence& seq = CheckedAt(g_AnimeFrameTables, Param(lpCmd, 0));
    cAttachedEffect& e = lpChara->m_lstEffect.emplace_front();
    e.seq.m_vSequence.assign(1, seq);
    const cFlow* lpFlow = g_lpPlayScene->m_lpFlow;
    // Tags the animation with the serial of the flow the scene is running, or -1 when there is
    // none.
    e.nSerial = lpFlow ? lpFlow->m_nSerial : -1;
    // Index 0 is the single sequence assigned above, so the assignment has to come first.
    e.seq.SetSequence(0, 1);
    return 0;
}

int CmdRunEffect(cChara* lpChara, cCommandDef* lpCmd, int) {
    cPlayServices& scene = *g_lpPlayScene;
    if (scene.m_bQuit) return 0;
    const int32_t nEffect = static_cast<int16_t>(Param(lpCmd, 0));
    // Effect 0 is a request to remove the running effects. It returns before the record lookup and
    // reads no other parameter.
    if (nEffect == 0) {
        scene.ClearEffects();
        return 0;
    }
    const cEffectRecord& record = CheckedAt(g_Database.m_vEffect, nEffect);
    const int32_t nScale = Param(lpCmd, 6);
    // The size is scaled before the anchor is worked out, because AnchorPosition places a box of
    // the final width and height.
    const int32_t w = PercentOf(record.m_nCellWidth, nScale);
    const int32_t h = PercentOf(record.m_nCellHeight, nScale);
    double x = 0, y = 0;
    AnchorPosition(&x, &y, w, h, lpChara, Param(lpCmd, 1), Param(lpCmd, 2), Param(lpCmd, 3), Param(lpCmd, 4),
                   Param(lpCmd, 5));
    const int32_t bStop = Param(lpCmd, 7);
    scene.AddEffect(nEffect, x, y, w, h, bStop);
    if (bStop) {
        int32_t t = 0;
        // Each unit of frame wait counts as six in the total, so frames waiting 2 and 3 give 30.
        // The wait is set from that total before the wait loop is entered.
        for (const cEffectFrame& frame : record.m_vFrame) t += frame.m_nWait * 6;
        scene.SetWait(2, 0, t, 0);
        scene.RunEffectWaitLoop(false);
    }
    return 0;
}

int CmdRunCharaEffect(cChara* lpChara, cCommandDef* lpCmd, int) {
    lpChara->m_Effect.Start(static_cast<int16_t>(Param(lpCmd, 0)), Param(lpCmd, 1), Param(lpCmd, 2));
    return 0;
}

int CmdRunScreenEffect(cChara*, cCommandDef* lpCmd, int) {
    const int32_t nNow = g_lpPlayScene->StartScreenEffect(static_cast<int16_t>(Param(lpCmd, 0)),
                                                          Param(lpCmd, 1), Param(lpCmd, 2));
    // The virtual back buffer is switched off only when the call reports 0 and the buffer is in
    // use.
    if (nNow == 0 && UsesVirtualBackBuffer()) DDSetVirBackBuffer(0);
    return 0;
}

int CmdChangeScreenColor(cChara*, cCommandDef* lpCmd, int) {
    g_lpPlayScene->StartColourEffect(*lpCmd);
    return 0;
}

int CmdChangeBackground(cChara*, cCommandDef* lpCmd, int) {
    const int32_t n = Param(lpCmd, 0);
    // Backgrounds are numbered from 1. With three of them, 3 reaches index 2, while 0 and 4 change
    // nothing.
    if (n < 1 || n > static_cast<int32_t>(g_Stage.m_vBackground.size())) return 0;
    int32_t& bVisible = g_Stage.m_vBackground[static_cast<size_t>(n - 1)].m_bVisible;
    // Note the sense of the values: 0 shows, 1 hides, 2 toggles. Other values leave the background
    // as it is.
    switch (Param(lpCmd, 1)) {
        case 0:
            bVisible = 1;
            break;
        case 1:
            bVisible = 0;
            break;
        case 2:
            bVisible = bVisible ? 0 : 1;
            break;
        default:
            break;
    }
    return 0;
}

int CmdPlaySound(cChara* lpChara, cCommandDef* lpCmd, int) {
    // With the on-screen flag set, a character off the screen drops the request altogether; it is
    // not kept for later.
    if (lpCmd->m_bSoundOnScreen && !lpChara->m_bOnScreen) return 0;
    g_lpPlayScene->RequestUserSound(static_cast<int16_t>(Param(lpCmd, 0)));
    return 0;
}

int CmdPlayBgm(cChara*, cCommandDef* lpCmd, int) {
    g_lpPlayScene->RequestBgm(Param(lpCmd, 0), Param(lpCmd, 1));
    return 0;
}
