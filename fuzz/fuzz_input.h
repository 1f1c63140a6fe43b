// fuzz/fuzz_input.h
// The file each fuzz input is written to, for the targets that read it as the player
// reads a file: one per process, under TMPDIR, removed as the process ends.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string& InputPath() {
    static const std::string s_Path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/fuzz-input-XXXXXX";
        int fd = ::mkstemp(pattern.data());
        if (fd < 0) std::abort();
        ::close(fd);
        return pattern;
    }();
    // Registered once the path is made: exit runs its functions and the statics'
    // destructors in the reverse order of their registration, so a remover registered
    // inside the path's initialiser would run after the path was destroyed.
    static const bool s_bRemovedAtExit = std::atexit([] { std::remove(s_Path.c_str()); }) == 0;
    (void)s_bRemovedAtExit;
    return s_Path;
}

// The input's bytes as the file's whole content; false when it could not be written.
inline bool WriteInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(InputPath().c_str(), "wb");
    if (!f) return false;
    bool bOk = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && bOk;
}
