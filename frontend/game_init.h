// frontend/game_init.h
// The game's own start and end on the window thread, and the wiring of the shell to
// the graphics library and the project data. The start so far: timer and random seed,
// the data version, the frame rate and fade step, key repeat, the main window's set-up,
// the graphics library (Direct3D in a window at 32 bits, DirectDraw when that fails),
// the window position and the window shown, then the music.
#pragma once

#include "platform/win_types.h"

bool InitGame(const char* lpCmdLine, int nCmdShow);
void UnInitGame();
// The start ended because no font opens to draw text with (InitGame said so on standard
// error and in the report log): the player's exit code is then not 0.
bool StartFoundNoFont();

// Gives the shell its start and end, the frame step's drawing and the main window's
// graphics and window-position hooks.
void InstallShellServices();
