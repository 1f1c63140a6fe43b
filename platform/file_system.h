// platform/file_system.h
// Files named by program paths: Shift-JIS bytes with "\" separators, relative to the
// game folder (the current folder) or absolute. Projects come from Windows, so each
// component is resolved case-insensitively against the directory, trying the name as
// stored (CP932) and its UTF-8 form. Directory listings are cached and re-read when
// the directory's modification time changes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "platform/win_types.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// The native (UTF-8, "/"-separated) path of a program path. Components that do not
// exist keep their converted spelling, so the result can name a file to create.
std::string MapPath(const char* programPath);
std::string MapPath(const std::string& programPath);

// Attributes of the file, or INVALID_FILE_ATTRIBUTES when it does not exist.
DWORD GetFileAttributesA(const char* programPath);
bool FileExists(const char* programPath);
bool PathIsDirectoryA(const char* programPath);

// fopen on a program path. The mode's "t" is dropped: callers that write text put
// their own "\r\n" line ends, as the files are read by Windows tools too.
FILE* OpenFile(const char* programPath, const char* mode);

// Reads a whole file (a program path) into bytes; false when it cannot be opened or read.
// Memory that cannot hold it throws std::bad_alloc, the file closed.
bool ReadFileBytes(const char* programPath, std::vector<uint8_t>& bytes);

// Writes a whole file through cFileWrite (platform/file_write.h): a regular file by a
// temporary file beside it and a rename, so a crash or a full disk never leaves a
// half-written file in place of the old one; a link followed, a device written in place.
bool WriteFileAtomically(const char* programPath, const std::vector<unsigned char>& bytes);

// Whether this process may write a native file that exists, or make one in a native
// folder: the system's reason (permission denied, a read-only mount) when it may not,
// else no error. Root passes the permission bits, not a read-only mount.
std::error_code WriteAccess(const std::string& nativePath);
// The folder a native path's file lies in: "." for a bare name, "/" for one at the root.
std::string NativeFolderOf(const std::string& nativePath);
// The process's file mode creation mask, read once without changing it (so no other
// thread can make a file under a changed one meanwhile); 077 where the system does not
// say.
unsigned CurrentUmask();
// The text of the symbolic link `name` in the folder `folderFd` (AT_FDCWD: the current
// folder); false with errno set when it cannot be read.
bool ReadLinkTextAt(int folderFd, const std::string& name, std::string* pText);

bool CreateDirectoryA(const char* programPath);
bool DeleteFileA(const char* programPath);

// The current folder as a program path: an absolute native path with "/" kept as is.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, char* lpBuffer);
bool SetCurrentDirectoryA(const char* programPath);
// A program path is absolute when it starts with "/" (a native absolute path) or "\".
bool IsAbsoluteProgramPath(const char* programPath);

// Program paths separate their components with "\" or "/", neither of them counting
// where it is the trail byte of a double-byte character.
// The components in order; empty ones (doubled, leading or trailing separators) are
// left out, "." and ".." are kept.
std::vector<std::string> SplitProgramPath(const std::string& path);
// Offset of the name: the byte after the last separator, 0 when there is none and the
// size when the path ends with one.
size_t ProgramPathNameStart(const std::string& path);

// A game folder that cannot be written keeps what the player writes in a folder of
// the user's. Program paths inside the game folder (relative ones, or absolute ones
// under it) whose first component is one of `vAlways` resolve under the user folder;
// one of `vWhereMade` does so when the user folder has that entry or the game folder
// has none, so a folder the game ships is read where it is and one the player makes
// lives with the user's files. Names match without ASCII case. Set at start before any
// of the program's own threads runs (SDL's threads, started by then, never map a path);
// an empty user folder turns the redirect off.
struct cWriteRedirect {
    std::string strUserFolder;  // native, absolute
    std::string strGameFolder;  // native, absolute
    std::vector<std::string> vAlways;
    std::vector<std::string> vWhereMade;
};
void SetWriteRedirect(const cWriteRedirect& redirect);
const cWriteRedirect& WriteRedirect();

// Forgets every cached listing (tests that change folders behind the cache's back).
void FlushDirectoryCache();
