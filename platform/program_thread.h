// platform/program_thread.h
// Which threads run the program's own code (the platform's threads, the audio callback,
// the loaders, the watchdog). The display watchdog's fault handler never takes a fault of
// one of them for the display driver's (display_watchdog.h), wherever it lies; a thread
// that is not marked is the window thread or one the program does not run.
#pragma once

// The calling thread runs the program's own code: a fault of it is never the driver's,
// though it lies in a library (the C library, FreeType, the sound decoders) or at a wild
// address. Cheap enough for every audio callback.
void MarkProgramThread();
// Whether the calling thread was marked. Safe in a signal handler: nothing is allocated,
// on a thread's first look either.
bool IsProgramThread();
