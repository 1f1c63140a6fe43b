// platform/file_write.h
// The one way the programs write a whole file. A name the user gave (a command line's,
// a file dialog's) is followed wherever its links lead; a name the player gives itself
// (its saves, options, window place) resolves only inside the game's folder
// (platform/inside_folder.h), and one whose links lead out is refused. A regular file
// (or none) is written to a temporary file beside it and renamed over it once whole,
// keeping its permission bits; a device or a FIFO is written in place, never replaced by
// a file, and never waited for once the process is ending (file_write_gate.h); a name
// that leads through a descriptor of this process (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N) is written through what that descriptor holds. A read-only file (no
// write bit at all, for root too) or one this process may not write is refused.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <system_error>

#include "platform/inside_folder.h"

// Whose name a write takes: the user's, followed wherever it leads, or the player's
// own, resolved inside the game's folder.
enum class eWriteReach { kWhereItLeads, kInsideGame };

// Why a write to the native path would be refused before anything is written, or no
// error: the check before a run that writes at its end asks this, and each write asks it
// again, so the two cannot disagree. A regular file or none is judged with the folder
// its temporary goes into (the end of the link's chain): a folder of the name, a missing
// folder or one this process may not make files in, a read-only file (no write bit:
// root too is refused), one this process may not write, or one it may not replace in a
// folder whose sticky bit keeps others' files to their owners. A device or a FIFO is
// judged by itself (a FIFO nobody reads is found only by the write), a descriptor by
// whether it is open for writing. A read-only mount refuses all. Nothing is made.
std::error_code FileWriteRefusal(const std::string& nativePath,
                                 eWriteReach reach = eWriteReach::kWhereItLeads);

// Whether the temporary file is synced before its rename: a save keeps it, so that the
// target is either the old file or the whole new one even when the machine stops right
// after; a picture of a run, which the run makes again, need not wait for the disk.
enum class eWriteSync { kSynced, kUnsynced };

// One write, counted at the file-write gate from Begin to Finish or Abandon. A write
// still open when the object goes is abandoned.
class cFileWrite {
public:
    cFileWrite() = default;
    ~cFileWrite();
    cFileWrite(cFileWrite&& other) noexcept;
    cFileWrite& operator=(cFileWrite&& other) noexcept;
    cFileWrite(const cFileWrite&) = delete;
    cFileWrite& operator=(const cFileWrite&) = delete;

    // Opens what the bytes go to: a temporary file beside the target (its owner's alone
    // until it has the bits it keeps, held locked until its rename), or the device, FIFO
    // or descriptor itself (a FIFO that nobody reads fails here rather than wait for a
    // reader). The temporaries of the target's name that no writer holds are removed
    // first (temporary_files.h). Null, errno telling why, when the write is refused
    // (FileWriteRefusal) or cannot be opened; nothing is then made or left counted.
    FILE* Begin(const std::string& nativePath, eWriteSync sync = eWriteSync::kSynced,
                eWriteReach reach = eWriteReach::kWhereItLeads);
    // Flushes and closes; a temporary file is synced first and then renamed over the
    // target. False, errno telling why, when any of it failed: the temporary is removed
    // and the target left as it was (a device or FIFO may have taken some of the bytes).
    bool Finish();
    // Writes the bytes to the stream Begin gave, then Finish; on a failed write the
    // write is abandoned instead, nothing more handed to a device or FIFO. False, errno
    // telling why, when any of it failed.
    bool FinishWith(const void* pBytes, size_t nBytes);
    // Closes without touching the target, the bytes not yet handed on dropped; errno
    // stays as it was (the reason the write was given up).
    void Abandon();

private:
    FILE* m_pFile = nullptr;
    cDescriptor m_Folder;     // the folder of the temporary and its target
    std::string m_strTemp;    // the temporary's name there; empty when written in place
    std::string m_strTarget;  // the target's name there
    int m_nTempFd = -1;       // the temporary's own descriptor, which holds its lock
    eWriteSync m_Sync = eWriteSync::kSynced;
};

// The bytes as one whole file through cFileWrite; false, errno telling why, when any of
// it failed (the target then as it was, or a device or FIFO given what it took).
bool WriteWholeFile(const std::string& nativePath, const void* pBytes, size_t nBytes,
                    eWriteSync sync = eWriteSync::kSynced, eWriteReach reach = eWriteReach::kWhereItLeads);
