// tools/datadump/stage_json.h
// Stage files ("*.stg4_*"): read as the player reads them, after the project's
// databases and common palette (found in the game folder above the stage), so that
// inheritance and references resolve as in play.
#pragma once

class cJsonWriter;
class cSerialRecord;

// Prints the stage file at path (a native or program path) as JSON on standard
// output: the settings, ranking genres, off-screen rules, stage palette, placements,
// layers and texts. Exit status 0, or 1 with the reason on standard error.
int DumpStageFile(const char* path);

// The game folder is the first folder above the file that holds the databases; the
// common palette is read after them, as at start-up. Without one the defaults stay;
// a damaged one refuses the file (1, the reason printed).
int LoadProjectAbove(const char* path);
// The stage's lists after its registered settings.
void WriteStageNested(cJsonWriter& w, const cSerialRecord& r);
// The file and the reader's reason on standard error; exit status 1.
int RefusedFile(const char* path);
