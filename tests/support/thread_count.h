// tests/support/thread_count.h
// The number of threads the test process has now, from /proc.
#pragma once

#include <dirent.h>

inline int ThreadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}
