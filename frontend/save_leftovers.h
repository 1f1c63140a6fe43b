// frontend/save_leftovers.h
// The unfinished save files that a run killed while saving left in the player's own
// folders.
#pragma once

// Removes, from each working folder under "user_data" (resolved inside the game's
// folder), the temporary files of the atomic saves that no writer holds any more (the
// finished file they were to replace is untouched), with one report-log line per folder
// that held any.
void RemoveSaveLeftovers();
