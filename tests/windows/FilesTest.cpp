// The file operations on Windows: chosen paths split at the last backslash,
// the directory made current with _chdir, and saves that replace a file
// whole with MoveFileExA. Real files in a temporary folder, a fake dialog.
#include "CPresetSystemEditor.h"
#include "FakeFileDialog.h"
#include "FakeMessageBox.h"
#include "FakeSettingsStore.h"
#include "FileContents.h"
#include "Platform.h"
#include "PresetFiles.h"
#include "ProgramName.h"
#include "SettingsKeys.h"
#include "Tyx.h"
#include "VersionOnlyHost.h"
#include "Win32Api.h"
#include "Win32CurrentDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace tyx;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

using test::nameOf;

// Returns the path without a trailing backslash unless it is a drive's root, so a caller comparing
// it with `folder` adds one. A failed call, which returns 0, gives an empty string.
std::string currentDirectory()
{
    char buffer[MAX_PATH];
    return GetCurrentDirectoryA(sizeof buffer, buffer) ? std::string(buffer) : std::string();
}

// Runs each test on a real folder and the real directory service, with fakes for settings,
// messages and dialogs. `scope` and `effect` hold on to the services by address, so the services
// are declared before them and outlive them.
struct WindowsFilesTest : ::testing::Test {
    std::string folder; // C:\...\Temp\tyx-files-N\ (with its backslash)
    // Read when the fixture is constructed, before a save can change the process's directory, so
    // TearDown can go back to it.
    std::string startDirectory = currentDirectory();
    os::FakeSettingsStore store;
    os::FakeMessageBox messages;
    os::FakeFileDialog dialog;
    os::Win32CurrentDirectory directory;
    std::unique_ptr<os::ScopedPlatform> scope;
    std::unique_ptr<Tyx> effect;

    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(0u, GetTempPathA(sizeof temp, temp));
        // Process 1234 starts at 1234000 and counts up past folders left by earlier runs. Any
        // error other than a taken name ends the setup instead of looping forever.
        for (unsigned n = GetCurrentProcessId() * 1000;; ++n) {
            folder = std::string(temp) + "tyx-files-" + std::to_string(n) + "\\";
            if (CreateDirectoryA(folder.c_str(), nullptr)) break;
            ASSERT_EQ(DWORD(ERROR_ALREADY_EXISTS), GetLastError());
        }
        // The services go in before the effect is made, because a new instance looks up its
        // default bank in the settings store.
        scope = std::make_unique<os::ScopedPlatform>(os::Services{&store, &dialog, &messages, &directory, nullptr});
        effect.reset(new Tyx(test::versionOnlyHost));
    }
    void TearDown() override
    {
        // The effect goes while its services are still installed; only then does the scope take
        // them out.
        effect.reset();
        scope.reset();
        // Windows does not remove a folder that is a process's current directory, and a successful
        // save has made `folder` current.
        SetCurrentDirectoryA(startDirectory.c_str());
        // Some tests leave read-only files behind, and that attribute can make deletion fail.
        for (const auto& entry : fs::directory_iterator(folder))
            SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
        // With an error code `remove_all` reports failure instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    CPresetSystemEditor& editor() { return *static_cast<CPresetSystemEditor*>(effect->getEditor()); }
    CProgram& program(int i) { return *effect->getProgramRecord(i); }
    // Bare names, subfolders included, in whatever order the directory gives them. Callers
    // therefore compare with no entry or a single one.
    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

} // namespace

TEST_F(WindowsFilesTest, ChosenPathIsSplitAtTheLastBackslashAndBecomesCurrent)
{
    // The name marks this bank. The factory programs are put back before the load, so finding it
    // again shows that it came from the file.
    program(2).setName("windows bank");
    dialog.answer(folder + "mine.tyb");
    editor().saveBank(nullptr);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(folder, editor().getLastDirectory()) << "the directory keeps its backslash";
    EXPECT_EQ("mine.tyb", std::string(editor().getBankFileName()));
    EXPECT_EQ(folder, currentDirectory() + "\\") << "_chdir made it current";
    EXPECT_EQ(kBankFileSize, test::readBytes(folder + "mine.tyb").size());

    // The next dialog of any kind opens there, and loading reads the file back.
    effect->loadFactoryPrograms();
    dialog.answer(folder + "mine.tyb");
    editor().loadBank(nullptr);
    EXPECT_EQ(folder, dialog.requests.back().initialDirectory);
    EXPECT_EQ("mine.tyb", dialog.requests.back().initialFileName) << "the last name is offered again";
    EXPECT_EQ("windows bank", nameOf(program(2)));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowsFilesTest, PathsWithoutADirectoryOrNameChangeNothing)
{
    const std::string before = editor().getLastDirectory();
    const std::string startedIn = currentDirectory();
    // The first path has no backslash to split at; the second ends in one, which leaves an empty
    // name. Both saves give up without a message or a file.
    for (const std::string& path : {std::string("mine.tyb"), folder}) {
        SCOPED_TRACE(path);
        dialog.answer(path);
        editor().saveBank(nullptr);
        EXPECT_EQ(before, editor().getLastDirectory());
        EXPECT_EQ(startedIn, currentDirectory());
    }
    EXPECT_TRUE(filesInFolder().empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowsFilesTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    {
        // The block closes the stream, which writes out the 500 bytes and releases the file before
        // the save replaces it.
        std::ofstream old(folder + "mine.tyx", std::ios::binary);
        old << std::string(500, 'o');
    }
    program(0).setName("replacement");
    dialog.answer(folder + "mine.tyx");
    editor().savePreset(nullptr);
    EXPECT_TRUE(messages.shown.empty());
    const Bytes saved = test::readBytes(folder + "mine.tyx");
    // Asserted, not expected, because the next check reads the first five bytes and needs them to
    // exist.
    ASSERT_EQ(kPresetFileSize, saved.size()) << "no bytes of the old, longer file are left";
    EXPECT_EQ(Bytes({'0', '7', 'x', 'T', 0x21}), Bytes(saved.begin(), saved.begin() + 5));
    EXPECT_EQ(std::vector<std::string>{"mine.tyx"}, filesInFolder());
}

// A save that died before its move leaves its temporary file behind; the
// next save into the folder removes ours older than ten minutes, never a
// younger one, another name, a read-only one or a folder.
TEST_F(WindowsFilesTest, StaleTemporaryFilesOfOursAreRemovedAtTheNextSave)
{
    struct Planted {
        const char* name;
        int minutes;
        bool removed;
    };
    // Ages of 9 and 11 minutes lie on either side of the limit. The names kept at 11 minutes each
    // break the pattern in one way: a letter among the digits, no digits, something after `.tmp`,
    // another prefix.
    const Planted planted[] = {
        {"tyx70-123456.tmp", 11, true},    {"tyx70-4294967295.tmp", 60 * 24 * 30, true},
        {"tyx70-777.tmp", 0, false},       {"tyx70-778.tmp", 9, false},
        {"tyx70-12a4.tmp", 11, false},     {"tyx70-.tmp", 11, false},
        {"tyx70-123456.tmp.x", 11, false}, {"mine-123456.tmp", 11, false},
    };
    // Sets a file's last write time back by `minutes`. A failed assertion leaves only this lambda,
    // not the test.
    const auto age = [&](const std::string& path, int minutes, DWORD flags) {
        HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, flags, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        // FILETIME counts units of 100 nanoseconds, 10000000 to a second. Eleven minutes are
        // 6600000000 units, more than 32 bits hold, hence the 64-bit arithmetic before the split
        // into halves.
        const uint64_t ticks =
            ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime) - uint64_t(minutes) * 60 * 10000000;
        const FILETIME then{DWORD(ticks), DWORD(ticks >> 32)};
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &then));
        CloseHandle(file);
    };
    for (const Planted& p : planted) {
        // The temporary stream closes at the end of the statement, so no later write can undo the
        // age set next.
        std::ofstream(folder + p.name) << "left by a save";
        age(folder + p.name, p.minutes, FILE_ATTRIBUTE_NORMAL);
    }
    // Its name and age would both have it removed, so the attribute alone keeps it. The same goes
    // for the folder below.
    std::ofstream(folder + "tyx70-31.tmp") << "kept read-only";
    age(folder + "tyx70-31.tmp", 11, FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA((folder + "tyx70-31.tmp").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(CreateDirectoryA((folder + "tyx70-32.tmp").c_str(), nullptr));
    // CreateFileA opens a directory only with this flag.
    age(folder + "tyx70-32.tmp", 11, FILE_FLAG_BACKUP_SEMANTICS);

    dialog.answer(folder + "mine.tyb");
    editor().saveBank(nullptr);
    EXPECT_TRUE(messages.shown.empty());
    for (const Planted& p : planted)
        EXPECT_EQ(!p.removed, fs::exists(folder + p.name)) << p.name << ", " << p.minutes << " minutes old";
    EXPECT_TRUE(fs::exists(folder + "tyx70-31.tmp"));
    EXPECT_TRUE(fs::is_directory(folder + "tyx70-32.tmp"));
    EXPECT_EQ(kBankFileSize, test::readBytes(folder + "mine.tyb").size());
}

TEST_F(WindowsFilesTest, ReadOnlyFileIsNeitherReplacedNorLoaded)
{
    const std::string path = folder + "locked.tyb";
    dialog.answer(path);
    editor().saveBank(nullptr);
    const Bytes original = test::readBytes(path);
    ASSERT_EQ(kBankFileSize, original.size());
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));

    program(1).setName("changed");
    dialog.answer(path);
    editor().saveBank(nullptr);
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ((os::FakeMessageBox::Message{"Error...", "Could not save the bank file!"}), messages.shown[0]);
    EXPECT_EQ(original, test::readBytes(path));
    // The failed save has cleaned up its temporary file too.
    EXPECT_EQ(std::vector<std::string>{"locked.tyb"}, filesInFolder());

    // Opened with "rb+", a read-only bank cannot be loaded either, silently.
    // (Wine maps the attribute to the Unix write bits, which a test run as
    // root passes; there the C runtime opens the file, so only Windows and
    // ordinary users see this half.)
    if (FILE* probe = std::fopen(path.c_str(), "rb+")) {
        std::fclose(probe);
        // The skip leaves the test here; the checks on saving above have already run.
        GTEST_SKIP() << "read-only files can be opened for writing here (wine run as root)";
    }
    // The failed save's message is still recorded and would spoil the check that loading shows
    // none.
    messages.shown.clear();
    dialog.answer(path);
    editor().loadBank(nullptr);
    EXPECT_TRUE(messages.shown.empty());
    // "changed" exists only in memory, since the file was saved before the renaming. Its survival
    // shows that nothing was loaded.
    EXPECT_EQ("changed", nameOf(program(1)));
}

TEST_F(WindowsFilesTest, DefaultBankIsRecordedWithItsBackslashDirectory)
{
    program(0).setName("default one");
    dialog.answer(folder + "default.tyb");
    editor().saveBank(nullptr);
    dialog.answer(folder + "default.tyb");
    editor().selectDefaultBank(nullptr);
    // Asserted because the value is dereferenced next.
    ASSERT_TRUE(store.string(kProductKey, kDefaultBankFileValue));
    EXPECT_EQ("default.tyb", *store.string(kProductKey, kDefaultBankFileValue));
    EXPECT_EQ(folder, *store.string(kProductKey, kDefaultBankDirValue));

    // A new instance, started elsewhere, loads it and opens its dialogs there.
    SetCurrentDirectoryA(startDirectory.c_str());
    // Shares the settings store with the first instance. With the process back in its starting
    // directory, `folder` can only come from the recorded value.
    Tyx next(test::versionOnlyHost);
    auto& nextEditor = *static_cast<CPresetSystemEditor*>(next.getEditor());
    EXPECT_EQ(folder, nextEditor.getLastDirectory());
    EXPECT_EQ("default one", nameOf(*next.getProgramRecord(0)));
}

// Uses no fixture, so the platform still has its own services and not the fakes.
TEST(WindowsCurrentDirectoryTest, EndsInABackslashAndRefusesMissingFolders)
{
    ASSERT_NE(nullptr, dynamic_cast<os::Win32CurrentDirectory*>(os::platform().currentDirectory))
        << "the platform's own service";
    os::Win32CurrentDirectory directory;
    const std::string start = currentDirectory();
    char temp[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(sizeof temp, temp)); // ends in a backslash
    ASSERT_TRUE(directory.change(temp));
    char out[MAX_PATH];
    ASSERT_TRUE(directory.get(out, sizeof out));
    EXPECT_EQ(fs::path(temp).lexically_normal(), fs::path(out).lexically_normal());
    EXPECT_EQ('\\', out[std::strlen(out) - 1]);
    // Four bytes hold just "C:\" and its NUL, so this has to run while the longer temporary path
    // is current.
    char tiny[4];
    EXPECT_FALSE(directory.get(tiny, sizeof tiny)) << "too long for the buffer";
    EXPECT_EQ('\0', tiny[0]);

    ASSERT_TRUE(directory.change("C:\\"));
    ASSERT_TRUE(directory.get(out, sizeof out));
    EXPECT_STREQ("C:\\", out) << "a drive's root keeps its single backslash";
    EXPECT_FALSE(directory.change("C:\\no such folder here\\"));
    EXPECT_FALSE(directory.change(""));
    // The comma operator reads the directory again first, then hands `out` to the comparison.
    EXPECT_STREQ("C:\\", (directory.get(out, sizeof out), out)) << "a failed change leaves it";
    // The directory belongs to the whole process, so tests that run later would otherwise start in
    // the drive's root.
    SetCurrentDirectoryA(start.c_str());
}
