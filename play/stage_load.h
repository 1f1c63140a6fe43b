// play/stage_load.h
// Loading a stage for play: the highest numbered file of a name ("name.stg4_NNN" under
// data\stg4\), the trailer test with its message, and the read on the stage loading
// thread while the calling thread keeps its messages flowing.
#pragma once

#include <string>

#include "content/stage_data.h"

// The trailer test: true when the file cannot be opened (the read reports it), is
// older than 174, or ends with STAGE_FILE_TRAILER; otherwise (a wrong last word, or a
// file too short to hold one) shows "ステージファイル %s が破損しています！", asks the
// main window to close and returns false.
bool CheckStageTrailer(const char* path);
// Finds (bFindNumbered: the highest "name.stg4_NNN"), tests and reads a stage file
// into g_Stage, refuses a stage without a hero, and copies the settings into pStart
// (null: no copy). False after the loader's own message, without one when no numbered
// file exists, and when WM_QUIT arrives meanwhile (the loading thread is then stopped
// between records).
bool LoadStageFile(const char* name, int bFindNumbered, cStageData* pStart);
// LoadStageFile of a file already looked up: path is read as it is, and
// bFoundNumbered says whether it was found as the highest numbered file of its name.
bool LoadFoundStageFile(const std::string& path, int bFoundNumbered, cStageData* pStart);

// The procedure of thStageLoad: g_Stage loaded from its m_strPath; m_bLoaded set on
// success. A failed or stopped read leaves g_Stage as an empty stage.
unsigned StageLoadThreadProc(void* arg);
