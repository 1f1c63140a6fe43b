// frontend/world_map_scene.h
// The world map (scene type 1): the walker steps one cell per press over the map,
// events give cells their meaning (a stage, a road or a wall, by the first entry whose
// conditions hold), a stage entry shows its title, best score and ranking board and
// is entered through a confirmation, or at once when it bars the way.
#pragma once

#include <cstdint>

#include "frontend/front_scene.h"
#include "play/menu_cursor.h"

class cWorldMapEntry;
class cWorldMapEvent;

class cWorldMapScene : public cFrontScene {
public:
    cWorldMapScene();

    // The first entry of the event whose conditions hold; null for none.
    static const cWorldMapEntry* ActiveEntry(const cWorldMapEvent* event);
    static bool IsCleared(const cWorldMapEntry* entry);
    static bool IsPassable(const cWorldMapEntry* entry);

    // The map picture's name goes into its load record before the surfaces load.
    void Init() override;
    void FadeIn() override;

    int32_t m_nViewX = 0;
    int32_t m_nViewY = 0;
    const cWorldMapEvent* m_lpEvent = nullptr;
    const cWorldMapEntry* m_lpEntry = nullptr;
    int32_t m_nDir = 0;  // 0 down, 1 up, 2 left, 3 right
    CURSORPOS m_SavedCursor;
    int32_t m_nInfoX = -1;
    int32_t m_nInfoY = -1;
    int32_t m_nBest = 0;
    // The view origin the map surface was last drawn with.
    int32_t m_nDrawnViewX = -1;
    int32_t m_nDrawnViewY = -1;
    // A stage that starts by itself failed to load: its box was shown, it is not tried again.
    int32_t m_bAutoStartFailed = 0;
    // Whether the stage of the confirmation loaded.
    int32_t m_bStageLoaded = 0;

protected:
    void InitScene() override;
    void RunState(int nState) override;
    void DrawScene() override;
    void RedrawSceneSurface() override { DrawRankingSurface(); }
    void BeforeFadeOutStep() override { Draw(true); }

private:
    void MoveCursor();
    void ConfirmStage();
    void StepCursor();
    void EnterStage();
    void GoToConfirmation();
    void FindEntry();
    void SetView();
    void PrepareEntryInfo();
    // Ranking keys: bit 2 shows or hides the board, bit 3 turns its genre.
    void RankingButtons();
    void DrawMapSurface();
    void DrawRankingSurface();
    void Draw(bool bInfo);
    static bool RankingEnabled(int mode);
};
