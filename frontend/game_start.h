// frontend/game_start.h
// How a game begins: a new story game on the world map, or a stage file played at
// once (from the title, the command line, "FreeStage" or the stage-file dialog).
#pragma once

// Resets the progress record onto the world map's start cell with the story lives.
void StartNewGame();

// Loads the stage file (the newest numbered file of that name when bNumbered) into
// the start-of-stage copy as stage 1 part 1 with the free-play lives; 0 when it cannot
// be loaded (the loader has shown why; a path of 260 bytes or more and a missing
// numbered file are logged and shown here).
int OpenPlayFile(const char* path, int bNumbered);

// A file named to play at the start that the game cannot open, as it is not there or
// its name is too long: the report log's line, and the same said on standard error in
// the native form, as the title that starts in its place does not tell of it.
void TellFileToPlayNotOpened(const char* path, bool bTooLong);

// The last step of the start: the file named on the command line or by "FreeStage"
// (the newest numbered stage file of its name when one lies beside it) is played at
// once. A missing file is logged and the title starts; false when the file exists but
// cannot be played as a stage, which ends the start.
bool StartFileToPlay();
