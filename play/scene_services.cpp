// play/scene_services.cpp
// The play scene's answers to the objects: the hero of the player list, erasing a
// character, sounds and music through the main window, and the scene's registration
// with the scene manager.
#include <algorithm>
#include <new>

#include "objects/hero.h"
#include "objects/stage_chara.h"
#include "platform/message_queue.h"
#include "play/play_scene.h"
#include "records/progress_state.h"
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

void cPlayScene::FileInHitGroup(cChara& chara) {
    CheckedAt(m_vCharaGroup, chara.m_nPassValue).push_back(&chara);
}

void cPlayScene::UnfileFromHitGroup(cChara& chara) {
    const int32_t nGroup = chara.m_nPassValue;
    std::erase(CheckedAt(m_vCharaGroup, nGroup >= 0 && nGroup < kCharaGroups ? nGroup : 0), &chara);
}

void cPlayScene::EraseCharacter(cChara& chara) {
    UnfileFromHitGroup(chara);
    // The node's destruction unlinks every object that targets it and its own target.
    auto it = std::find_if(g_CharaList.begin(), g_CharaList.end(),
                           [&chara](const cStageChara& c) { return &c == &chara; });
    if (it == g_CharaList.end()) return;
    g_CharaList.erase(it);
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
