// tyx70-render --screenshot as a user runs it: the built tool loading the
// built plug-in, the settings applied before the panel is drawn.
#include "AEffGUIEditor.h"
#include "CBitmap.h"
#include "FileContents.h"
#include "FileSettingsStore.h"
#include "SettingsKeys.h"
#include "ShellCommands.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tyx::test::run;

// Runs the built tool through the shell, one process for each picture, and decodes the file it
// wrote so that a test can compare pixels between runs. screenshot() leaves its results in
// `picture` and in stderr.txt, and each call replaces both.
class RenderToolScreenshotTest : public ::testing::Test {
protected:
    // The tool's exit status; the picture it wrote is loaded into `picture`.
    int screenshot(const std::string& options, const std::string& name)
    {
        const fs::path file = folder / name;
        // The shell splits this line at spaces, so `options` can hold several arguments. The
        // single `>` truncates stderr.txt, so said() gives the words of the latest run alone.
        const int status = run(std::string(TYX_RENDER_EXE) + " --plugin " + TYX_PLUGIN_PATH + " -q " + options +
                               " --screenshot " + file.string() + " 2>" + (folder / "stderr.txt").string());
        const std::vector<uint8_t> bytes = tyx::test::readBytes(file);
        // Nothing read gives a null picture, which bypassLedRed() would dereference, so a test
        // asserts on `picture` before it looks at the LED.
        picture = bytes.empty() ? nullptr : std::make_unique<CBitmap>(bytes.data(), bytes.size());
        return status;
    }
    std::string said() const
    {
        const std::vector<uint8_t> bytes = tyx::test::readBytes(folder / "stderr.txt");
        return std::string(bytes.begin(), bytes.end());
    }
    // The red channel at the middle of the bypass LED.
    int bypassLedRed() const { return picture->getPixels().pixel(346, 64)[0]; }

    tyx::test::TempFolder scratch{"tyx-screenshot"};
    // Initialised from `scratch`, so it has to stay declared after it.
    fs::path folder = scratch.path();
    std::unique_ptr<CBitmap> picture;
};

TEST_F(RenderToolScreenshotTest, DrawsThePanelAfterTheSettings)
{
    ASSERT_EQ(screenshot("", "start.png"), 0) << said();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 870);
    EXPECT_EQ(picture->getHeight(), 101);
    // Kept now, because the next screenshot() replaces the picture.
    const int dark = bypassLedRed();

    ASSERT_EQ(screenshot("--set Power=0", "bypassed.png"), 0) << said();
    ASSERT_NE(picture, nullptr);
    // A clear margin rather than any difference: a dark reading of 40, for example, needs more
    // than 100 here.
    EXPECT_GT(bypassLedRed(), dark + 60); // lit
    const std::string bank = std::string(TYX_SOURCE_DIR) + "/presets/factory.tyb";
    EXPECT_EQ(screenshot("--bank " + bank + " --program 3", "program.png"), 0) << said();
}

// The start panel as the tool writes it, byte for byte: the Windows build's
// tool, drawing Tyx70.dll's panel from its bitmap resources, is held to
// the same file.
TEST_F(RenderToolScreenshotTest, TheStartPanelIsTheSameFileEveryTime)
{
    ASSERT_EQ(screenshot("", "start.png"), 0) << said();
    const fs::path golden = fs::path(TYX_SOURCE_DIR) / "tests/editor_ui/golden/screenshot-start.png";
    if (const char* regenerate = std::getenv("TYX_REGENERATE_GOLDEN"); regenerate && *regenerate == '1') {
        fs::copy_file(folder / "start.png", golden, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "regenerated " << golden;
    }
    const std::vector<uint8_t> expected = tyx::test::readBytes(golden);
    ASSERT_FALSE(expected.empty()) << golden << " is missing: run with TYX_REGENERATE_GOLDEN=1";
    EXPECT_TRUE(tyx::test::readBytes(folder / "start.png") == expected) << "differs from " << golden;
}

// --scale: the panel at 150 or 200 %, over a choice the user stored; the
// start panel at each scale is the same file every time, as at 100 %
// (TYX_REGENERATE_GOLDEN=1 rewrites the two).
TEST_F(RenderToolScreenshotTest, DrawsThePanelAtTheScaleGivenOverTheStoredChoice)
{
    const fs::path config = folder / "config";
    tyx::os::FileSettingsStore settings((config / "Tyx-auralworks" / "Tyx70.settings").string());
    ASSERT_TRUE(settings.createFolder());
    auto key = settings.createForWrite(tyx::kProductKey);
    ASSERT_TRUE(key && key->writeDword(AEffGUIEditor::kScaleValue, 150));
    const std::string home = "XDG_CONFIG_HOME=" + config.string() + " ";
    struct Case {
        const char* given;
        int width, height;
        const char* golden; // or null
    };
    const Case cases[] = {
        {"", 1305, 152, "screenshot-start-150.png"}, // the stored choice
        {"--scale 2", 1740, 202, "screenshot-start-200.png"},
        {"--scale 100", 870, 101, "screenshot-start.png"},
        {"--scale 150%", 1305, 152, "screenshot-start-150.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const fs::path file = folder / "scaled.png";
        fs::remove(file);
        ASSERT_EQ(run(home + TYX_RENDER_EXE + " --plugin " + TYX_PLUGIN_PATH + " -q " + c.given + " --screenshot " +
                      file.string()),
                  0);
        const std::vector<uint8_t> bytes = tyx::test::readBytes(file);
        ASSERT_FALSE(bytes.empty());
        CBitmap shot(bytes.data(), bytes.size());
        EXPECT_EQ(shot.getWidth(), c.width);
        EXPECT_EQ(shot.getHeight(), c.height);
        const fs::path golden = fs::path(TYX_SOURCE_DIR) / "tests/editor_ui/golden" / c.golden;
        if (const char* regenerate = std::getenv("TYX_REGENERATE_GOLDEN");
            regenerate && *regenerate == '1' && *c.given != 0 && c.width != 870) {
            fs::copy_file(file, golden, fs::copy_options::overwrite_existing);
            continue;
        }
        EXPECT_TRUE(bytes == tyx::test::readBytes(golden)) << "differs from " << golden;
    }
}

TEST_F(RenderToolScreenshotTest, RefusesWhatCannotBeDrawnAndSaysWhy)
{
    // Status 2 answers arguments that do not go together, and status 1 below a picture that could
    // not be written.
    EXPECT_EQ(run(std::string(TYX_RENDER_EXE) + " --screenshot x.png in.wav out.wav 2>/dev/null"), 2);
    EXPECT_EQ(run(std::string(TYX_RENDER_EXE) + " --screenshot x.png --list 2>/dev/null"), 2);
    // Only the picture goes into the folder that does not exist; stderr.txt still lands beside it,
    // so said() works.
    EXPECT_EQ(screenshot("", "missing-folder/shot.png"), 1);
    EXPECT_NE(said().find("cannot write screenshot"), std::string::npos) << said();
}

} // namespace
