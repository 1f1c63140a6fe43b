// frontend/stage_select_scene.h
// The stage select of the challenge mode (scene type 3): the numbered challenge stages
// with their cleared signs and best scores, the score total and the ranking board of
// the stage under the cursor; a row chosen loads its stage and starts play.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/front_scene.h"

class cStageSelectScene : public cFrontScene {
public:
    cStageSelectScene();

    // "data\stg4\cNN-1.stg4" for stage number n (from 1).
    static std::string StageFileName(int number);
    // The stage path of that number, and its ranking when the game keeps rankings.
    static void SelectStageFor(int number);
    void DrawStageList(DDSURFACEDATA* sd);

    int32_t m_nTop = 0;
    int32_t m_nCount = 0;
    int32_t m_nRows = 0;

protected:
    void InitScene() override;
    void RunState(int nState) override;
    void DrawScene() override;
    void RedrawSceneSurface() override;

private:
    void Counts();
    void SelectStage();
};
