// The main of every suite that creates plug-in instances: the settings file
// goes to a fresh folder of its own for the run, so tests never read or
// write the user's real settings (processes they start inherit it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    char folder[] = "/tmp/tyx-test-config-XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    setenv("XDG_CONFIG_HOME", folder, 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
