// The process's current directory, which the file operations follow.
#pragma once

#include <cstddef>

namespace tyx::os {

class CurrentDirectory {
public:
    virtual ~CurrentDirectory() = default;
    // False when the directory cannot be made current.
    virtual bool change(const char* directory) = 0;
    // The current directory with a trailing separator, into out (size bytes);
    // false (and out empty) when it cannot be had or does not fit.
    virtual bool get(char* out, size_t size) = 0;
};

} // namespace tyx::os
