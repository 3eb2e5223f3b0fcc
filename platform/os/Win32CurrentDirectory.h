// The process's current directory through the C runtime's _chdir and _getcwd.
#pragma once

#include "CurrentDirectory.h"

namespace tyx::os {

class Win32CurrentDirectory : public CurrentDirectory {
public:
    bool change(const char* directory) override;
    // Ends with a backslash ("C:\" for a drive's root).
    bool get(char* out, size_t size) override;
};

} // namespace tyx::os
