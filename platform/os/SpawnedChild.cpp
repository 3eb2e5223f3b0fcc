/*
 * Builds the argument list and a pipe, spawns the program with the pipe's write end as its
 * standard output, and leaves the process id and the read end in pid and output. Nothing here
 * waits for the child, so reading and reaping fall to the caller.
 */
#include "SpawnedChild.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace tyx::os {

bool SpawnedChild::start(const std::string& program, const std::vector<std::string>& arguments, bool ownGroup)
{
    std::vector<std::string> words;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name stays whole;
    // "/usr/bin/tool" gives "tool".
    words.push_back(program.substr(program.rfind('/') + 1));
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Filled only once words is complete: a growing vector would move its strings and leave these
    // pointers dangling.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The duplicate lacks close-on-exec, so it alone survives into the program.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (ownGroup) {
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]); // the child holds its own copy; end of file comes when it exits
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        pid = -1;
        return false;
    }
    output = pipeEnds[0];
    return true;
}

} // namespace tyx::os
