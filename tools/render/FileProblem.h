// Why a file cannot be read or written, in our own words and the same on
// every platform (the audio libraries' own texts differ and say little).
#pragma once

#include <string>

class FileProblem {
public:
    // "no such file", "it is a folder", "it cannot be opened for reading";
    // empty when the file opens (then its contents are the problem).
    static std::string whyUnreadable(const std::string& path);
    // "its folder ... does not exist", "it is a folder", "it cannot be created here".
    static std::string whyUnwritable(const std::string& path);
};
