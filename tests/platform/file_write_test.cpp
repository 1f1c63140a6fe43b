// tests/platform/file_write_test.cpp
// The one write of a whole file, on every kind of thing a name can stand for: links are
// followed and stay links, devices and FIFOs are written in place and stay what they
// are, a regular file keeps its permission bits, and a failed write is told.
#include "platform/file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
#include "tests/support/child_process.h"
#include "tests/support/special_files.h"
#include "tests/support/stalled_reader.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace file_write_test {

namespace fs = std::filesystem;

namespace {

const std::string kNewBytes = "new bytes";

using file_text::Put;
using file_text::Slurp;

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
    // A mode that no umask gives a new file.
    {"a file of mode 604",
     [](const fs::path& d) {
         Put(d / "save.dat", "old");
         fs::permissions(d / "save.dat",
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
         return std::string();
     },
     false, true, eAfter::kFile, "save.dat", 0604},
    // The set-id bits are not taken from whoever made the old file.
    {"a file of mode 6755",
     [](const fs::path& d) {
         Put(d / "save.dat", "old");
         fs::permissions(d / "save.dat", static_cast<fs::perms>(06755));
         return std::string();
     },
     false, true, eAfter::kFile, "save.dat", 0755},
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
    std::string skipped;
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.lpWhat);
        TempDir dir;
        const std::string path = dir.File("save.dat");
        if (const std::string why = c.make(dir.Path()); !why.empty()) {
            skipped += std::string(" \"") + c.lpWhat + "\": " + why + ";";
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
    if (!skipped.empty()) GTEST_SKIP() << "rows not run:" << skipped;
}

// A file its user made read-only (no write bit at all) is not replaced, by root either:
// the write is refused before anything is made, and the file, or the one a link leads
// to, keeps its bytes and its mode.
TEST(FileWrite, AReadOnlyFileIsRefusedAndKeepsItsBytes) {
    using fs::perms;
    struct Case {
        const char* lpWhat;
        const char* lpName;  // the name written
        perms mode;
    };
    const Case kCases[] = {
        {"mode 444", "real/save.dat", perms::owner_read | perms::group_read | perms::others_read},
        {"mode 400", "real/save.dat", perms::owner_read},
        {"mode 444 through a link", "save.dat", perms::owner_read | perms::group_read | perms::others_read},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lpWhat);
        TempDir dir;
        const fs::path real = dir.Path() / "real" / "save.dat";
        Put(real, "old");
        fs::permissions(real, c.mode);
        Link("real/save.dat", dir.Path() / "save.dat");
        const std::string path = dir.File(c.lpName);
        EXPECT_EQ(FileWriteRefusal(path), std::errc::permission_denied);
        errno = 0;
        EXPECT_FALSE(WriteThrough(path, kNewBytes));
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(Slurp(real), "old");
        EXPECT_EQ(fs::status(real).permissions(), c.mode);
        EXPECT_EQ(Temporaries(dir.Path()), 0);
        EXPECT_TRUE(CloseFileWriteGate(0)) << "a refused write is not left counted";
        OpenFileWriteGateForTests();
    }
}

// A device or FIFO is written in place and waits for its reader while the process goes
// on; once the process stops waiting (a close signal, or the write gate closed by the
// watchdog's end), a write that has to wait fails at once, and the gate's close finds
// no write left running.
TEST(FileWrite, AWriteInPlaceGivesWayOnceTheProcessStopsWaiting) {
    for (const bool bByGate : {false, true}) {
        SCOPED_TRACE(bByGate ? "the write gate closed" : "the waits stopped");
        // Writes wait, whatever a test before this one left.
        OpenFileWriteGateForTests();
        TempDir dir;
        const std::string path = dir.File("save.dat");
        ASSERT_EQ(Fifo(path), "");
        cStalledReader reader(path);
        ASSERT_GT(reader.Room(), 0) << std::strerror(errno);
        const std::string bytes(static_cast<size_t>(reader.Room()) * 4, 'x');
        auto written = std::async(std::launch::async, [&] { return WriteThrough(path, bytes); });
        ASSERT_TRUE(wait_limit::WaitUntil([&] { return reader.TakeThenFull(0); })) << "the FIFO did not fill";
        EXPECT_EQ(written.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
            << "the write waits for its reader while the process goes on";
        if (bByGate) {
            const auto limitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wait_limit::kLimit);
            EXPECT_TRUE(CloseFileWriteGate(static_cast<DWORD>(limitMs.count())))
                << "the write that waited for its reader did not end";
        } else {
            StopFileWriteWaits();
        }
        if (written.wait_for(wait_limit::kLimit) != std::future_status::ready) {
            ADD_FAILURE() << "the write did not give way " << wait_limit::WithinTheLimit();
            const wait_limit::cHangGuard guard("the end of a write that a reader let go on");
            while (written.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
                reader.Drain();
        }
        EXPECT_FALSE(written.get());
        EXPECT_TRUE(Is(path, eAfter::kFifo));
        OpenFileWriteGateForTests();
    }
}

// A write removes, beside the file it writes (the end of a link's chain, wherever that
// lies), the temporaries of that file's name that no writer holds, whatever process id
// they carry; one a writer holds stays until it lets it go, and those of other names
// stay. A long name's temporaries carry it cut, and go too.
TEST(FileWrite, AWriteRemovesItsNamesTemporariesNoWriterHolds) {
    TempDir dir;
    Put(dir.Path() / "real" / "save.dat", "old");
    Link("real/save.dat", dir.Path() / "save.dat");
    const fs::path real = dir.Path() / "real";
    const std::string longName(250, 'n');
    const std::string stale = "save.dat.tmp1_3";  // process 1 runs, but holds nothing
    const std::string held = "save.dat.tmp2_0";
    const std::string other = "other.dat.tmp2_1";
    const std::string longStale = longName.substr(0, 255 - 9) + ".tmp77_12";
    for (const std::string& name : {stale, held, other, longStale}) Put(real / name, "left");
    const int holder = ::open((real / held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    EXPECT_TRUE(WriteThrough(dir.File("save.dat"), kNewBytes));
    EXPECT_FALSE(fs::exists(real / stale));
    EXPECT_TRUE(fs::exists(real / held)) << "a writer holds it";
    EXPECT_TRUE(fs::exists(real / other));
    EXPECT_EQ(Slurp(real / "save.dat"), kNewBytes);
    EXPECT_TRUE(WriteThrough((real / longName).string(), kNewBytes));
    EXPECT_FALSE(fs::exists(real / longStale));

    ::close(holder);
    EXPECT_TRUE(WriteThrough(dir.File("save.dat"), kNewBytes));
    EXPECT_FALSE(fs::exists(real / held)) << "its writer has let it go";
    EXPECT_TRUE(fs::exists(real / other));
}

// A name near the longest the file system takes is written as any other: its temporary
// is cut to fit, and the check before a run passes it as the write does.
TEST(FileWrite, ANameNearTheLongestIsWritten) {
    TempDir dir;
    for (const size_t nName : {250u, 255u}) {
        SCOPED_TRACE(nName);
        const std::string path = dir.File(std::string(nName - 4, 'a') + ".bmp");
        EXPECT_FALSE(FileWriteRefusal(path));
        EXPECT_TRUE(WriteThrough(path, kNewBytes)) << std::strerror(errno);
        EXPECT_EQ(Slurp(path), kNewBytes);
    }
    EXPECT_EQ(FileWriteRefusal(dir.File(std::string(256, 'a'))), std::errc::filename_too_long);
    EXPECT_EQ(Temporaries(dir.Path()), 0);
}

// The temporary has the bits it keeps before its first byte: a private file's bytes are
// never open to others, not even while they are written.
TEST(FileWrite, TheTemporaryHasItsKeptBitsBeforeItsFirstByte) {
    TempDir dir;
    const fs::path path = dir.Path() / "save.dat";
    Put(path, "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    cFileWrite write;
    ASSERT_NE(write.Begin(path.string()), nullptr);
    int nTemporaries = 0;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        if (!IsTemporaryFileName(e.path().filename().string(), nullptr)) continue;
        ++nTemporaries;
        EXPECT_EQ(fs::status(e.path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(fs::file_size(e.path()), 0u);
    }
    EXPECT_EQ(nTemporaries, 1);
    write.Abandon();
    EXPECT_EQ(Temporaries(dir.Path()), 0);
}

// A name that leads through a descriptor of this process (as /dev/stdout does) is
// written through what the descriptor holds: a pipe, a socket, or a file a shell opened
// with ">>", at its end; a descriptor not open for writing is refused before anything.
TEST(FileWrite, ADescriptorsNameIsWrittenThroughWhatItHolds) {
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    Put(dir.Path() / "appended.txt", "first ");
    const int appended = ::open(dir.File("appended.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int readOnly = ::open(dir.File("appended.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(appended, 0);
    ASSERT_GE(readOnly, 0);
    Link("/dev/fd/" + std::to_string(pipeFds[1]), dir.Path() / "to_pipe");
    const auto readAll = [](int fd) {
        std::string bytes(64, '\0');
        const ssize_t n = ::read(fd, bytes.data(), bytes.size());
        bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return bytes;
    };
    for (const std::string& name : {"/proc/self/fd/" + std::to_string(pipeFds[1]), dir.File("to_pipe")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FileWriteRefusal(name));
        EXPECT_TRUE(WriteThrough(name, kNewBytes)) << std::strerror(errno);
        EXPECT_EQ(readAll(pipeFds[0]), kNewBytes);
    }
    EXPECT_TRUE(WriteThrough("/dev/fd/" + std::to_string(sockets[0]), kNewBytes)) << std::strerror(errno);
    EXPECT_EQ(readAll(sockets[1]), kNewBytes);
    EXPECT_TRUE(WriteThrough("/dev/fd/" + std::to_string(appended), kNewBytes)) << std::strerror(errno);
    EXPECT_EQ(Slurp(dir.Path() / "appended.txt"), "first " + kNewBytes);
    EXPECT_EQ(FileWriteRefusal("/dev/fd/" + std::to_string(readOnly)), std::errc::bad_file_descriptor);
    EXPECT_FALSE(WriteThrough("/dev/fd/" + std::to_string(readOnly), kNewBytes));
    for (const int fd : {pipeFds[0], pipeFds[1], sockets[0], sockets[1], appended, readOnly}) ::close(fd);
    EXPECT_EQ(Temporaries(dir.Path()), 0);
    EXPECT_EQ(Slurp(dir.Path() / "appended.txt"), "first " + kNewBytes);
}

// More bytes than the stream holds at once into a full device: the write fails, told,
// and the stream stays whole (a count the stream misread once walked past its buffer).
TEST(FileWrite, ABigWriteIntoAFullDeviceFailsCleanly) {
    TempDir dir;
    const std::string path = dir.File("full");
    if (const std::string why = MakeCharDevice(path, kFullDevice); !why.empty()) GTEST_SKIP() << why;
    const std::string bytes(1 << 20, 'x');
    errno = 0;
    EXPECT_FALSE(WriteWholeFile(path, bytes.data(), bytes.size()));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(IsCharDevice(path, kFullDevice));
    EXPECT_TRUE(CloseFileWriteGate(0)) << "a failed write is not left counted";
    OpenFileWriteGateForTests();
}

// In a sticky folder (a shared /tmp) another user's file cannot be renamed over: the
// check before a run says so, as the write would fail at its end.
TEST(FileWrite, AnotherUsersFileInAStickyFolderIsRefusedBeforehand) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
    TempDir dir;
    const fs::path shared = dir.Path() / "shared";
    fs::create_directories(shared);
    fs::permissions(shared, static_cast<fs::perms>(01777));
    Put(shared / "frame.bmp", "root's");
    fs::permissions(shared / "frame.bmp", static_cast<fs::perms>(0666));
    const pid_t child = child_process::StartChild();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const std::error_code ec = FileWriteRefusal((shared / "frame.bmp").string());
        const bool bWritten = WriteThrough((shared / "frame.bmp").string(), kNewBytes);
        ::_exit(ec == std::errc::operation_not_permitted && !bWritten ? 0 : 1);
    }
    const int status = wait_limit::WaitForEnd(child, "the other user's check");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Slurp(shared / "frame.bmp"), "root's");
    EXPECT_EQ(Temporaries(dir.Path()), 0);
}

}  // namespace file_write_test
