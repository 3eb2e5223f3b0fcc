// A current directory for tests that must not move the process's own:
// changes are recorded and can be made to fail. Tests that open files by
// bare name need the real PosixCurrentDirectory in a temporary folder.
#pragma once

#include "CurrentDirectory.h"

#include <cstring>
#include <string>
#include <vector>

namespace tyx::os {

class FakeCurrentDirectory : public CurrentDirectory {
public:
    std::string current = "/fake/cwd/"; // always ends with "/"
    bool failChange = false;
    bool failGet = false;
    std::vector<std::string> changes; // every request, successful or not

    bool change(const char* directory) override
    {
        changes.emplace_back(directory ? directory : "");
        if (failChange || !directory || directory[0] == '\0') return false;
        current = directory;
        if (current.back() != '/') current += '/';
        return true;
    }
    bool get(char* out, size_t size) override
    {
        if (!out || size == 0) return false;
        out[0] = '\0';
        if (failGet || current.size() + 1 > size) return false;
        std::memcpy(out, current.c_str(), current.size() + 1);
        return true;
    }
};

} // namespace tyx::os
