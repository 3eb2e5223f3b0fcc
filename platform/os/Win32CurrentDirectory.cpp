/*
 * Changes and reports the process-wide current directory, returning false on failure.
 */
#include "Win32CurrentDirectory.h"

#include <direct.h>

#include <cstring>
#include <string>

namespace tyx::os {

bool Win32CurrentDirectory::change(const char* directory)
{
    return directory && directory[0] != '\0' && ::_chdir(directory) == 0;
}

bool Win32CurrentDirectory::get(char* out, size_t size)
{
    if (!out || size == 0) return false;
    out[0] = '\0';
    char buffer[32768]; // the longest path Windows knows
    if (!::_getcwd(buffer, sizeof buffer)) return false;
    std::string directory = buffer;
    if (directory.empty() || directory.back() != '\\') directory += '\\';
    // The added 1 counts the terminator: "C:\" needs a size of 4. With less, out stays the empty
    // string set above.
    if (directory.size() + 1 > size) return false;
    std::memcpy(out, directory.c_str(), directory.size() + 1);
    return true;
}

} // namespace tyx::os
