// platform/program_name.h
// The name that the program's own lines on standard error start with ("player: ..."):
// code the player shares with the tools says its lines in the name of the program
// that runs it. Each program's entry sets it before anything is said.
#pragma once

// "player" until set.
const char* ProgramName();
// The name, a literal kept as it is (not copied). Set once at the start, before any
// thread that may say a line runs.
void SetProgramName(const char* lpName);
