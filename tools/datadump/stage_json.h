// tools/datadump/stage_json.h
// Stage files ("*.stg4_*"): read as the player reads them, after the project's
// databases and common palette (found in the game folder above the stage), so that
// inheritance and references resolve as in play.
#pragma once

// Prints the stage file at path (a native or program path) as JSON on standard
// output: the settings, ranking genres, off-screen rules, stage palette, placements,
// layers and texts. Exit status 0, or 1 with the reason on standard error.
int DumpStageFile(const char* path);
