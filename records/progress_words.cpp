// records/progress_words.cpp
// The words of the game in progress that game objects read and write: the progress
// record's map position, start override, score, lives and common variables, with the
// world map's size.
#include "records/progress_state.h"
#include "records/project_switches.h"
#include "records/world_map.h"

cProgressWords ProgressWords() {
    return {&g_Progress.m_nStagePart, &g_Progress.m_nMapX,        &g_Progress.m_nMapY,
            &g_Progress.m_nMapDir,    &g_Progress.m_bStartPos,    &g_Progress.m_nStartPosX,
            &g_Progress.m_nStartPosY, &g_Progress.m_nStartPosDir, g_WorldMap.m_nWidth,
            g_WorldMap.m_nHeight};
}
int32_t& ProgressScore() {
    return g_Progress.m_nScore;
}
std::vector<int32_t>& CommonVariables() {
    return g_Progress.m_vecVariable;
}
int32_t& ProgressLives() {
    return g_Progress.m_nLives;
}
