// content/stage_file.h
// Stage files ("name.stg4_NNN" under data\stg4\): the highest numbered file of a
// name, the trailer test, and the load, which reads the file on its own thread while
// the calling thread keeps its messages flowing. The image itself is cStageData's
// Read and Write (content/stage_data.h).
#pragma once

#include "content/stage_data.h"

// The trailer test: true when the file cannot be opened (the read reports it), is
// older than 174, or ends with STAGE_FILE_TRAILER; otherwise (a wrong last word, or a
// file too short to hold one) shows "ステージファイル %s が破損しています！", asks the
// main window to close and returns false.
bool CheckStageTrailer(const char* path);
// The test alone, without the message: false only for a file of version 174 or later
// that does not end with the trailer.
bool StageTrailerIsIntact(const char* path);
// The same on a file just opened by RecordFileOpenRead(Native), which it closes.
bool StageTrailerIsIntact(FILE* f);

// Finds (bFindNumbered: the highest "name.stg4_NNN"), tests and reads a stage file
// into g_Stage, refuses a stage without a hero, and copies the settings into pStart
// (null: no copy). False after the loader's own message, without one when no numbered
// file exists, and when WM_QUIT arrives meanwhile (the loading thread is then stopped
// between records).
bool LoadStageFile(const char* name, int bFindNumbered, cStageData* pStart);

// The procedure of thStageLoad: g_Stage loaded from its m_strPath; m_bLoaded set on
// success. A failed or stopped read leaves g_Stage as an empty stage.
unsigned StageLoadThreadProc(void* arg);
