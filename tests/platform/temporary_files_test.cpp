// tests/platform/temporary_files_test.cpp
#include "platform/temporary_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace temporary_files_test {

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "x";
}

// A process id that no process can have: one above the system's highest.
int EndedPid() {
    std::ifstream in("/proc/sys/kernel/pid_max");
    int nMax = 4194304;
    in >> nMax;
    return nMax + 1;
}

}  // namespace

TEST(TemporaryFiles, TheNamesGivenAreRecognisedWithThisProcess) {
    const std::string a = TemporaryNameFor("Story01.dat", 255);
    const std::string b = TemporaryNameFor("Story01.dat", 255);
    EXPECT_NE(a, b) << "two writes never share a temporary";
    for (const std::string& name : {a, b}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.rfind("Story01.dat.tmp", 0), 0u);
        int pid = 0;
        EXPECT_TRUE(IsTemporaryFileName(name, &pid));
        EXPECT_EQ(pid, ::getpid());
    }
}

// A name near the longest a folder takes gets a temporary that fits: the name cut at a
// character's start, never past the longest.
TEST(TemporaryFiles, ALongNameIsCutSoThatItsTemporaryFits) {
    const std::string kana = "\xE3\x81\x82";  // one character of three bytes
    std::string kanaName;
    while (kanaName.size() + kana.size() <= 250) kanaName += kana;
    for (const std::string& name : {std::string(250, 'a'), std::string(255, 'b'), kanaName}) {
        SCOPED_TRACE(name.size());
        const std::string temp = TemporaryNameFor(name, 255);
        EXPECT_LE(temp.size(), 255u);
        EXPECT_TRUE(IsTemporaryFileName(temp, nullptr));
        const std::string before = temp.substr(0, temp.rfind(".tmp"));
        EXPECT_EQ(name.rfind(before, 0), 0u) << "the temporary carries the name's start";
        EXPECT_GE(temp.size(), 253u) << "cut no more than a character asks";
        EXPECT_EQ(before.size() % (name == kanaName ? 3 : 1), 0u) << "never inside a character";
    }
}

TEST(TemporaryFiles, OnlyTheExactFormIsATemporary) {
    const struct {
        const char* name;
        bool bTemporary;
    } kCases[] = {
        {"Story01.dat.tmp123_0", true},
        {"Window.dat.tmp9_42", true},
        {"a.tmp.tmp7_4294967295", true},
        {"Story01.dat", false},
        {"Story01.dat.tmp123", false},
        {"Story01.dat.tmp123_", false},
        {"x.tmp_1", false},
        {".tmp12_3", false},
        {"x.tmp0123_1", false},
        {"x.tmp0_1", false},
        {"x.tmp12_01", false},
        {"x.tmp12_3a", false},
        {"x.tmp12_3.bak", false},
        {"x.TMP12_3", false},
        {"x.tmp99999999999_1", false},
        {"x.tmp7_4294967296", false},
        {"x.tmp-5_1", false},
        {"notes.tmp", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsTemporaryFileName(c.name, nullptr), c.bTemporary);
    }
}

// A temporary goes when no writer holds it, whatever its process id says (a writer in
// another PID namespace, or on another host sharing the folder, has an id this machine
// does not know); one a writer holds, other files, folders and whatever lies in
// subfolders stay.
TEST(TemporaryFiles, OnlyTemporariesNoWriterHoldsAreRemoved) {
    TempDir dir(true);
    const std::string ended = std::to_string(EndedPid());
    const std::string own = std::to_string(::getpid());
    const fs::path folder = dir.Path() / "user_data";
    const struct {
        std::string name;
        bool bStays;
    } kFiles[] = {
        {"Story01.dat", true},
        {"Story01.dat.tmp" + ended + "_0", false},
        {"Window.dat.tmp" + own + "_3", false},
        {"Option.dat.tmp1_0", false},  // process 1 runs, but holds no lock on it
        {"Option.dat.tmp" + ended, true},
        {"notes.tmp", true},
        {"sub/Story02.dat.tmp" + ended + "_0", true},
    };
    for (const auto& f : kFiles) Touch(folder / f.name);
    fs::create_directories(folder / ("dir.tmp" + ended + "_0"));
    // A live writer elsewhere, named with an id no process here has.
    const fs::path held = folder / ("Boot.dat.tmp" + ended + "_7");
    Touch(held);
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(RemoveStaleTemporaries("user_data"), 3);
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(fs::exists(folder / f.name), f.bStays);
    }
    EXPECT_TRUE(fs::exists(held)) << "its writer holds it";
    EXPECT_TRUE(fs::is_directory(folder / ("dir.tmp" + ended + "_0")));
    ::close(holder);
    EXPECT_EQ(RemoveStaleTemporaries("user_data"), 1) << "its writer has let it go";
    EXPECT_EQ(RemoveStaleTemporaries("missing"), 0);
}

// A temporary is its owner's alone from its making, and held: a sweep, of this process
// or another, leaves it while its writer has it.
TEST(TemporaryFiles, ANewTemporaryIsTheOwnersAloneAndHeld) {
    TempDir dir(true);
    fs::create_directories("user_data");
    const int folder = ::open("user_data", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::string name;
    const int fd = CreateTemporary(folder, "Story01.dat", &name);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "nobody but its owner can open it";
    const int other = ::open(("user_data/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "its writer holds its lock";
    ::close(other);
    EXPECT_EQ(RemoveStaleTemporaries("user_data"), 0);
    RemoveStaleTemporariesOf(folder, "Story01.dat");
    EXPECT_TRUE(fs::exists("user_data/" + name));
    ReleaseTemporary(fd);
    RemoveStaleTemporariesOf(folder, "Story01.dat");
    EXPECT_FALSE(fs::exists("user_data/" + name)) << "no writer holds it now";
    ::close(folder);
}

}  // namespace temporary_files_test
