// records/user_file_save.h
// Writing one of the player's own files under "user_data\" (story slots, the challenge
// save, rankings, options, the launcher's choices). A write that fails is told to the
// player at once, so nobody trusts a save that is not on the disk.
#pragma once

class cSerialRecord;

// Saves the record to the program path through a temporary file, the name resolved
// inside the game's folder (a link the game shipped that leads outside fails the save).
// 1 when written; otherwise 0, one report-log line naming the file and an error box
// with the same text.
int SaveUserFile(cSerialRecord& record, const char* path);
