// The one way a helper program is started on POSIX systems: posix_spawn with
// an argument vector (argv[0] the program's name, no shell), standard input
// from /dev/null, standard output into a pipe, default signal handling and
// no signals blocked whatever the host has set up for itself.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tyx::os {

class SpawnedChild {
public:
    pid_t pid = -1;
    int output = -1; // the read end of the child's standard output; the caller closes it

    // ownGroup: the child leads a process group of its own, so that ending
    // the group ends its helpers too. False when it could not be started.
    bool start(const std::string& program, const std::vector<std::string>& arguments, bool ownGroup);
};

} // namespace tyx::os
