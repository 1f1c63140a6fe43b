// play/display_loops.cpp
// The waits that stop the game while a message, effect or picture is shown.
#include "play/play_scene.h"

void cPlayScene::RunEffectWaitLoop(bool) {}
void cPlayScene::RunGameWait(int32_t) {}
