// frontend/title_scene.h
// The title (scene type 0): the menu of up to seven items as words in a window or as
// bands of a picture, the continue list over the story slots, and the start of the
// game each item implies (play mode, ranking switch, progress, next scene).
#pragma once

#include <cstdint>

#include "frontend/front_scene.h"

// Item codes of the title menu (indices of the project's title-menu records).
enum : int {
    TITLE_NEWGAME = 0,
    TITLE_CONTINUE = 1,
    TITLE_CHALLENGE = 2,
    TITLE_STAGEFILE = 3,
    TITLE_REPLAYFILE = 4,
    TITLE_OPTION = 5,
    TITLE_QUIT = 6,
};
constexpr int kTitleMenuRows = 7;

class cTitleScene : public cFrontScene {
public:
    cTitleScene();

    // The stage-file dialog on the window thread; 1 when a file was loaded.
    static int RequestOpenStageFile();

    int32_t m_nItemCount = 0;
    int32_t m_nItem[kTitleMenuRows] = {};
    int32_t m_nTop = 0;
    int32_t m_nRows = 0;
    // Where the menu surface is drawn, and whether it holds the picture's bands.
    int32_t m_nMenuX = 192;
    int32_t m_bPictureMenu = 0;

protected:
    void InitScene() override;
    void RunState(int nState) override;
    void DrawScene() override { DrawTitle(); }
    void RedrawSceneSurface() override { DrawMenuSurface(); }

private:
    void TitleMenu();
    void LoadMenu();
    void BuildMenuSurface();
    void DrawMenuSurface();
    void DrawTitle();
};
