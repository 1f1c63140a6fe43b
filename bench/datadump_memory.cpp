// bench/datadump_memory.cpp
// The peak memory of datadump printing a large generated stage (about 25 MB), beside
// that of only reading the same stage into memory: what the printing adds above the
// loaded records, as a multiple of the file's size.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/generated_stage.h"
#include "content/record_file.h"

namespace {

// Runs fn in a child process and gives the child's peak resident memory in KB.
template <class Fn>
long ChildPeakKb(Fn fn) {
    pid_t pid = fork();
    if (pid == 0) _exit(fn());
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

}  // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path();
    const std::string path = (folder / "bench_datadump_memory.stg4_000").string();
    if (!WriteGeneratedStage(path, cStageSize{1000, 200, 12000, 2000})) {
        std::fprintf(stderr, "the stage could not be written to %s\n", path.c_str());
        return 1;
    }
    const double dFileKb = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
    const long nLoadKb = ChildPeakKb([&] {
        FILE* f = RecordFileOpenReadNative(path);
        const bool bOk = f && g_Stage.Read(f);
        RecordFileClose(f);
        return bOk ? 0 : 1;
    });
    const auto tool = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
                      "datadump" / "datadump";
    const long nDumpKb = ChildPeakKb([&] {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(tool.c_str(), "datadump", "--stage", path.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    std::filesystem::remove(path);
    if (nLoadKb < 0 || nDumpKb < 0) {
        std::fprintf(stderr, "the stage could not be read or printed\n");
        return 1;
    }
    std::printf("stage file: %.0f KB\n", dFileKb);
    std::printf("peak memory reading it: %ld KB\n", nLoadKb);
    std::printf("peak memory of datadump --stage: %ld KB\n", nDumpKb);
    std::printf("datadump above the loaded records / file size: %.2f\n",
                static_cast<double>(nDumpKb - nLoadKb) / dFileKb);
    return 0;
}
