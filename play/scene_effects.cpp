// play/scene_effects.cpp
// The scene's display objects as the objects reach them: hit and stage effects,
// message windows, pictures, and the screen and colour effects.
#include <string>

#include "play/play_scene.h"

void cPlayScene::AddHitEffect(int32_t, const cHitBox&, const cHitBox&, int) {}
void cPlayScene::ClearEffects() {}
void cPlayScene::AddEffect(int32_t, double, double, int32_t, int32_t, int32_t) {}
void cPlayScene::AddPicturePopup(int, int16_t, int16_t, int32_t) {}
int32_t cPlayScene::FindMessage(int32_t) {
    return 0;
}
int cPlayScene::MessageFits(int32_t, const cCommandDef&) {
    return 0;
}
int32_t cPlayScene::ShowMessage(int32_t, int, const cCommandDef&, const cMessageShow&) {
    return 0;
}
void cPlayScene::RemoveMessage(int32_t) {}
int32_t cPlayScene::FindPicture(int32_t) {
    return 0;
}
int32_t cPlayScene::LoadPicture(int32_t, const std::string&, int, int32_t*, int32_t*) {
    return 0;
}
void cPlayScene::ShowPicture(int32_t, const cPictureShow&) {}
void cPlayScene::RemovePicture(int32_t) {}
int32_t cPlayScene::StartScreenEffect(int16_t, int, int) {
    return 0;
}
void cPlayScene::StartColourEffect(const cCommandDef&) {}
