// platform/shell_file_operation.cpp
// Folder trees copied, moved or deleted through std::filesystem on the mapped paths.
// Symbolic links are copied as links, so a link that points back up the tree cannot
// make a copy run for ever, and only where they stay inside the current folder, the
// game's, so a game cannot lead the program's later writes out of its folder through a
// copied link; a copy is the copying user's own (platform/owned_copy.h),
// as a read-only install's default\ with folders of mode 555 would otherwise give a
// data\ that takes none of its files.
#include "platform/shell_file_operation.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_system.h"
#include "platform/owned_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr int kErrorUnknown = 0x402;  // what the shell answers for an unnamed failure
constexpr int kErrorBadParameters = 0x57;

std::vector<std::string> SplitPathList(const char* list) {
    std::vector<std::string> paths;
    if (!list) return paths;
    for (const char* p = list; *p; p += paths.back().size() + 1) paths.emplace_back(p);
    return paths;
}

int ErrorOf(const std::error_code& ec) {
    return ec.value() != 0 ? ec.value() : kErrorUnknown;
}

int CopyOne(const fs::path& from, const fs::path& to, std::vector<std::string>* pLeftOutLinks) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return kErrorUnknown;
    const fs::path game = fs::current_path(ec);
    if (ec) return ErrorOf(ec);
    cCopyReport report;
    CopyOwnedTree(from, to, game, report, ec);
    if (pLeftOutLinks)
        pLeftOutLinks->insert(pLeftOutLinks->end(), report.leftOutLinks.begin(), report.leftOutLinks.end());
    return ec ? ErrorOf(ec) : 0;
}

int DeleteOne(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return kErrorUnknown;
    fs::remove_all(path, ec);
    return ec ? ErrorOf(ec) : 0;
}

int RenameOne(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return kErrorUnknown;
    fs::rename(from, to, ec);
    return ec ? ErrorOf(ec) : 0;
}

int Run(const SHFILEOPSTRUCTA& op) {
    std::vector<std::string> sources = SplitPathList(op.pFrom);
    if (sources.empty()) return kErrorBadParameters;
    if (op.wFunc == FO_DELETE) {
        for (const std::string& s : sources) {
            if (int r = DeleteOne(MapPath(s))) return r;
        }
        return 0;
    }
    if (op.wFunc != FO_COPY && op.wFunc != FO_MOVE && op.wFunc != FO_RENAME) return kErrorBadParameters;
    std::vector<std::string> targets = SplitPathList(op.pTo);
    bool bPaired = (op.fFlags & FOF_MULTIDESTFILES) != 0 || op.wFunc == FO_RENAME;
    if (targets.empty() || (bPaired && targets.size() != sources.size()) ||
        (!bPaired && targets.size() != 1)) {
        return kErrorBadParameters;
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        fs::path from = MapPath(sources[i]);
        fs::path to = MapPath(targets[bPaired ? i : 0]);
        if (!bPaired) to /= from.filename();
        int r = op.wFunc == FO_COPY ? CopyOne(from, to, op.pLeftOutLinks) : RenameOne(from, to);
        if (r != 0) return r;
    }
    return 0;
}

}  // namespace

int SHFileOperationA(SHFILEOPSTRUCTA* lpFileOp) {
    if (!lpFileOp) return kErrorBadParameters;
    lpFileOp->fAnyOperationsAborted = FALSE;
    int r = Run(*lpFileOp);
    FlushDirectoryCache();  // the tree changed behind the cached listings
    return r;
}
