// content/stage_file.h
// Stage files: the trailer test. The image itself is cStageData's Read and Write
// (content/stage_data.h); finding, testing and loading a stage file for play is
// LoadStageFile (play/stage_load.h).
#pragma once

#include "content/stage_data.h"

// The trailer test: false only for a file of version 174 or later that does not end
// with STAGE_FILE_TRAILER (or is too short to hold it); true when the file cannot be
// opened (the read reports it) or is older than 174.
bool StageTrailerIsIntact(const char* path);
// The same on a file just opened by RecordFileOpenRead(Native), which it closes.
bool StageTrailerIsIntact(FILE* f);
