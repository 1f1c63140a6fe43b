// frontend/option_scene.h
// The options (scene type 5): the player's own settings edited in place with
// wrap-around, each change applied at once (the 8-bit look, the effect volume), the
// music switch applied and "Option.dat" written when the scene ends.
#pragma once

#include <cstdint>

#include "frontend/front_scene.h"

// Item codes of the option menu (indices of the project's option-menu records).
enum : int {
    OPTION_PALETTE = 0,
    OPTION_BGM = 1,
    OPTION_SEVOLUME = 2,
    OPTION_RANKENTRY = 3,
    OPTION_NAME = 4,
    OPTION_BACK = 5,
};
constexpr int kOptionMenuRows = 6;

class cOptionScene : public cFrontScene {
public:
    cOptionScene();

    // The music switch of the options: the music stops, or starts up again, here on
    // the window thread that owns the music.
    static void ApplyBgmOption();

    int32_t m_nItemCount = 0;
    int32_t m_nItem[kOptionMenuRows] = {};
    int32_t m_nEditItem = 0;
    int32_t m_nOldValue = 0;
    int32_t* m_pValue = nullptr;
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;

protected:
    void InitScene() override;
    void RunState(int nState) override;
    void DrawScene() override;
    void RedrawSceneSurface() override { DrawMenuSurface(); }
    void OnFadeOutEnd() override;

private:
    void Menu();
    void ApplyValue();
    void DrawMenuSurface();
};
