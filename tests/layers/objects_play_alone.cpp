// tests/layers/objects_play_alone.cpp
// A program of the game objects, the play scene and what they need: it only has to
// link (tests/layers/objects_play_alone.cmake).
int main() {
    return 0;
}
