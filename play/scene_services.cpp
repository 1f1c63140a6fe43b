// play/scene_services.cpp
// The play scene's answers to the objects: the hero of the player list, erasing a
// character, sounds and music through the main window, the services whose parts of
// the play are still to come, and the scene's registration with the scene manager.
#include <algorithm>
#include <new>

#include "frontend/progress_state.h"
#include "objects/hero.h"
#include "objects/stage_chara.h"
#include "platform/message_queue.h"
#include "play/play_scene.h"
#include "shell/checked_access.h"
#include "shell/main_window.h"

cChara* cPlayScene::Hero() {
    return m_vPlayer.empty() ? nullptr : &m_vPlayer[0];
}

cInputState* cPlayScene::HeroInput() {
    return m_vPlayer.empty() ? nullptr : m_vPlayer[0].m_lpInput;
}

void cPlayScene::QueueHeroCommand(const cCommandDef& command) {
    if (!m_vPlayer.empty()) m_vPlayer[0].m_vPendingFlowChange.push_back(command);
}

void cPlayScene::EraseCharacter(cChara& chara) {
    if (chara.m_nPassValue >= 0 && chara.m_nPassValue < kCharaGroups)
        std::erase(m_vCharaGroup[chara.m_nPassValue], &chara);
    // The node's destruction unlinks every object that targets it and its own target.
    auto it = std::find_if(g_CharaList.begin(), g_CharaList.end(),
                           [&chara](const cStageChara& c) { return &c == &chara; });
    if (it != g_CharaList.end()) g_CharaList.erase(it);
}

void cPlayScene::RequestSound(int n) {
    SendMessageA(g_hWnd, UM_PLAYSE, static_cast<WPARAM>(n), 0);
}

void cPlayScene::RequestUserSound(int n) {
    if (n == 0) return;
    SendMessageA(g_hWnd, UM_PLAYSE, static_cast<WPARAM>(n + 16), 0);
}

int cPlayScene::RequestBgm(int nBgm, int nValue) {
    g_Progress.m_nBgmValue = nValue;
    SendMessageA(g_hWnd, UM_PLAYBGM, 4, static_cast<LPARAM>(nBgm));
    return 1;
}

// Filled by the spawning of characters, items and blocks.
void cPlayScene::CreateCharacter(double, double, int, int, int, const cEdShot*, const cCharaDef*) {}
void cPlayScene::CreateItem(double, double, int, const cEdShot*, const cItemDef*) {}
void cPlayScene::ChangeBlock(double, double, int, const cEdShot*, const cBlockDef*) {}
// Filled by the stage end: a taken item's pop-up, sound and command list.
int cPlayScene::ApplyItemEffect(cItemObject&, cChara&) {
    return 0;
}
// Filled by the effect runtime: hit effects, stage effects and the effect-wait loop.
void cPlayScene::AddHitEffect(int32_t, const cHitBox&, const cHitBox&, int) {}
void cPlayScene::ClearEffects() {}
void cPlayScene::AddEffect(int32_t, double, double, int32_t, int32_t, int32_t) {}
void cPlayScene::RunEffectWaitLoop(bool) {}
void cPlayScene::RunGameWait(int32_t) {}
// Filled by the message windows and pictures.
void cPlayScene::AddPicturePopup(int, int16_t, int16_t, int32_t) {}
int32_t cPlayScene::FindMessage(int32_t) {
    return 0;
}
int cPlayScene::MessageFits(int32_t, const cCommandDef&) {
    return 0;
}
int32_t cPlayScene::ShowMessage(int32_t, int, const cCommandDef&, const cMessageShow&) {
    return 0;
}
void cPlayScene::RemoveMessage(int32_t) {}
int32_t cPlayScene::FindPicture(int32_t) {
    return 0;
}
int32_t cPlayScene::LoadPicture(int32_t, const std::string&, int, int32_t*, int32_t*) {
    return 0;
}
void cPlayScene::ShowPicture(int32_t, const cPictureShow&) {}
void cPlayScene::RemovePicture(int32_t) {}
// Filled by the screen and colour effects.
int32_t cPlayScene::StartScreenEffect(int16_t, int, int) {
    return 0;
}
void cPlayScene::StartColourEffect(const cCommandDef&) {}

namespace {
cSceneBase* MakePlayScene() {
    try {
        return new cPlayScene;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
}  // namespace

void RegisterPlayScene() {
    RegisterSceneFactory(SCENE_PLAY, MakePlayScene);
}
