// platform/temporary_files.h
// The temporary files that whole-file writes (platform/file_write.h) make beside the
// file they replace before renaming them over it, and the removal of ones that a run
// killed mid-write left behind: at the start under user_data/, and at each write beside
// the file it writes. A writer holds a lock on its temporary from its making to its
// rename, and a temporary is removed only when its lock can be taken: a writer's process
// id cannot tell whether it still runs (another PID namespace, another host sharing the
// folder), its lock can.
#pragma once

#include <cstddef>
#include <string>

// "NAME.tmpPID_N" for the target name NAME (no folder): this process's id and a count
// of the temporaries this run has named, so no two writers ever share one. Where the
// whole would pass nNameMax bytes (the longest name the folder's file system takes),
// NAME is cut at the start of a character so that it fits.
std::string TemporaryNameFor(const std::string& name, size_t nNameMax);

// True when a file name (no folder) has exactly the form TemporaryNameFor gives: a
// name, ".tmp", a process id from 1 without leading zeros, "_" and a count without
// leading zeros; *pPid receives the process id.
bool IsTemporaryFileName(const std::string& name, int* pPid);

// Makes a temporary for the target name in the folder (a descriptor), readable and
// writable by its owner alone, and holds it locked: the descriptor, its name in
// *pName, or -1 with errno telling why. ReleaseTemporary ends the hold once the
// temporary was renamed or removed.
int CreateTemporary(int folderFd, const std::string& targetName, std::string* pName);
void ReleaseTemporary(int fd);

// Removes from a folder (a program path, resolved inside the game's folder) the files
// named as temporaries that no writer holds; nothing else is touched, and subfolders
// are not entered. Returns the number removed.
int RemoveStaleTemporaries(const char* programFolder);

// Removes from the folder (a descriptor) the temporaries of the target name that no
// writer holds; those of other names stay. A folder's listing is read once a process,
// at the first write into it, and its temporaries remembered by the name they stand
// for, so a run that writes thousands of names into one folder does not list it for
// each; a temporary left there after that listing is found by a later run. Any thread.
void RemoveStaleTemporariesOf(int folderFd, const std::string& targetName);
