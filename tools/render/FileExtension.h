// The extension of a file name, in lower case ("" when it has none), by
// which the audio files pick their format.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

inline std::string lowerExtension(const std::string& path)
{
#ifdef _WIN32
    const size_t slash = path.find_last_of("/\\");
#else
    const size_t slash = path.find_last_of('/'); // a backslash is part of a Unix file name
#endif
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return (char)std::tolower(c); });
    return extension;
}
