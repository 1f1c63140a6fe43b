// tests/support/stalled_reader.h
// The read end of a FIFO held by a test with one page of room, for the tests of a write
// that its reader holds: the reader takes a few bytes (or none) and then nothing more,
// so a write of more than a page fills the FIFO and waits for room that never comes.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <string>

class cStalledReader {
public:
    // Opened without waiting for a writer, before the write begins (a FIFO nobody reads
    // would fail the write's open).
    explicit cStalledReader(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          m_nRoom(m_fd >= 0 ? ::fcntl(m_fd, F_SETPIPE_SZ, 4096) : -1) {}
    ~cStalledReader() {
        if (m_fd >= 0) ::close(m_fd);
    }
    cStalledReader(const cStalledReader&) = delete;
    cStalledReader& operator=(const cStalledReader&) = delete;

    // The FIFO's room in bytes; -1 when it could not be opened or sized.
    int Room() const { return m_nRoom; }
    // Takes what the writer gave up to nTake bytes in all, then tells whether the writer
    // waits: the FIFO holds all it can (the page the bytes taken came from takes no more
    // until it has been read whole). Asked again and again while the write goes on.
    bool TakeThenFull(size_t nTake) {
        if (m_nTaken < nTake) {
            char bytes[64];
            const size_t nWant = std::min(nTake - m_nTaken, sizeof bytes);
            const ssize_t n = ::read(m_fd, bytes, nWant);
            if (n > 0) m_nTaken += static_cast<size_t>(n);
            return false;
        }
        int nHeld = 0;
        return ::ioctl(m_fd, FIONREAD, &nHeld) == 0 &&
               static_cast<size_t>(nHeld) + m_nTaken >= static_cast<size_t>(m_nRoom);
    }
    // Reads whatever is there (a write that would not give way then ends).
    void Drain() const {
        char buffer[4096];
        while (::read(m_fd, buffer, sizeof buffer) > 0) {
        }
    }

private:
    int m_fd;
    int m_nRoom;
    size_t m_nTaken = 0;
};
