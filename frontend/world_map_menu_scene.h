// frontend/world_map_menu_scene.h
// The world-map menu (scene type 2), over a black screen: save into one of the story
// slots, auto-save on or off, back to the map, back to the title.
#pragma once

#include <cstdint>

#include "frontend/front_scene.h"

// Item codes of the world-map menu (indices of the project's map-menu records).
enum : int { MAPMENU_SAVE = 0, MAPMENU_AUTOSAVE = 1, MAPMENU_BACK = 2, MAPMENU_TITLE = 3 };
constexpr int kMapMenuRows = 4;

class cWorldMapMenuScene : public cFrontScene {
public:
    cWorldMapMenuScene();

    int32_t m_nItemCount = 0;
    int32_t m_nItem[kMapMenuRows] = {};
    int32_t m_nTop = 0;
    int32_t m_nRows = 0;

protected:
    void InitScene() override;
    void RunState(int nState) override;
    void DrawScene() override;
    bool ResetsCursorOnLeave() const override { return false; }

private:
    void MainMenu();
    void SaveMenu();
    void AutoSaveMenu();
    void BackToTitle();
    void DrawMenu();
    void DrawSlotList();
};
