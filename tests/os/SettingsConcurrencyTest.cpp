// Several writers at once, for real: separate processes (the helper
// settings_writer), and several store instances in one process on their own
// threads, as several plug-in instances in one host. Afterwards every value
// of every writer is present and the file is sound.
#include "FileSettingsStore.h"
#include "SettingsFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves this declaration to the program. The writers are spawned with it, so they get this
// process's environment.
extern char** environ;

namespace tyx::os {
namespace {

using test::readFile;
using test::TempFolder;

const std::string kShared = "SOFTWARE\\Tyx-auralworks\\Tyx70\\Shared";

// The names and texts the writers use (as in SettingsWriter.cpp).
std::string formatted(const char* format, int a, int b = 0)
{
    // One buffer serves every format; where a format uses only the first number, the second is
    // ignored. A longer result would be cut to 95 characters.
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
std::string ownKey(int writer) { return formatted("SOFTWARE\\Tyx-auralworks\\Tyx70\\Writer%d", writer); }
std::string numberName(int round) { return formatted("v%d", round); }
std::string textName(int round) { return formatted("s%d", round); }
std::string sharedName(int writer, int round) { return formatted("w%dr%d", writer, round); }
// Ends in a line break and a backslash, characters that must survive being stored in a file of
// lines.
std::string textValue(int writer, int round) { return formatted("writer %d round %d\n\\", writer, round); }

// Reads the file itself and not through a store, so it checks what really reached the disk. Each
// writer and round adds up to three to the count: its number, its text and its entry in the shared
// key.
void expectAllValues(const std::string& file, int writers, int rounds)
{
    const SettingsFile settings = SettingsFile::parse(readFile(file));
    EXPECT_EQ(settings.damagedLines(), 0u);
    int missing = 0;
    for (int writer = 0; writer < writers; ++writer) {
        for (int round = 0; round < rounds; ++round) {
            const auto* number = settings.find(ownKey(writer), numberName(round));
            const auto* text = settings.find(ownKey(writer), textName(round));
            const auto* shared = settings.find(kShared, sharedName(writer, round));
            // The writer is multiplied so that no two values are alike: writer 3 in round 7 stores
            // 300007. A value landing under the wrong writer is therefore noticed.
            missing += !number || number->number != uint32_t(writer * 100000 + round);
            missing += !text || text->text != textValue(writer, round);
            missing += !shared || shared->number != uint32_t(round);
        }
    }
    EXPECT_EQ(missing, 0) << "values lost or wrong";
}

TEST(SettingsConcurrency, ProcessesWritingAtOnceLoseNothing)
{
    TempFolder temp;
    const std::string file = temp / "Tyx-auralworks/Tyx70.settings";
    ASSERT_TRUE(FileSettingsStore(file).createFolder());
    constexpr int kWriters = 8;
    constexpr int kRounds = 30;

    // All writers wait on one pipe and start together when it is closed.
    int start[2];
    // Nothing is ever written to the pipe. Reading from it ends only when the last open write end
    // is closed.
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, start[0], STDIN_FILENO);
        // A child that kept its copy of the write end would hold the pipe open, and the writers
        // would go on waiting after the parent closes its own.
        posix_spawn_file_actions_addclose(&actions, start[1]);
        std::vector<std::string> words{TYX_SETTINGS_WRITER, file, std::to_string(writer), std::to_string(kRounds)};
        std::vector<char*> argv;
        // The pointers lead into the strings of words, so they are taken only once that list is
        // complete, and it must live until the spawn call returns.
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t child = -1;
        ASSERT_EQ(::posix_spawn(&child, TYX_SETTINGS_WRITER, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t child : children) {
        int status = 0;
        // Every writer must have ended before the file is read, or values still on their way would
        // count as lost.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    // Eight writers with 30 rounds of three values each: 720 values must be there.
    expectAllValues(file, kWriters, kRounds);
}

TEST(SettingsConcurrency, InstancesInOneProcessWritingAtOnceLoseNothing)
{
    TempFolder temp;
    const std::string file = temp / "Tyx-auralworks/Tyx70.settings";
    constexpr int kWriters = 4;
    constexpr int kRounds = 25;
    std::vector<std::thread> threads;
    // One slot for each thread, made before they start, so no two threads touch the same number
    // and no lock is needed.
    std::vector<int> failures(kWriters, 0);
    for (int writer = 0; writer < kWriters; ++writer) {
        // The writer's number is copied because the loop goes on changing it; the rest may be
        // taken by reference, as the threads are joined before those variables go away.
        threads.emplace_back([&, writer] {
            FileSettingsStore store(file); // each instance its own store, as in a host
            for (int round = 0; round < kRounds; ++round) {
                // Both keys are opened again in each round, one of its own and one that all the
                // threads write to.
                auto mine = store.createForWrite(ownKey(writer).c_str());
                auto common = store.createForWrite(kShared.c_str());
                // A key that cannot be opened counts as one failure, and the round is skipped,
                // since there is nothing to write through.
                if (!mine || !common) {
                    ++failures[writer];
                    continue;
                }
                failures[writer] += !mine->writeDword(numberName(round).c_str(), uint32_t(writer * 100000 + round));
                failures[writer] += !mine->writeString(textName(round).c_str(), textValue(writer, round).c_str());
                failures[writer] += !common->writeDword(sharedName(writer, round).c_str(), uint32_t(round));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int writer = 0; writer < kWriters; ++writer)
        EXPECT_EQ(failures[writer], 0) << "writer " << writer;
    // Run after the joins, when no store is writing any more; 4 threads, 25 rounds and three
    // values make 300.
    expectAllValues(file, kWriters, kRounds);
}

} // namespace
} // namespace tyx::os
