/*
 * Moves the process between folders and reports the current one in a form that a file name can be
 * appended to.
 */
#include "PosixCurrentDirectory.h"

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

namespace tyx::os {

bool PosixCurrentDirectory::change(const char* directory)
{
    return directory && directory[0] != '\0' && ::chdir(directory) == 0;
}

bool PosixCurrentDirectory::get(char* out, size_t size)
{
    if (!out || size == 0) return false;
    out[0] = '\0';
    char buffer[PATH_MAX + 1];
    if (!::getcwd(buffer, sizeof buffer)) return false;
    std::string directory = buffer;
    if (directory.empty() || directory.back() != '/') directory += '/';
    // One byte more for the terminating zero: "/tmp/" needs a size of 6.
    if (directory.size() + 1 > size) return false;
    std::memcpy(out, directory.c_str(), directory.size() + 1);
    return true;
}

} // namespace tyx::os
