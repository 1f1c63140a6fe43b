// play/stage_end.cpp
// The end of a stage and what a taken item does: its pop-up, sound and command list.
#include "play/play_scene.h"

int cPlayScene::ApplyItemEffect(cItemObject&, cChara&) {
    return 0;
}
