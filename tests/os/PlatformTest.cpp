// The seam (platform() and ScopedPlatform), the current directory, the
// tick counter, and the switches of the fakes that other suites rely on.
#include "FakeCurrentDirectory.h"
#include "FakeFileDialog.h"
#include "FakeMessageBox.h"
#include "FakeSettingsStore.h"
#include "FakeTicks.h"
#include "Platform.h"
#include "PosixCurrentDirectory.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace tyx::os {
namespace {

using test::TempFolder;

TEST(Platform, RealServicesByDefaultAndFakesOnlyWhileScoped)
{
    Services& services = platform();
    // A copy of the pointers. Compared through the reference above, the fakes would seem to be the
    // real services, since the scopes swap the members of that same object.
    const Services real = services;
    ASSERT_NE(real.settings, nullptr);
    ASSERT_NE(real.fileDialog, nullptr);
    ASSERT_NE(real.messageBox, nullptr);
    ASSERT_NE(real.currentDirectory, nullptr);
    ASSERT_NE(real.ticks, nullptr);

    FakeMessageBox messages;
    FakeTicks ticks;
    FakeSettingsStore settings;
    {
        // The members go by position: settings first, the message box third, the ticks fifth.
        ScopedPlatform outer({nullptr, nullptr, &messages, nullptr, &ticks});
        EXPECT_EQ(platform().messageBox, &messages);
        EXPECT_EQ(platform().ticks, &ticks);
        EXPECT_EQ(platform().settings, real.settings); // null members keep the current service
        EXPECT_EQ(platform().fileDialog, real.fileDialog);
        {
            ScopedPlatform inner({&settings, nullptr, nullptr, nullptr, nullptr});
            EXPECT_EQ(platform().settings, &settings);
            EXPECT_EQ(platform().messageBox, &messages); // the outer fake stays
        }
        // The end of the inner scope brings back what was in use when it began, so scopes must end
        // in the reverse order of their start.
        EXPECT_EQ(platform().settings, real.settings);
        EXPECT_EQ(platform().messageBox, &messages);
    }
    EXPECT_EQ(platform().messageBox, real.messageBox);
    EXPECT_EQ(platform().ticks, real.ticks);
    EXPECT_EQ(&platform(), &services);
}

class CurrentDirectoryTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::filesystem::path start = std::filesystem::current_path();
    PosixCurrentDirectory directory;
    // Leaves the temporary folder before the members are destroyed, and the folder with them.
    void TearDown() override { std::filesystem::current_path(start); }
};

TEST_F(CurrentDirectoryTest, ChangesTheProcessDirectoryAndReportsItWithATrailingSlash)
{
    // The system reports the current directory with links resolved, so the expected path is
    // resolved too, in case the temporary folder is reached through a link.
    const std::string real = std::filesystem::canonical(temp.path()).string();
    ASSERT_TRUE(directory.change(temp.path().c_str()));
    EXPECT_EQ(std::filesystem::current_path().string(), real);
    char out[4096];
    ASSERT_TRUE(directory.get(out, sizeof out));
    EXPECT_EQ(std::string(out), real + "/");
    ASSERT_TRUE(directory.change("/"));
    ASSERT_TRUE(directory.get(out, sizeof out));
    // The root already ends in a slash and must not get a second one.
    EXPECT_STREQ(out, "/");
}

TEST_F(CurrentDirectoryTest, FailuresLeaveTheDirectoryAndGiveAnEmptyResult)
{
    ASSERT_TRUE(directory.change(temp.path().c_str()));
    const auto before = std::filesystem::current_path();
    for (const char* bad : {"", "does-not-exist", "/does/not/exist"})
        EXPECT_FALSE(directory.change(bad)) << bad;
    EXPECT_FALSE(directory.change(nullptr));
    test::writeFile(temp / "plain", "x");
    EXPECT_FALSE(directory.change((temp / "plain").c_str()));
    EXPECT_EQ(std::filesystem::current_path(), before);

    const std::string full = before.string() + "/";
    // Exactly the path, its slash and the terminator: a path of 7 characters with its slash needs
    // 8 bytes, and the buffer one byte shorter below is refused.
    std::vector<char> exact(full.size() + 1, '#');
    EXPECT_TRUE(directory.get(exact.data(), exact.size()));
    EXPECT_EQ(std::string(exact.data()), full);
    std::vector<char> short1(full.size(), '#'); // no room for the terminator
    EXPECT_FALSE(directory.get(short1.data(), short1.size()));
    // A refused call still ends the buffer at its first byte, so a caller that ignores the result
    // reads an empty string.
    EXPECT_EQ(short1[0], '\0');
    EXPECT_FALSE(directory.get(nullptr, 10));
}

TEST(SteadyTicks, CountsMillisecondsForward)
{
    Ticks& ticks = *platform().ticks;
    const uint32_t before = ticks.milliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t elapsed = ticks.milliseconds() - before; // unsigned: safe across a wrap
    EXPECT_GE(elapsed, 30u);
    // A wide upper bound: it catches a wrong unit or a jump without failing on a slow machine.
    EXPECT_LT(elapsed, 60000u);
}

TEST(Fakes, SettingsStoreSwitchesFailEachPathAndRecordTheWrites)
{
    const char* product = "SOFTWARE\\Tyx-auralworks\\Tyx70";
    FakeSettingsStore store;
    EXPECT_EQ(store.openForRead(product), nullptr); // missing key
    EXPECT_EQ(store.openForWrite(product), nullptr);
    auto key = store.createForWrite(product);
    ASSERT_NE(key, nullptr);
    // Finds a parent of the key just created, spelled in lower case: key names ignore case, and
    // creating a key makes its parents visible.
    EXPECT_NE(store.openForRead("software\\tyx-auralworks"), nullptr);

    // Counts attempts from here on: the second write fails and the third works again, so only two
    // are recorded.
    store.failWriteNumber = 2;
    EXPECT_TRUE(key->writeDword("param000", 102));
    EXPECT_FALSE(key->writeDword("param001", 103));
    EXPECT_TRUE(key->writeString("defbankfile", "a.tyb"));
    ASSERT_EQ(store.writes.size(), 2u);
    EXPECT_EQ(store.writes[0].name, "param000");
    EXPECT_EQ(std::get<uint32_t>(store.writes[0].value), 102u);
    EXPECT_EQ(store.dword(product, "param001"), nullptr);
    ASSERT_NE(store.string(product, "DEFBANKFILE"), nullptr);
    EXPECT_EQ(*store.string(product, "DEFBANKFILE"), "a.tyb");

    // The next write is the fourth attempt, past the one that fails, so it is refused as well.
    store.failWritesAfterFirstFailure = true; // from the 2nd on: all fail now
    EXPECT_FALSE(key->writeDword("param002", 104));
    EXPECT_FALSE(store.openForRead(product)->writeDword("param000", 1)); // a read key cannot write

    char out[4] = "xyz";
    // Four bytes hold three characters and the terminator, so a.tyb is cut to a.t and the call
    // still succeeds.
    EXPECT_TRUE(key->readString("defbankfile", out, sizeof out));
    EXPECT_STREQ(out, "a.t"); // cut like the real store
    uint32_t number = 5;
    // A text is not read as a number, and the caller's variable keeps its value.
    EXPECT_FALSE(key->readDword("defbankfile", number));
    EXPECT_EQ(number, 5u);

    store.failOpenForRead = store.failOpenForWrite = store.failCreate = true;
    EXPECT_EQ(store.openForRead(product), nullptr);
    EXPECT_EQ(store.openForWrite(product), nullptr);
    EXPECT_EQ(store.createForWrite(product), nullptr);
    // One call made the key at the start and one has just failed; both are counted.
    EXPECT_EQ(store.createCalls, 2);
}

TEST(Fakes, DialogAnswersInOrderThenCancels)
{
    FakeFileDialog dialog;
    dialog.answer("/a/one.tyb");
    dialog.cancel();
    FileDialogRequest request;
    request.title = "Save bank as...";
    EXPECT_EQ(dialog.choose(request), "/a/one.tyb");
    EXPECT_EQ(dialog.choose(request), std::nullopt);
    // The prepared answers have run out, which counts as a cancel, and the request is still
    // recorded.
    EXPECT_EQ(dialog.choose(request), std::nullopt);
    ASSERT_EQ(dialog.requests.size(), 3u);
    EXPECT_EQ(dialog.requests[2].title, "Save bank as...");
}

TEST(Fakes, CurrentDirectoryAndTicks)
{
    FakeCurrentDirectory directory;
    EXPECT_TRUE(directory.change("/x/banks"));
    char out[16];
    EXPECT_TRUE(directory.get(out, sizeof out));
    EXPECT_STREQ(out, "/x/banks/");
    directory.failChange = true;
    EXPECT_FALSE(directory.change("/y"));
    EXPECT_EQ(directory.current, "/x/banks/");
    // The refused change is listed too, though the current directory stays where it was.
    EXPECT_EQ(directory.changes, (std::vector<std::string>{"/x/banks", "/y"}));
    // The path with its slash has nine characters and needs ten bytes, so four are too few.
    char tiny[4];
    EXPECT_FALSE(directory.get(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");

    FakeTicks ticks;
    ticks.now = 0xfffffff0u;
    // 0xfffffff0 plus 0x20 passes the top of 32 bits and leaves 0x10, as the real counter would
    // wrap.
    ticks.advance(0x20);
    EXPECT_EQ(ticks.milliseconds(), 0x10u);
}

} // namespace
} // namespace tyx::os
