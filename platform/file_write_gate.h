// platform/file_write_gate.h
// The program's file writes in progress, each counted from the creation of its
// temporary file to the rename that puts it in place (or the temporary file's
// removal), or for a device written in place from its opening to its close. A process
// that has to end without its usual order closes the gate first: a write that has not
// begun then waits at the gate and never starts, so no file is left half made, and the
// writes already running are waited for.
#pragma once

#include "platform/win_types.h"

// Any thread, around one write; the begin waits while the gate is closed.
void BeginFileWrite();
void EndFileWrite();
// Closes the gate, stops the writes in place from waiting (StopFileWriteWaits) and waits
// up to dwMs for the writes running; true when none is left.
bool CloseFileWriteGate(DWORD dwMs);
// Any thread, a signal handler too (a lock-free store): from now on a write in place
// (a device or a FIFO) that would have to wait for its reader to take more fails at once,
// so a reader that stopped reading never holds the end. Set by SIGTERM and SIGINT and by
// the gate's close; it stays set to the process's end.
void StopFileWriteWaits();
// Whether the writes in place no longer wait (any thread).
bool FileWriteWaitsStopped();
// Tests: opens the gate again, and writes in place wait again.
void OpenFileWriteGateForTests();
