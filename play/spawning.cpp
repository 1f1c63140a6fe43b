// play/spawning.cpp
// Characters, items and blocks that objects create during play.
#include "play/play_scene.h"

void cPlayScene::CreateCharacter(double, double, int, int, int, const cEdShot*, const cCharaDef*) {}
void cPlayScene::CreateItem(double, double, int, const cEdShot*, const cItemDef*) {}
void cPlayScene::ChangeBlock(double, double, int, const cEdShot*, const cBlockDef*) {}
