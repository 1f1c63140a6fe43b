// records/user_file_save.cpp
#include "records/user_file_save.h"

#include <cstdio>

#include "content/serial_record.h"
#include "shell/message_boxes.h"
#include "shell/report_log.h"
#include "shell/system_ini.h"

namespace {

// "%s のセーブに失敗！"
constexpr const char* kSaveFailedJ = "%s \x82\xCC\x83\x5A\x81\x5B\x83\x75\x82\xC9\x8E\xB8\x94\x73\x81\x49";
constexpr const char* kSaveFailedE = "Could not save %s";

}  // namespace

int SaveUserFile(cSerialRecord& record, const char* path) {
    // The player's own file: its name resolves inside the game's folder only.
    if (record.Save(path, eWriteReach::kInsideGame)) return 1;
    // The file is named as the player's folders name it ("user_data\story\Story01.dat").
    char text[1024];
    std::snprintf(text, sizeof text, g_SystemIni.nEnglish ? kSaveFailedE : kSaveFailedJ, path ? path : "");
    ReportLog("%s", text);
    ErrorBoxLogged(text);
    return 0;
}
