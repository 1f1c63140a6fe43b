// platform/file_write.h
// The one way the programs write a whole file under a name the user may have pointed
// anywhere: a symbolic link is followed to the file it names; a regular file (or none)
// is written to a temporary file beside it and renamed over it once whole, keeping its
// permission bits; a device or a FIFO is written in place, never replaced by a file, and
// never waited for once the process is ending (file_write_gate.h). A read-only file (no
// write bit at all, for root too) or one this process may not write is refused.
#pragma once

#include <cstdio>
#include <string>
#include <system_error>

// The file a write to the native path lands in: the path itself, or for a symbolic
// link the end of its chain (a relative link read from the link's folder), which need
// not exist yet. ELOOP for a chain of more than 40 links (a loop among them).
std::error_code ResolveWriteTarget(const std::string& nativePath, std::string* pTarget);

// Why a write to the native path would be refused before anything is written, or no
// error: the check before a run that writes at its end asks this, and each write asks it
// again, so the two cannot disagree. A regular file or none is judged with the folder
// its temporary goes into (the end of the link's chain): a folder of the name, a missing
// folder or one this process may not make files in, a read-only file (no write bit:
// root too is refused) or one this process may not write. A device or a FIFO is judged
// by itself (a FIFO nobody reads is found only by the write). A read-only mount refuses
// all. Nothing is made.
std::error_code FileWriteRefusal(const std::string& nativePath);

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

    // Opens what the bytes go to: a temporary file beside the target, or the device or
    // FIFO itself (a FIFO that nobody reads fails here rather than wait for a reader).
    // The temporaries of the target's name that ended runs left beside it are removed
    // first (temporary_files.h). Null, errno telling why, when the write is refused
    // (FileWriteRefusal) or cannot be opened; nothing is then made or left counted.
    FILE* Begin(const std::string& nativePath, eWriteSync sync = eWriteSync::kSynced);
    // Flushes and closes; a temporary file is synced first and then renamed over the
    // target. False when any of it failed: the temporary is removed and the target left
    // as it was (a device or FIFO may have taken some of the bytes).
    bool Finish();
    // Closes without touching the target, the bytes not yet handed on dropped.
    void Abandon();

private:
    FILE* m_pFile = nullptr;
    std::string m_strTemp;  // empty when written in place
    std::string m_strTarget;
    eWriteSync m_Sync = eWriteSync::kSynced;
};

// The bytes as one whole file through cFileWrite; false, errno telling why, when any of
// it failed (the target then as it was, or a device or FIFO given what it took).
bool WriteWholeFile(const std::string& nativePath, const void* pBytes, size_t nBytes,
                    eWriteSync sync = eWriteSync::kSynced);
