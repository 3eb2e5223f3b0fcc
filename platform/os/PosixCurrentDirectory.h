// The process's current directory through chdir and getcwd.
#pragma once

#include "CurrentDirectory.h"

namespace tyx::os {

class PosixCurrentDirectory : public CurrentDirectory {
public:
    bool change(const char* directory) override;
    // Ends with "/" (the root is just "/").
    bool get(char* out, size_t size) override;
};

} // namespace tyx::os
