/*
 * Looks at the file system after a failed read or write and turns what it finds into a short
 * reason, testing the most specific causes first.
 */
#include "FileProblem.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::string FileProblem::whyUnreadable(const std::string& path)
{
    std::error_code error;
    // The error_code overload reports failure through the status instead of throwing.
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return "no such file";
    if (fs::is_directory(status)) return "it is a folder";
    std::ifstream file(path, std::ios::binary);
    if (!file) return "it cannot be opened for reading";
    return "";
}

std::string FileProblem::whyUnwritable(const std::string& path)
{
    std::error_code error;
    if (fs::is_directory(path, error)) return "it is a folder";
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has an empty parent, meaning the current folder, so there is no folder to
    // report.
    if (!parent.empty() && !fs::is_directory(parent, error))
        return "its folder '" + parent.string() + "' does not exist";
    return "it cannot be created there";
}
