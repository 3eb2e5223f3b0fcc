// The main of every suite that creates plug-in instances: the settings file
// goes to a fresh folder of its own for the run, so tests never read or
// write the user's real settings (processes they start inherit it).
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// A death test's child runs this main again and ends without returning:
// it keeps the folder it inherited rather than leaving one of its own behind.
bool isDeathTestChild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<tyx::test::TempFolder> folder;
    if (!isDeathTestChild(argc, argv)) {
        folder.emplace("tyx-test-config");
        setenv("XDG_CONFIG_HOME", folder->path().c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
