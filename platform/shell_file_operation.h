// platform/shell_file_operation.h
// The shell's file operation as the program uses it: a whole folder tree copied or
// deleted in one call. Paths are program paths in double-NUL-ended lists; the other
// operations and the undo, rename-on-collision and progress options do not exist here.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

constexpr UINT FO_MOVE = 0x0001;
constexpr UINT FO_COPY = 0x0002;
constexpr UINT FO_DELETE = 0x0003;
constexpr UINT FO_RENAME = 0x0004;

constexpr WORD FOF_MULTIDESTFILES = 0x0001;
constexpr WORD FOF_SILENT = 0x0004;
constexpr WORD FOF_NOCONFIRMATION = 0x0010;

struct SHFILEOPSTRUCTA {
    HWND hwnd = nullptr;
    UINT wFunc = 0;
    const char* pFrom = nullptr;  // "path\0path\0\0"
    const char* pTo = nullptr;    // the same shape; one destination per source with FOF_MULTIDESTFILES
    WORD fFlags = 0;
    BOOL fAnyOperationsAborted = FALSE;
    void* hNameMappings = nullptr;
    const char* lpszProgressTitle = nullptr;
    // Not the shell's: where FO_COPY lists the native paths of the links it left out.
    std::vector<std::string>* pLeftOutLinks = nullptr;
};

// FO_COPY: each source (a file, or a folder with everything below it) is copied to its
// destination, or into the single destination folder without FOF_MULTIDESTFILES;
// existing files are overwritten (the program only asks with FOF_NOCONFIRMATION). A
// link is copied as a link when it stays inside the current folder (the game folder,
// which holds the "default\" the program copies); one that leads outside is left out
// (platform/owned_copy.h) and listed in pLeftOutLinks when that is given.
// FO_DELETE: each source is removed with everything below it. FO_MOVE and FO_RENAME:
// each source is renamed to its destination, which must not exist. The program never
// asks for confirmation or progress, so nothing is shown.
// 0 on success; otherwise a non-zero error, after which a copy may be partly done.
int SHFileOperationA(SHFILEOPSTRUCTA* lpFileOp);
