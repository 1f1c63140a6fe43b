// objects/display_thread.h
// The hand-over of the screen to a display loop (the stop-the-game waits of the
// message, picture, effect and game-wait commands, and the scene's own pause loops):
// the loop runs on a display thread while the game thread waits for it to end.
#pragma once

#include "shell/thread_object.h"

// Starts the loop on the thread and waits until it has ended. With bWake, WM_APP is
// posted to the new thread until its queue takes it, before the wait. A thread that
// cannot be started is reported to the report log and not waited for: false.
bool RunDisplayThread(cThread& thread, cThread::Procedure loop, void* arg, bool bWake);
