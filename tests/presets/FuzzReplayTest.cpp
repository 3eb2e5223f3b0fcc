// Replays the seeds of the file-loader and processEvents fuzzers and every
// input that once made them fail (fuzz/regressions/<target>/), so a found
// fault stays fixed.
#include "FakeMessageBox.h"
#include "FakeSettingsStore.h"
#include "FileContents.h"
#include "MidiEventsInput.h"
#include "Platform.h"
#include "PresetFileInput.h"
#include "StateInput.h"
#include "VersionOnlyHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;
using namespace tyx;

namespace {

using Exercise = std::function<std::string(const uint8_t*, size_t)>;

// Runs exercise on each file kept for target, where an empty string means no problem was found. A
// failing file is reported by its path and the rest still run. The count lets callers tell a clean
// pass from a run that found nothing.
size_t replay(const char* target, const Exercise& exercise)
{
    size_t replayed = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path folder = fs::path(TYX_SOURCE_DIR) / "fuzz" / kind / target;
        // A target without one of the folders is no error here; if both are absent the count stays
        // 0 and the caller's check fails.
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Names that start with a dot are skipped, since such files are not fuzz inputs.
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
            const std::string bytes = test::readFile(entry.path());
            EXPECT_EQ("", exercise(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << entry.path();
            ++replayed;
        }
    }
    return replayed;
}

} // namespace

TEST(FuzzReplay, FileLoaders)
{
    EXPECT_GT(replay("bank_file", fuzz::exerciseBankFile), 0u) << "no seeds found";
    EXPECT_GT(replay("preset_file", fuzz::exercisePresetFile), 0u);
    EXPECT_GT(replay("midi_settings_file", fuzz::exerciseMidiSettingsFile), 0u);
}

TEST(FuzzReplay, ProcessEvents)
{
    os::FakeSettingsStore store;
    os::FakeMessageBox messages;
    // The scope points at the two fakes, so they are declared first. The effect comes last and is
    // therefore destroyed while the fakes are still in place.
    os::ScopedPlatform scope{{&store, nullptr, &messages, nullptr, nullptr}};
    // One effect takes all inputs in turn, so what one file leaves behind is there for the next.
    std::unique_ptr<Tyx> effect(new Tyx(test::versionOnlyHost));
    EXPECT_GT(replay("midi_events",
                     [&](const uint8_t* data, size_t size) { return fuzz::exerciseMidiEvents(*effect, data, size); }),
              0u);
}

TEST(FuzzReplay, State)
{
    os::FakeSettingsStore store;
    os::FakeMessageBox messages;
    os::ScopedPlatform scope{{&store, nullptr, &messages, nullptr, nullptr}};
    // As with the effect above, a single core is reused for all the files.
    PluginCore core;
    EXPECT_GT(replay("state", [&](const uint8_t* data, size_t size) { return fuzz::exerciseState(core, data, size); }),
              0u);
}
