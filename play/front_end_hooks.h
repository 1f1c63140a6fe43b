// play/front_end_hooks.h
// What the play scene asks of the front end above it, through entries the front end
// installs at start-up, and the running play's name it offers the name-entry dialog.
#pragma once

#include <string>

// Loads a stage file into the start-of-stage copy as a new game, as the title's file
// choice does; 0 when it cannot be loaded. Null until the front end installs it, when
// no file can be reopened.
extern int (*g_pfnOpenPlayFile)(const char* path, int bNumbered);

// The running play's player name, when a play scene exists (null otherwise); the play
// scene sets the source before it asks for the name entry.
extern std::string* (*g_pfnPlayerNameForEntry)();
