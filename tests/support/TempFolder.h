// A fresh folder under the system's temporary directory, removed with all
// it holds at the end (a test that took the owner's rights away gets them
// back first, so nothing is left behind).
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace tyx::test {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "tyx-test")
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device seed;
        for (int attempt = 0; attempt < 100 && root.empty(); ++attempt) {
            const std::filesystem::path candidate = base / (prefix + "-" + std::to_string(seed()));
            if (std::filesystem::create_directory(candidate)) root = candidate.string();
        }
        if (root.empty()) throw std::runtime_error("no temporary folder under " + base.string());
        // Only the owner's, as mkdtemp makes it.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(root, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return root; }
    std::string operator/(const std::string& name) const { return root + "/" + name; }

private:
    std::string root;
};

} // namespace tyx::test
