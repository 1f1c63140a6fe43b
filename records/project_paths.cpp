// records/project_paths.cpp
// The working folders and the making of "data\" from "default\".
#include "records/project_paths.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/inside_folder.h"
#include "platform/message_box.h"
#include "platform/shell_file_operation.h"
#include "platform/text_encoding.h"
#include "platform/user_data_folder.h"
#include "shell/path_util.h"
#include "shell/report_log.h"

namespace {

// Where the copy is assembled before it becomes "data\"; a left-over one is the
// remains of an interrupted copy and is removed first.
constexpr const char* kDataStaging = "data.partial";
constexpr const char* kDataFolder = "data";
constexpr const char* kUserDataFolder = "user_data";

// The absolute form of a program path without its trailing "\", as a double-NUL list.
bool AbsolutePathList(const char* path, std::string& list) {
    char buffer[MAX_PATH];
    std::strncpy(buffer, path, MAX_PATH - 1);
    buffer[MAX_PATH - 1] = '\0';
    if (!PathToAbsolute(buffer)) return false;
    list = buffer;
    while (list.size() > 1 && ProgramPathNameStart(list) == list.size()) list.pop_back();
    list.push_back('\0');  // c_str() adds the second NUL
    return true;
}

int ShellOperation(HWND owner, UINT func, const std::string& from, const std::string* to,
                   std::vector<std::string>* lpLeftOutLinks = nullptr) {
    SHFILEOPSTRUCTA op;
    op.hwnd = owner;
    op.wFunc = func;
    op.pFrom = from.c_str();
    op.pTo = to ? to->c_str() : nullptr;
    op.fFlags = FOF_MULTIDESTFILES | FOF_SILENT | FOF_NOCONFIRMATION;
    op.pLeftOutLinks = lpLeftOutLinks;
    return SHFileOperationA(&op);
}

eWriteFolder ChooseWriteFolder(const std::string& dataHome, std::string& detail,
                               std::vector<std::string>* lpLeftOutLinks) {
    const std::string game = CurrentNativeFolder();
    if (game.empty()) {
        detail = "the game folder's path cannot be read";
        return WRITE_NOWHERE;
    }
    if (FolderWritable(game)) return WRITE_GAME_FOLDER;
    if (dataHome.empty()) {
        detail = "neither XDG_DATA_HOME nor HOME names a folder for the user's data";
        return WRITE_NOWHERE;
    }
    const std::string user = UserFolderOfGame(game, dataHome);
    if (!MakeFolders(user, &detail)) return WRITE_NOWHERE;
    if (!FolderWritable(user)) {
        detail = user + ": cannot be written either";
        return WRITE_NOWHERE;
    }
    // Before the redirect "user_data" still names the game's own folder, in any case.
    if (PathIsDirectoryA(kUserDataFolder) &&
        !CopyFolderOnce(MapPath(kUserDataFolder), user + "/" + kUserDataFolder, game, lpLeftOutLinks,
                        &detail))
        return WRITE_NOWHERE;
    SetWriteRedirect({user, game, {kUserDataFolder, kDataStaging, kReportLogName, kTraceLogName}, {kDataFolder}});
    detail = user;
    return WRITE_USER_FOLDER;
}

}  // namespace

void CreateWorkFolders() {
    for (const char* const* p = WorkFolderList; *p; ++p) {
        if (!PathIsDirectoryA(*p)) MakeFolderInsideGame(MapPath(*p));
    }
}

bool HoldsGameData() {
    return PathIsDirectoryA(ProjectPathTable[PATH_DATA]) || PathIsDirectoryA(ProjectPathTable[PATH_DEFAULT]);
}

int CreateDefaultData(HWND owner) {
    const char* data = ProjectPathTable[PATH_DATA];
    if (PathIsDirectoryA(data)) return 1;
    if (!PathIsDirectoryA(ProjectPathTable[PATH_DEFAULT])) return 0;
    // A file in the folder's place is the user's: copying over it would fail and the
    // clean-up would then delete it.
    if (FileExists(data)) {
        ReportLog("\"%s\" is a file, not a folder: the default data is not copied", data);
        return 0;
    }
    // "データが存在しません！デフォルトデータを作成しますか？\n", "デフォルトデータ作成の確認"
    int answer =
        MessageBoxA(owner,
                    "\x83\x66\x81\x5B\x83\x5E\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1"
                    "\x81\x49\x83\x66\x83\x74\x83\x48\x83\x8B\x83\x67\x83\x66\x81\x5B\x83\x5E\x82\xF0"
                    "\x8D\xEC\x90\xAC\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48\n",
                    "\x83\x66\x83\x74\x83\x48\x83\x8B\x83\x67\x83\x66\x81\x5B\x83\x5E\x8D\xEC\x90\xAC"
                    "\x82\xCC\x8A\x6D\x94\x46",
                    MB_YESNO);
    if (answer != IDYES) return 0;
    std::string from, staging, to;
    if (!AbsolutePathList(ProjectPathTable[PATH_DEFAULT], from) || !AbsolutePathList(kDataStaging, staging) ||
        !AbsolutePathList(data, to)) {
        ReportLog("The path of the default data is too long to copy");
        return 0;
    }
    if (FileExists(kDataStaging)) ShellOperation(owner, FO_DELETE, staging, nullptr);
    // Links of default\ that lead outside the game folder are left out, each noted here:
    // this layer has no standard error of its own to say it on.
    std::vector<std::string> leftOut;
    int r = ShellOperation(owner, FO_COPY, from, &staging, &leftOut);
    for (const std::string& link : leftOut)
        ReportLog("\"%s\" leads outside the game's folder: not copied", Utf8ToCp932(link).c_str());
    if (r == 0) r = ShellOperation(owner, FO_RENAME, staging, &to);
    if (r != 0) {
        ReportLog("Copying \"%s\" to \"%s\" failed (%d)", ProjectPathTable[PATH_DEFAULT], data, r);
        ShellOperation(owner, FO_DELETE, staging, nullptr);
        return 0;
    }
    return 1;
}

eWriteFolder RedirectWritesIfReadOnly(const std::string& dataHome, std::string* lpDetail,
                                      std::vector<std::string>* lpLeftOutLinks) {
    std::string detail;
    const eWriteFolder result = ChooseWriteFolder(dataHome, detail, lpLeftOutLinks);
    if (lpDetail) *lpDetail = detail;
    return result;
}
