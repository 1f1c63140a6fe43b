// platform/temporary_files.h
// The temporary files that whole-file writes (platform/file_write.h) make beside the
// file they replace before renaming them over it, and the removal of ones that a run
// killed mid-write left behind: at the start under user_data/, and at each write beside
// the file it writes.
#pragma once

#include <string>

// "TARGET.tmpPID_N": the target's native path, this process's id and a count of the
// temporaries this run has named, so no two writers ever share one.
std::string TemporaryPathFor(const std::string& nativeTarget);

// True when a file name (no folder) has exactly the form TemporaryPathFor gives: a
// name, ".tmp", a process id from 1 without leading zeros, "_" and a count without
// leading zeros; *pPid receives the process id.
bool IsTemporaryFileName(const std::string& name, int* pPid);

// Removes from a folder (a program path) the files named as temporaries whose
// process has ended, or is this one (whose writes have not begun when this runs);
// a temporary of a running process is being written and stays. Nothing else is
// touched, and subfolders are not entered. Returns the number removed.
int RemoveStaleTemporaries(const char* programFolder);

// Removes beside the native target the temporaries of its name ("TARGET.tmpPID_N") whose
// process has ended; those of running processes and of this one stay, and so do those
// of other names. A folder's listing is read once a process, at the first write into
// it, and its temporaries remembered by the name they stand for, so a run that writes
// thousands of names into one folder does not list it for each; a temporary left there
// after that listing is found by a later run. Any thread.
void RemoveStaleTemporariesOf(const std::string& nativeTarget);
