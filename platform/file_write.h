// platform/file_write.h
// The one way the player writes a whole file under a name the user may have pointed
// anywhere: a symbolic link is followed to the file it names; a regular file (or none)
// is written to a temporary file beside it and renamed over it once whole, keeping its
// permission bits; a device or a FIFO is written in place, never replaced by a file.
#pragma once

#include <cstdio>
#include <string>
#include <system_error>

// The file a write to the native path lands in: the path itself, or for a symbolic
// link the end of its chain (a relative link read from the link's folder), which need
// not exist yet. ELOOP for a chain of more than 40 links (a loop among them).
std::error_code ResolveWriteTarget(const std::string& nativePath, std::string* pTarget);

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
    // Null when it cannot be opened; nothing is then made or left counted.
    FILE* Begin(const std::string& nativePath);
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
};
