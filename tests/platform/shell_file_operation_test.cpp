// tests/platform/shell_file_operation_test.cpp
#include "platform/shell_file_operation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

// This file's names stay its own when it shares a compile unit with the other test
// files of its folder.
namespace shell_file_operation_test {

namespace fs = std::filesystem;

namespace {

// Runs copy, delete and rename through SHFileOperationA on real folder trees, then checks the
// return code and what is left on disk. Each test builds its tree with WriteText, wraps the paths
// with List and passes them to RunOperation. The operations get bare names such as "src" while the
// checks use dir.Path(), so the tests hold only while relative names resolve inside the temporary
// folder.
void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string ReadText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A double-NUL list of one path.
std::string List(const std::string& path) {
    // One NUL is added here and the c_str() terminator supplies the second, which ends the list.
    return path + std::string(1, '\0');
}

// With the default flags the source is copied to the given name itself, so "src" becomes "dst".
// The strings behind from and to must live until the call returns, because the structure holds
// bare pointers into them.
int RunOperation(UINT func, const std::string& from, const std::string* to, WORD flags = 0x15) {
    SHFILEOPSTRUCTA op;
    op.wFunc = func;
    op.pFrom = from.c_str();
    op.pTo = to ? to->c_str() : nullptr;
    op.fFlags = flags;
    return SHFileOperationA(&op);
}

}  // namespace

TEST(ShellFileOperation, CopiesAWholeTreeToItsDestination) {
    TempDir dir(true);
    WriteText(dir.Path() / "src" / "a.dat", "a");
    WriteText(dir.Path() / "src" / "sub" / "deeper" / "b.dat", "bb");
    fs::create_directories(dir.Path() / "src" / "empty");
    std::string to = List("dst");
    ASSERT_EQ(RunOperation(FO_COPY, List("src"), &to), 0);
    EXPECT_EQ(ReadText(dir.Path() / "dst" / "a.dat"), "a");
    EXPECT_EQ(ReadText(dir.Path() / "dst" / "sub" / "deeper" / "b.dat"), "bb");
    // An empty folder has no file to bring it along, so this proves that folders are copied for
    // their own sake.
    EXPECT_TRUE(fs::is_directory(dir.Path() / "dst" / "empty"));
}

// A tree without write bits (a read-only install's default\, folders 555 and files 444)
// is copied as the copying user's own: the folders take their entries, even for a user
// whom the modes stop, and the copy can be written and deleted again.
TEST(ShellFileOperation, ACopyIsTheCopyingUsersOwnWhateverTheSourcesModes) {
    TempDir dir(true);
    WriteText(dir.Path() / "src" / "sub" / "a.dat", "a");
    fs::permissions(dir.Path() / "src" / "sub" / "a.dat", static_cast<fs::perms>(0444));
    for (const char* path : {"src/sub", "src"})
        fs::permissions(dir.Path() / path, static_cast<fs::perms>(0555));
    std::string to = List("dst");
    ASSERT_EQ(RunOperation(FO_COPY, List("src"), &to), 0);
    EXPECT_EQ(ReadText(dir.Path() / "dst" / "sub" / "a.dat"), "a");
    // The source modes 0555 and 0444 must not carry over. What the copy gains is the owner's write
    // bit, 0200, which turns them into 0755 and 0644.
    EXPECT_EQ(fs::status(dir.Path() / "dst").permissions(), static_cast<fs::perms>(0755));
    EXPECT_EQ(fs::status(dir.Path() / "dst" / "sub").permissions(), static_cast<fs::perms>(0755));
    EXPECT_EQ(fs::status(dir.Path() / "dst" / "sub" / "a.dat").permissions(), static_cast<fs::perms>(0644));
    EXPECT_EQ(RunOperation(FO_DELETE, List("dst"), nullptr), 0);
    // Removing an entry needs write permission on its folder, so the source folders get theirs
    // back before the test ends.
    for (const char* path : {"src", "src/sub"}) fs::permissions(dir.Path() / path, fs::perms::owner_all);
}

TEST(ShellFileOperation, CopyWithoutPairingGoesIntoTheFolder) {
    TempDir dir(true);
    WriteText(dir.Path() / "src" / "a.dat", "a");
    fs::create_directories(dir.Path() / "into");
    std::string to = List("into");
    // These flags replace the default, so the existing folder is taken as a container and the tree
    // lands in into/src.
    ASSERT_EQ(RunOperation(FO_COPY, List("src"), &to, FOF_SILENT | FOF_NOCONFIRMATION), 0);
    EXPECT_EQ(ReadText(dir.Path() / "into" / "src" / "a.dat"), "a");
}

TEST(ShellFileOperation, FailuresAreReported) {
    TempDir dir(true);
    std::string to = List("dst");
    EXPECT_NE(RunOperation(FO_COPY, List("missing"), &to), 0);
    // A missing source must fail before the destination is made.
    EXPECT_FALSE(fs::exists(dir.Path() / "dst"));
    EXPECT_NE(RunOperation(FO_DELETE, List("missing"), nullptr), 0);
    EXPECT_NE(RunOperation(FO_COPY, std::string(), &to), 0);  // an empty list
    EXPECT_NE(SHFileOperationA(nullptr), 0);

    WriteText(dir.Path() / "src" / "a.dat", "a");
    WriteText(dir.Path() / "file", "x");
    std::string onFile = List("file");
    EXPECT_NE(RunOperation(FO_COPY, List("src"), &onFile), 0);  // a folder cannot replace a file
    EXPECT_EQ(ReadText(dir.Path() / "file"), "x");
}

TEST(ShellFileOperation, DeleteRemovesTheTree) {
    TempDir dir(true);
    WriteText(dir.Path() / "tree" / "sub" / "a.dat", "a");
    ASSERT_EQ(RunOperation(FO_DELETE, List("tree"), nullptr), 0);
    EXPECT_FALSE(fs::exists(dir.Path() / "tree"));
}

TEST(ShellFileOperation, RenameNeverReplacesAnExistingTarget) {
    TempDir dir(true);
    WriteText(dir.Path() / "old" / "a.dat", "a");
    WriteText(dir.Path() / "taken" / "b.dat", "b");
    std::string taken = List("taken");
    // The refused rename must leave "old" whole, since the second rename below still moves it.
    EXPECT_NE(RunOperation(FO_RENAME, List("old"), &taken), 0);
    EXPECT_EQ(ReadText(dir.Path() / "taken" / "b.dat"), "b");
    std::string fresh = List("new");
    ASSERT_EQ(RunOperation(FO_RENAME, List("old"), &fresh), 0);
    EXPECT_EQ(ReadText(dir.Path() / "new" / "a.dat"), "a");
    EXPECT_FALSE(fs::exists(dir.Path() / "old"));
}

}  // namespace shell_file_operation_test
