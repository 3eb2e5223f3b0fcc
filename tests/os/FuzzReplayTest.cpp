// Replays the settings-file fuzzer's seeds and every input that once made
// it fail (fuzz/regressions/settings_file/), so a found fault stays fixed.
#include "SettingsFileInput.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace tyx::os {
namespace {

void replayFolder(const std::string& folder, size_t& replayed)
{
    test::TempFolder temp;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = test::readFile(entry.path().string());
        const std::string problem =
            fuzz::exerciseSettingsFile(temp.path(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(problem, "") << entry.path();
        ++replayed;
    }
}

TEST(SettingsFileFuzzReplay, SeedsAndRegressionsReadAndRewriteCleanly)
{
    size_t seeds = 0, regressions = 0;
    replayFolder(TYX_SOURCE_DIR "/fuzz/corpus/settings_file", seeds);
    replayFolder(TYX_SOURCE_DIR "/fuzz/regressions/settings_file", regressions);
    EXPECT_GT(seeds, 0u) << "the seed folder was not found";
}

} // namespace
} // namespace tyx::os
