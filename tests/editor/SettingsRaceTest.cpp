// Several plug-in instances in processes of their own on one settings file,
// for real (the helper settings_instance): instances starting together on an
// empty settings folder all get the default MIDI map, and default banks
// chosen by two instances while a third reads are always read as one choice.
//
// Rounds: on the code before the map was written in one update, 8 instances
// started together lost bindings in about a third of the rounds on two cores
// (more on many), so 20 rounds miss that fault with a chance below 1 in 1000
// (docs/NOTES.md has the figures). The old pair of default-bank values was
// read mixed in about half of the reads.
#include "BoundedChild.h"
#include "PresetFiles.h"
#include "SettingsKeys.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

using namespace tyx;
namespace fs = std::filesystem;

namespace {

constexpr int kInstances = 8;
constexpr int kRounds = 20;
constexpr int kChoices = 150; // per chooser

// The helper; TYX_SETTINGS_INSTANCE names another build's, to measure it.
std::string helper()
{
    const char* other = std::getenv("TYX_SETTINGS_INSTANCE");
    return other && other[0] ? other : TYX_SETTINGS_INSTANCE;
}

// Starts the helper with arguments, XDG_CONFIG_HOME=config, standard input
// from input (or /dev/null) and standard output into output (or inherited).
pid_t start(const std::vector<std::string>& arguments, const fs::path& config, int input, int output = -1)
{
    std::vector<std::string> words{helper()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{"XDG_CONFIG_HOME=" + config.string()};
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0) variables.push_back(*entry);
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    pid_t child = -1;
    const int error = ::posix_spawn(&child, words[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : -1;
}

// The exit status; -1 when it did not exit normally.
int finish(pid_t child)
{
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A pipe whose ends the children must not keep open.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe()
    {
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    ~Pipe() { closeWrite(), closeRead(); }
    void closeWrite() { ends[1] >= 0 && ::close(ends[1]), ends[1] = -1; }
    void closeRead() { ends[0] >= 0 && ::close(ends[0]), ends[0] = -1; }
};

void writeBank(const fs::path& path, const char* firstName)
{
    BankRecords bank;
    for (int i = 0; i < kNumPrograms; ++i) {
        std::snprintf(bank.programs[i].name, sizeof bank.programs[i].name, "%s", kFactoryPrograms[i].name);
        for (int j = 0; j < kNumSoundParameters; ++j)
            bank.programs[i].values[j] = kFactoryPrograms[i].values[j];
    }
    std::snprintf(bank.programs[0].name, sizeof bank.programs[0].name, "%s", firstName);
    uint8_t bytes[kBankFileSize];
    encodeBank(bank, bytes);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace

TEST(SettingsRace, InstancesStartingTogetherOnAnEmptyFolderAllGetTheDefaultMap)
{
    int roundsWithLosses = 0, instancesWithLosses = 0;
    for (int round = 0; round < kRounds; ++round) {
        test::TempFolder config("tyx-race");
        Pipe go; // every instance waits until it closes
        std::vector<pid_t> children;
        for (int i = 0; i < kInstances; ++i)
            children.push_back(start({"bindings"}, fs::path(config.path()), go.ends[0]));
        go.closeWrite();
        int lost = 0;
        for (pid_t child : children) {
            const int status = finish(child);
            ASSERT_GE(status, 0) << "an instance did not finish";
            lost += status != 0;
        }
        instancesWithLosses += lost;
        roundsWithLosses += lost > 0;
    }
    EXPECT_EQ(0, instancesWithLosses) << roundsWithLosses << " of " << kRounds << " rounds had instances ("
                                      << instancesWithLosses << " of " << kRounds * kInstances
                                      << ") without every default binding";
}

// Another process holds the settings lock and never lets go (stuck inside
// its write, or a lock on a network file system that never answers). A new
// instance, on its first start, must still write the default MIDI map: it
// waits a bounded time for the lock and then writes without it.
TEST(SettingsRace, AFirstStartWhileAnotherProcessHoldsTheLockForeverStillWritesTheMap)
{
    test::TempFolder config("tyx-race");
    const fs::path settings = fs::path(config.path()) / "Tyx-auralworks" / "Tyx70.settings";
    fs::create_directories(settings.parent_path());
    const int lock = ::open((settings.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(0, ::flock(lock, LOCK_EX)); // held by this process until the test ends

    const int status = test::exitStatusWithin(start({"bindings"}, fs::path(config.path()), -1));
    ::close(lock);
    ASSERT_NE(test::kHung, status) << "the new instance waited for the lock without end";
    EXPECT_EQ(0, status) << "parameters without their default controller";
    std::ifstream in(settings);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(std::string::npos, text.find("[SOFTWARE\\Tyx-auralworks\\Tyx70\\MIDI]\nparam000=dword:102\n")) << text;
    EXPECT_NE(std::string::npos, text.find("param017=dword:120\n")) << text;
}

TEST(SettingsRace, DefaultBanksChosenWhileAnotherInstanceReadsAreReadAsOneChoice)
{
    test::TempFolder folder("tyx-race");
    fs::create_directories(fs::path(folder.path()) / "config");
    fs::create_directories(fs::path(folder.path()) / "a");
    fs::create_directories(fs::path(folder.path()) / "b");
    const fs::path a = fs::path(folder.path()) / "a" / "alpha.tyb";
    const fs::path b = fs::path(folder.path()) / "b" / "beta.tyb";
    writeBank(a, "alpha");
    writeBank(b, "beta");
    // One choice made before the others start, so the reader never finds none.
    ASSERT_EQ(0, finish(start({"choose", a, b, "1"}, fs::path(folder.path()) / "config", -1)));

    Pipe stop, report;
    const pid_t reader = start({"read", a, b}, fs::path(folder.path()) / "config", stop.ends[0], report.ends[1]);
    report.closeWrite();
    const pid_t first = start({"choose", a, b, std::to_string(kChoices)}, fs::path(folder.path()) / "config", -1);
    const pid_t second = start({"choose", b, a, std::to_string(kChoices)}, fs::path(folder.path()) / "config", -1);
    EXPECT_EQ(0, finish(first));
    EXPECT_EQ(0, finish(second));
    stop.closeWrite();
    std::string text(256, '\0');
    const ssize_t got = ::read(report.ends[0], text.data(), text.size());
    text.resize(got > 0 ? size_t(got) : 0);
    EXPECT_EQ(0, finish(reader)) << text;
    int reads = 0, mixed = -1, unloaded = -1;
    ASSERT_EQ(3, std::sscanf(text.c_str(), "reads %d mixed %d unloaded %d", &reads, &mixed, &unloaded)) << text;
    EXPECT_GT(reads, 10) << "the reader ran while the banks were chosen";
    EXPECT_EQ(0, mixed) << "pairs of two choices, in " << reads << " reads";
    EXPECT_EQ(0, unloaded) << "instances that loaded no bank, in " << reads;
}
