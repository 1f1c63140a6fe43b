// tests/platform/temporary_files_test.cpp
#include "platform/temporary_files.h"

#include <gtest/gtest.h>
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
    const std::string a = TemporaryPathFor("user/Story01.dat");
    const std::string b = TemporaryPathFor("user/Story01.dat");
    EXPECT_NE(a, b) << "two writes never share a temporary";
    for (const std::string& path : {a, b}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path.rfind("user/Story01.dat.tmp", 0), 0u);
        int pid = 0;
        EXPECT_TRUE(IsTemporaryFileName(fs::path(path).filename().string(), &pid));
        EXPECT_EQ(pid, ::getpid());
    }
}

TEST(TemporaryFiles, OnlyTheExactFormIsATemporary) {
    const struct {
        const char* name;
        bool bTemporary;
    } kCases[] = {
        {"Story01.dat.tmp123_0", true},  {"Window.dat.tmp9_42", true},   {"a.tmp.tmp7_4294967295", true},
        {"Story01.dat", false},          {"Story01.dat.tmp123", false},  {"Story01.dat.tmp123_", false},
        {"x.tmp_1", false},              {".tmp12_3", false},            {"x.tmp0123_1", false},
        {"x.tmp0_1", false},             {"x.tmp12_01", false},          {"x.tmp12_3a", false},
        {"x.tmp12_3.bak", false},        {"x.TMP12_3", false},           {"x.tmp99999999999_1", false},
        {"x.tmp7_4294967296", false},    {"x.tmp-5_1", false},           {"notes.tmp", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsTemporaryFileName(c.name, nullptr), c.bTemporary);
    }
}

// Temporaries of ended runs and of this one go; a running process's, other files,
// folders and whatever lies in subfolders stay.
TEST(TemporaryFiles, StaleTemporariesAreRemovedAndNothingElse) {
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
        {"Option.dat.tmp1_0", true},  // process 1 runs
        {"Option.dat.tmp" + ended, true},
        {"notes.tmp", true},
        {"sub/Story02.dat.tmp" + ended + "_0", true},
    };
    for (const auto& f : kFiles) Touch(folder / f.name);
    fs::create_directories(folder / ("dir.tmp" + ended + "_0"));

    EXPECT_EQ(RemoveStaleTemporaries("user_data"), 2);
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(fs::exists(folder / f.name), f.bStays);
    }
    EXPECT_TRUE(fs::is_directory(folder / ("dir.tmp" + ended + "_0")));
    EXPECT_EQ(RemoveStaleTemporaries("missing"), 0);
}

}  // namespace temporary_files_test
