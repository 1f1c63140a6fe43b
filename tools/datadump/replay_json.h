// tools/datadump/replay_json.h
// Replay files ("*.rpl4_*"): the stage image, read as a stage file is (after the
// project's databases above the file), the replay's seed and input streams, and the
// progress state of files that carry one.
#pragma once

// Prints the replay file at path as JSON on standard output: {"version", "stage",
// "replay", "progress"} ("progress" only from version 173 on). Exit status 0, or 1
// with the reason on standard error.
int DumpReplayFile(const char* path);
