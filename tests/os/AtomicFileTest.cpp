// The one atomic file writer: links followed (the target replaced, the link
// kept), a name of the folder's full length, the temporary files of saves
// that died, permissions, and a writable file in a folder that may not be
// written (as an ordinary user).
#include "AtomicFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tyx::os {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

bool replace(const std::string& path, const std::string& bytes, const ReplaceOptions& options = {})
{
    return replaceFileContents(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), options);
}

// Names in folder that the writer may have left behind.
int temporaries(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().starts_with(".tyx70-");
    return count;
}

mode_t modeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(AtomicFile, ALinkStaysALinkAndTheFileItPointsAtIsReplaced)
{
    struct Case {
        const char* label;
        std::string link;   // in the temporary folder
        std::string target; // the link's text ("@" stands for the temporary folder)
        std::string file;   // the file that must receive the bytes
    } cases[] = {
        {"relative", "rel.tyb", "real/a.tyb", "real/a.tyb"},
        {"absolute", "abs.tyb", "@/real/b.tyb", "real/b.tyb"},
        {"chain", "chain.tyb", "rel2.tyb", "real/c.tyb"},
        {"dangling", "new.tyb", "real/created.tyb", "real/created.tyb"},
    };
    TempFolder temp;
    fs::create_directory(temp / "real");
    fs::create_symlink("real/c.tyb", temp / "rel2.tyb");
    for (const Case& c : cases) {
        std::string target = c.target;
        if (target[0] == '@') target = temp.path() + target.substr(1);
        if (std::string(c.label) != "dangling") writeFile(temp / c.file, "old contents");
        ::chmod((temp / c.file).c_str(), 0640);
        fs::create_symlink(target, temp / c.link);

        ASSERT_TRUE(replace(temp / c.link, "new")) << c.label;
        EXPECT_TRUE(fs::is_symlink(temp / c.link)) << c.label;
        EXPECT_EQ(fs::read_symlink(temp / c.link).string(), target) << c.label;
        EXPECT_EQ(readFile(temp / c.file), "new") << c.label;
        if (std::string(c.label) != "dangling") {
            EXPECT_EQ(modeOf(temp / c.file), 0640u) << c.label << ": the target keeps its permissions";
        }
    }
    EXPECT_TRUE(fs::is_symlink(temp / "rel2.tyb"));
    EXPECT_EQ(temporaries(temp.path()) + temporaries(temp / "real"), 0);

    fs::create_symlink("loop-b", temp / "loop-a");
    fs::create_symlink("loop-a", temp / "loop-b");
    EXPECT_FALSE(replace(temp / "loop-a", "x")) << "a loop of links";
    EXPECT_TRUE(fs::is_symlink(temp / "loop-a"));
}

TEST(AtomicFile, ANameOfTheFoldersFullLengthIsSaved)
{
    TempFolder temp;
    const std::string name(255, 'n');
    ASSERT_TRUE(replace(temp / name, "first"));
    ASSERT_TRUE(replace(temp / name, "second"));
    EXPECT_EQ(readFile(temp / name), "second");
    EXPECT_EQ(temporaries(temp.path()), 0);
}

// A save killed between writing its temporary file and renaming it leaves
// the file behind. The next save into the folder removes ours once they are
// older than ten minutes, and nothing else: not a younger one (another
// process may be writing it), not another name, a folder or a link.
TEST(AtomicFile, StaleTemporaryFilesOfOursAreRemovedAtTheNextSave)
{
    TempFolder temp, elsewhere;
    const auto age = [](const std::string& path, int minutes) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
    };
    struct Planted {
        std::string name;
        int minutes;
        bool removed;
    };
    const Planted planted[] = {
        {".tyx70-0123456789abcdef", 11, true},   {".tyx70-a5a5a5a5a5a5a5a5", 60 * 24 * 30, true},
        {".tyx70-fedcba9876543210", 0, false},   {".tyx70-00000000000000aa", 9, false},
        {".tyx70-0123456789ABCDEF", 11, false},  {".tyx70-0123456789abcde", 11, false},
        {".tyx70-0123456789abcdef0", 11, false}, {"tyx70-0123456789abcdef", 11, false},
        {".tyx70-0123456789abcdeg", 11, false},  {"bank.tyb.0123456789abcdef", 11, false},
    };
    for (const Planted& p : planted) {
        writeFile(temp / p.name, "left by a save");
        age(temp / p.name, p.minutes);
    }
    fs::create_directory(temp / ".tyx70-1111111111111111");
    age(temp / ".tyx70-1111111111111111", 11);
    writeFile(elsewhere / "target", "a file a link points at");
    fs::create_symlink(elsewhere / "target", temp / ".tyx70-2222222222222222");
    const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}}; // the link's own times
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, (temp / ".tyx70-2222222222222222").c_str(), old, AT_SYMLINK_NOFOLLOW));
    writeFile(elsewhere / ".tyx70-3333333333333333", "another folder's");
    age(elsewhere / ".tyx70-3333333333333333", 11);

    ASSERT_TRUE(replace(temp / "bank.tyb", "saved"));
    for (const Planted& p : planted)
        EXPECT_EQ(!p.removed, fs::exists(temp / p.name)) << p.name << ", " << p.minutes << " minutes old";
    EXPECT_TRUE(fs::is_directory(temp / ".tyx70-1111111111111111"));
    EXPECT_TRUE(fs::is_symlink(temp / ".tyx70-2222222222222222"));
    EXPECT_EQ(readFile(elsewhere / "target"), "a file a link points at");
    EXPECT_TRUE(fs::exists(elsewhere / ".tyx70-3333333333333333"));
    EXPECT_EQ(readFile(temp / "bank.tyb"), "saved");
}

TEST(AtomicFile, NewFilesGetTheModeAskedLessTheUmask)
{
    TempFolder temp;
    const mode_t old = ::umask(022);
    ReplaceOptions privateFile;
    privateFile.newFileMode = 0600;
    EXPECT_TRUE(replace(temp / "user.tyb", "x"));
    EXPECT_TRUE(replace(temp / "settings", "x", privateFile));
    ::umask(old);
    EXPECT_EQ(modeOf(temp / "user.tyb"), 0644u);
    EXPECT_EQ(modeOf(temp / "settings"), 0600u);
}

// Run in a child that is an ordinary user: root may write any folder.
int checkReadOnlyFolder(const std::string& folder, const std::string& sticky)
{
    ReplaceOptions noInPlace;
    noInPlace.inPlaceWhereFolderIsReadOnly = false;
    if (replace(folder + "/shared.tyb", "x", noInPlace)) return 10; // the settings file's way: refused
    if (readFile(folder + "/shared.tyb") != "old contents, longer") return 11;
    if (!replace(folder + "/shared.tyb", "new")) return 12; // written in place, cut to its length
    if (readFile(folder + "/shared.tyb") != "new") return 13;
    if (!replace(folder + "/shared.tyb", "newer and longer than before")) return 14;
    if (readFile(folder + "/shared.tyb") != "newer and longer than before") return 15;
    if (replace(folder + "/locked.tyb", "x")) return 16; // a read-only file stays as it is
    if (replace(folder + "/absent.tyb", "x")) return 17; // a new file cannot be made here
    // In a sticky folder another user's file may be written but not replaced.
    if (!replace(sticky + "/theirs.tyb", "mine")) return 18;
    if (readFile(sticky + "/theirs.tyb") != "mine") return 19;
    return 0;
}

TEST(AtomicFile, AWritableFileThatCannotBeReplacedIsWrittenInPlace)
{
    TempFolder temp;
    const std::string folder = temp / "shared";
    fs::create_directory(folder);
    writeFile(folder + "/shared.tyb", "old contents, longer");
    writeFile(folder + "/locked.tyb", "locked");
    ::chmod((folder + "/shared.tyb").c_str(), 0666);
    ::chmod((folder + "/locked.tyb").c_str(), 0444);
    const std::string sticky = temp / "sticky";
    fs::create_directory(sticky);
    writeFile(sticky + "/theirs.tyb", "theirs, as root runs this test");
    ::chmod((sticky + "/theirs.tyb").c_str(), 0666);
    ::chmod(sticky.c_str(), 01777);
    ::chmod(temp.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(2);
        ::_exit(checkReadOnlyFolder(folder, sticky));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see checkReadOnlyFolder; 2: no ordinary user";
    EXPECT_EQ(readFile(folder + "/locked.tyb"), "locked");
    EXPECT_EQ(temporaries(folder) + temporaries(sticky), 0);
}

} // namespace
} // namespace tyx::os
