// frontend/save_leftovers.cpp
#include "frontend/save_leftovers.h"

#include <cstring>

#include "platform/temporary_files.h"
#include "records/project_paths.h"
#include "shell/report_log.h"

void RemoveSaveLeftovers() {
    constexpr char kUserFolder[] = "user_data";
    for (const char* const* p = WorkFolderList; *p; ++p) {
        // The player saves only under "user_data"; the project's folders are left alone.
        if (std::strncmp(*p, kUserFolder, sizeof kUserFolder - 1) != 0) continue;
        const int n = RemoveStaleTemporaries(*p);
        if (n > 0) ReportLog("%s : %d unfinished save file(s) of an ended run removed", *p, n);
    }
}
