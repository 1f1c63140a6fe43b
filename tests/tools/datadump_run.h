// tests/tools/datadump_run.h
// Runs the built datadump tool with arguments and keeps its exit status and output.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_limit.h"

struct ToolRun {
    int nStatus;
    std::string sOut;
    std::string sErr;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The tool is built beside the test executables: <build>/tools/datadump/datadump.
inline ToolRun RunDatadump(const TempDir& dir, const std::string& args) {
    auto tool = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
                "datadump" / "datadump";
    std::string command =
        "'" + tool.string() + "' " + args + " >'" + dir.File("out.txt") + "' 2>'" + dir.File("err.txt") + "'";
    int nRaw = wait_limit::RunCommand(command);
    return {WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1, Slurp(dir.File("out.txt")), Slurp(dir.File("err.txt"))};
}
