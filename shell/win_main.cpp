// shell/win_main.cpp
// The process's start-up words and the hooks of the game's own start. The start-up and
// the shut-down themselves (WinMain, the game loop, the worker threads) are run by the
// front end, which owns the main window and the threads.
#include "shell/win_main.h"

int32_t g_bFromEditor = 0;  // set once at start-up for a test play from the editor
std::atomic<int32_t> g_bGameInitialised{0};
std::atomic<int32_t> g_bAppActive{0};

namespace {
cGameStartHooks s_StartHooks;
}  // namespace

cGameStartHooks& GameStartHooks() {
    return s_StartHooks;
}
