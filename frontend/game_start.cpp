// frontend/game_start.cpp
// How a game begins.
#include "frontend/game_start.h"

void StartNewGame() {}

int OpenPlayFile(const char*, int) {
    return 0;
}
