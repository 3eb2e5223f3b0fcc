// What this process holds, from /proc: sockets (each X connection is one),
// threads and resident memory, for tests that open and close windows again
// and again and must leave nothing behind.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace tyx::test {

// Entries of `directory`; with linkPrefix only the links whose target starts with it.
inline int countEntries(const char* directory, const char* linkPrefix)
{
    int count = 0;
    DIR* dir = opendir(directory);
    if (!dir) return -1;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        if (!linkPrefix) {
            ++count;
            continue;
        }
        char path[512];
        char target[128];
        std::snprintf(path, sizeof path, "%s/%s", directory, entry->d_name);
        const ssize_t n = readlink(path, target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            if (std::strncmp(target, linkPrefix, std::strlen(linkPrefix)) == 0) ++count;
        }
    }
    closedir(dir);
    return count;
}

inline int socketCount() { return countEntries("/proc/self/fd", "socket:"); }
inline int threadCount() { return countEntries("/proc/self/task", nullptr); }

inline long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace tyx::test
