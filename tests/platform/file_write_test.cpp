// tests/platform/file_write_test.cpp
// The one write of a whole file, on every kind of thing a name can stand for: links are
// followed and stay links, devices and FIFOs are written in place and stay what they
// are, a regular file keeps its permission bits, and a failed write is told.
#include "platform/file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/file_write_gate.h"
#include "platform/temporary_files.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace file_write_test {

namespace fs = std::filesystem;

namespace {

const std::string kNewBytes = "new bytes";

void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool WriteThrough(const std::string& path, const std::string& bytes) {
    cFileWrite write;
    FILE* f = write.Begin(path);
    if (!f) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
    return write.Finish();
}

// Reads a FIFO on a thread of its own until its writer has come and gone. The read end
// is open before the writer comes, so the writer finds a reader; poll reports the end
// of a FIFO only once a writer has closed it, so the read ends with the write.
class cFifoReader {
public:
    explicit cFifoReader(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        if (m_fd >= 0) m_Thread = std::thread([this] { Read(); });
    }
    ~cFifoReader() {
        if (m_Thread.joinable()) m_Thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    cFifoReader(const cFifoReader&) = delete;
    cFifoReader& operator=(const cFifoReader&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // What was read; "(no end)" when no writer came and went within the wait limit.
    std::string Take() {
        if (m_Thread.joinable()) m_Thread.join();
        return m_bEnded ? m_strRead : "(no end)";
    }

private:
    void Read() {
        const wait_limit::cDeadline deadline;
        while (!deadline.Passed()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) m_strRead.append(buffer, static_cast<size_t>(n));
            if (n == 0) {
                m_bEnded = true;
                return;
            }
        }
    }

    int m_fd;
    std::thread m_Thread;
    std::string m_strRead;
    bool m_bEnded = false;
};

// What the written name is after the write.
enum class eAfter { kLink, kFile, kNullDevice, kFullDevice, kFifo };

struct WriteCase {
    const char* lpWhat;
    // Makes "save.dat" in the folder (and what it leads to); a reason to skip, or "".
    std::string (*make)(const fs::path& dir);
    bool bReader;  // a thread reads the FIFO while it is written
    bool bOk;
    eAfter after;
    const char* lpHolder;  // the file that then holds the new bytes, "" for none
    int nMode;             // the holder's permission bits then, -1 unchecked
};

std::string Link(const fs::path& to, const fs::path& at) {
    fs::create_directories(at.parent_path());
    fs::create_symlink(to, at);
    return "";
}

std::string Fifo(const fs::path& at) {
    return ::mkfifo(at.c_str(), 0600) == 0 ? "" : std::string("mkfifo: ") + std::strerror(errno);
}

const WriteCase kWriteCases[] = {
    {"a link",
     [](const fs::path& d) {
         Put(d / "real" / "save.dat", "old");
         return Link("real/save.dat", d / "save.dat");
     },
     false, true, eAfter::kLink, "real/save.dat", -1},
    {"a link by an absolute path",
     [](const fs::path& d) {
         Put(d / "real" / "save.dat", "old");
         return Link(d / "real" / "save.dat", d / "save.dat");
     },
     false, true, eAfter::kLink, "real/save.dat", -1},
    {"a link to a missing file",
     [](const fs::path& d) {
         fs::create_directories(d / "real");
         return Link("real/none.dat", d / "save.dat");
     },
     false, true, eAfter::kLink, "real/none.dat", -1},
    {"a link to a link, each relative to its own folder",
     [](const fs::path& d) {
         Put(d / "real" / "save.dat", "old");
         Link("../real/save.dat", d / "mid" / "hop.dat");
         return Link("mid/hop.dat", d / "save.dat");
     },
     false, true, eAfter::kLink, "real/save.dat", -1},
    {"a loop of links",
     [](const fs::path& d) {
         Link("loop.dat", d / "save.dat");
         return Link("save.dat", d / "loop.dat");
     },
     false, false, eAfter::kLink, "", -1},
    {"a null device",
     [](const fs::path& d) { return MakeCharDevice((d / "save.dat").string(), kNullDevice); }, false, true,
     eAfter::kNullDevice, "", -1},
    {"a full device",
     [](const fs::path& d) { return MakeCharDevice((d / "save.dat").string(), kFullDevice); }, false, false,
     eAfter::kFullDevice, "", -1},
    {"a FIFO with a reader", [](const fs::path& d) { return Fifo(d / "save.dat"); }, true, true,
     eAfter::kFifo, "", -1},
    {"a FIFO with no reader", [](const fs::path& d) { return Fifo(d / "save.dat"); }, false, false,
     eAfter::kFifo, "", -1},
    {"a file of mode 600",
     [](const fs::path& d) {
         Put(d / "save.dat", "old");
         fs::permissions(d / "save.dat", fs::perms::owner_read | fs::perms::owner_write);
         return std::string();
     },
     false, true, eAfter::kFile, "save.dat", 0600},
};

bool Is(const std::string& path, eAfter after) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    switch (after) {
        case eAfter::kLink:
            return S_ISLNK(st.st_mode);
        case eAfter::kFile:
            return S_ISREG(st.st_mode);
        case eAfter::kNullDevice:
            return IsCharDevice(path, kNullDevice);
        case eAfter::kFullDevice:
            return IsCharDevice(path, kFullDevice);
        case eAfter::kFifo:
            return S_ISFIFO(st.st_mode);
    }
    return false;
}

// The links below the folder, and the temporaries left there.
std::set<std::string> Links(const fs::path& dir) {
    std::set<std::string> links;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_symlink()) links.insert(e.path().string());
    return links;
}
int Temporaries(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        n += IsTemporaryFileName(e.path().filename().string(), nullptr) ? 1 : 0;
    return n;
}

}  // namespace

TEST(FileWrite, LinksAreFollowedDevicesAndFifosWrittenInPlaceAndAFilesModeKept) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.lpWhat);
        TempDir dir;
        const std::string path = dir.File("save.dat");
        if (const std::string why = c.make(dir.Path()); !why.empty()) {
            std::printf("row \"%s\" skipped: %s\n", c.lpWhat, why.c_str());
            continue;
        }
        const std::set<std::string> links = Links(dir.Path());
        std::optional<cFifoReader> reader;
        if (c.bReader) {
            reader.emplace(path);
            ASSERT_TRUE(reader->IsOpen());
        }
        // On a thread, so that a write that waits for a FIFO's reader fails here.
        auto written = std::async(std::launch::async, [&] { return WriteThrough(path, kNewBytes); });
        if (written.wait_for(wait_limit::kLimit) != std::future_status::ready) {
            ADD_FAILURE() << "the write did not end " << wait_limit::WithinTheLimit();
            // A reader lets a write that waits for one go on and end.
            const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            const wait_limit::cHangGuard guard("the end of a write that a reader let go on");
            written.wait();
            if (fd >= 0) ::close(fd);
            continue;
        }
        EXPECT_EQ(written.get(), c.bOk);
        EXPECT_TRUE(Is(path, c.after)) << "the name written is no longer what it was";
        EXPECT_EQ(Links(dir.Path()), links) << "every link stays a link";
        EXPECT_EQ(Temporaries(dir.Path()), 0);
        if (*c.lpHolder) {
            const fs::path holder = dir.Path() / c.lpHolder;
            EXPECT_TRUE(Is(holder.string(), eAfter::kFile));
            EXPECT_EQ(Slurp(holder), kNewBytes);
            struct stat st {};
            if (c.nMode >= 0 && ::stat(holder.c_str(), &st) == 0) {
                EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.nMode));
            }
        }
        if (reader) {
            EXPECT_EQ(reader->Take(), kNewBytes);
        }
        // No write is left counted as running.
        EXPECT_TRUE(CloseFileWriteGate(0));
        OpenFileWriteGateForTests();
    }
}

}  // namespace file_write_test
