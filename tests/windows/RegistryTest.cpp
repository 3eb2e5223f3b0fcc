// The Win32 registry store against wine's real registry. Each test works in
// a sandbox of its own: two fresh keys stand for HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER, and an opener in front of the real one can refuse
// writing under the machine's root, as Windows does for a normal user.
#include "FakeMessageBox.h"
#include "Platform.h"
#include "RegistrySandbox.h"
#include "SettingsKeys.h"
#include "Tyx.h"
#include "VersionOnlyHost.h"
#include "Win32Registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace tyx;

namespace {

// Checks the registry store from both sides: tests act through the store and its key objects, then
// look at the result with plain registry calls, or plant values that way and read them through the
// store. An open goes from the store to the fixture's opener, which records it, may refuse it, and
// otherwise passes it to the real one. Two flags choose which root refuses writing. The two thread
// tests build a store of their own with a named lock, and the last test uses the platform's own
// store.
struct RegistryTest : ::testing::Test {
    // Named after the running test. It must stay declared before the store, whose initialiser
    // takes its two roots from here.
    test::RegistrySandbox sandbox{::testing::UnitTest::GetInstance()->current_test_info()->name(), false};
    // The opener looks at this on each call, so a test can set it after the store has been built.
    bool machineReadOnly = false; // as for a process without administrator rights
    bool userReadOnly = false;
    std::vector<std::string> opened; // "machine|user write|read|create path"

    os::Win32Registry store{os::Win32Registry::Roots{sandbox.machine, sandbox.user},
                            [this](HKEY root, const char* path, unsigned long access, bool create, HKEY* out) {
                                const bool machine = root == sandbox.machine;
                                // Creating counts as writing whatever access is asked. Otherwise
                                // the KEY_SET_VALUE bit decides, which KEY_WRITE contains and
                                // KEY_READ does not.
                                const bool writing = create || (access & KEY_SET_VALUE);
                                opened.push_back(std::string(machine ? "machine " : "user ") +
                                                 (create    ? "create "
                                                  : writing ? "write "
                                                            : "read ") +
                                                 path);
                                // Refuses before the registry is touched, so a denied create
                                // leaves no key behind. Reads pass even when the flag is set, as
                                // they must for the fallback tests. The cast to long makes the
                                // lambda's return types agree, since none is stated.
                                if (writing && (machine ? machineReadOnly : userReadOnly))
                                    return long(ERROR_ACCESS_DENIED);
                                return os::Win32Registry::openKey(root, path, access, create, out);
                            }};

    void SetUp() override { ASSERT_TRUE(sandbox.ready()); }

    // The raw value under one root, straight from the registry.
    struct Raw {
        bool found = false;
        DWORD type = 0;
        std::vector<BYTE> bytes;
    };
    // Goes round the store, so what was written is judged by the registry alone. A missing key or
    // value comes back with found false and no bytes.
    static Raw raw(HKEY root, const char* path, const char* name)
    {
        Raw value;
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return value;
        DWORD size = 0;
        // The first query has no buffer and yields the size and type; the second fills a buffer of
        // that size.
        if (RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
            value.bytes.resize(size);
            value.found = RegQueryValueExA(key, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS;
        }
        RegCloseKey(key);
        return value;
    }
    // Creates the key and its parents when needed. It returns void because ASSERT_EQ needs that,
    // and a failed assertion leaves this helper but not the calling test.
    static void put(HKEY root, const char* path, const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size));
        RegCloseKey(key);
    }
    static void putString(HKEY root, const char* path, const char* name, const std::string& text)
    {
        // The size counts the terminating NUL, as REG_SZ data should: "old.tyb" is stored as 8
        // bytes.
        put(root, path, name, REG_SZ, text.c_str(), DWORD(text.size() + 1));
    }
    // A key that cannot be opened for any reason counts as absent here.
    static bool exists(HKEY root, const char* path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    // Returns marker texts for a missing key or value, so neither can be confused with a stored
    // empty string. The size parameter plays the part of the caller's fixed field.
    std::string readString(const char* path, const char* name, size_t size = 300)
    {
        auto key = store.openForRead(path);
        if (!key) return "<no key>";
        // Filled with X so that a terminator the store left out would show up as extra letters.
        std::vector<char> out(size, 'X');
        return key->readString(name, out.data(), out.size()) ? std::string(out.data()) : "<no value>";
    }
};

} // namespace

TEST_F(RegistryTest, WritesGoUnderTheMachineKeyWithExactTypes)
{
    {
        // The block closes the key before the next one is opened and before the raw reads.
        auto key = store.createForWrite(kProductKey);
        ASSERT_TRUE(key);
        EXPECT_TRUE(key->writeString(kDefaultBankFileValue, "mine.tyb"));
        EXPECT_TRUE(key->writeString(kDefaultBankDirValue, ""));
    }
    {
        auto key = store.createForWrite(kMidiKey);
        ASSERT_TRUE(key);
        EXPECT_TRUE(key->writeDword("param000", 102));
    }
    const Raw file = raw(sandbox.machine, kProductKey, kDefaultBankFileValue);
    ASSERT_TRUE(file.found);
    EXPECT_EQ(DWORD(REG_SZ), file.type);
    EXPECT_EQ(std::vector<BYTE>({'m', 'i', 'n', 'e', '.', 't', 'y', 'b', 0}), file.bytes) << "with its NUL";
    const Raw empty = raw(sandbox.machine, kProductKey, kDefaultBankDirValue);
    EXPECT_EQ(std::vector<BYTE>({0}), empty.bytes) << "the empty string is one byte, the NUL";
    const Raw midi = raw(sandbox.machine, kMidiKey, "param000");
    EXPECT_EQ(DWORD(REG_DWORD), midi.type);
    // A REG_DWORD is stored low byte first, so 102 comes back as 102, 0, 0, 0.
    EXPECT_EQ(std::vector<BYTE>({102, 0, 0, 0}), midi.bytes);
    EXPECT_FALSE(exists(sandbox.user, kProductKey)) << "nothing under the user's key while the machine's is writable";
    EXPECT_EQ("mine.tyb", readString(kProductKey, kDefaultBankFileValue));
}

TEST_F(RegistryTest, OpeningFailsForMissingKeysAndCreatingMakesParents)
{
    EXPECT_FALSE(store.openForRead(kMidiKey));
    EXPECT_FALSE(store.openForWrite(kMidiKey)) << "opening for writing does not create";
    EXPECT_FALSE(exists(sandbox.machine, kProductKey));
    // The returned key is a temporary and closes at the end of the statement, so the checks that
    // follow open keys of their own.
    EXPECT_TRUE(store.createForWrite(kMidiKey));
    // The product key is a parent of the MIDI key, which is why creating the one brings the other
    // into being.
    EXPECT_TRUE(exists(sandbox.machine, kProductKey));
    EXPECT_TRUE(store.openForRead(kMidiKey));
    EXPECT_TRUE(store.openForWrite(kMidiKey));
}

TEST_F(RegistryTest, ReadOnlyMachineKeyFallsBackToTheUsersKey)
{
    machineReadOnly = true;
    // The helper does not pass through the fixture's opener, so the machine's values can be
    // planted although the flag is already set.
    putString(sandbox.machine, kProductKey, kDefaultBankDirValue, "C:\\banks\\");
    putString(sandbox.machine, kProductKey, kDefaultBankFileValue, "machine.tyb");

    // No key under the user's root exists yet either, so there is nothing to fall back to without
    // creating.
    EXPECT_FALSE(store.openForWrite(kProductKey)) << "the machine's key exists but refuses writing";
    {
        auto key = store.createForWrite(kProductKey);
        ASSERT_TRUE(key);
        // Only the file name is written; the directory is left out so that the two reads below
        // have to be answered from different roots.
        EXPECT_TRUE(key->writeString(kDefaultBankFileValue, "user.tyb"));
    }
    // Reading the bytes as a C string relies on the NUL being stored with the value.
    EXPECT_EQ("user.tyb", std::string(reinterpret_cast<const char*>(
                              raw(sandbox.user, kProductKey, kDefaultBankFileValue).bytes.data())));
    EXPECT_EQ("machine.tyb", std::string(reinterpret_cast<const char*>(
                                 raw(sandbox.machine, kProductKey, kDefaultBankFileValue).bytes.data())));
    EXPECT_EQ("user.tyb", readString(kProductKey, kDefaultBankFileValue)) << "the user's value comes first";
    EXPECT_EQ("C:\\banks\\", readString(kProductKey, kDefaultBankDirValue))
        << "a value the user's key lacks comes from the machine's";
    EXPECT_TRUE(store.openForWrite(kProductKey)) << "now the user's key is there to write";
}

TEST_F(RegistryTest, KeyTheUserHoldsIsWrittenThereEvenWhenTheMachineIsWritable)
{
    // Written by an earlier run without rights; a later run with them must
    // not write where it will not read.
    putString(sandbox.user, kProductKey, kDefaultBankFileValue, "old.tyb");
    // Both roots hold the value and both are writable here, so the presence of the user's key is
    // all that can steer the write.
    putString(sandbox.machine, kProductKey, kDefaultBankFileValue, "machine.tyb");
    {
        auto key = store.openForWrite(kProductKey);
        ASSERT_TRUE(key);
        EXPECT_TRUE(key->writeString(kDefaultBankFileValue, "new.tyb"));
    }
    EXPECT_EQ("new.tyb", readString(kProductKey, kDefaultBankFileValue));
    // Looks at the machine's raw value, because a read through the store prefers the user's and
    // would not show a write that went to both.
    EXPECT_EQ("machine.tyb", std::string(reinterpret_cast<const char*>(
                                 raw(sandbox.machine, kProductKey, kDefaultBankFileValue).bytes.data())));
}

TEST_F(RegistryTest, NeitherRootWritableMeansNoKey)
{
    machineReadOnly = userReadOnly = true;
    EXPECT_FALSE(store.createForWrite(kMidiKey));
    EXPECT_FALSE(store.openForWrite(kMidiKey));
    // Asked of the registry directly: a refused create must not leave an empty key behind under
    // either root.
    EXPECT_FALSE(exists(sandbox.machine, kMidiKey));
    EXPECT_FALSE(exists(sandbox.user, kMidiKey));
}

TEST_F(RegistryTest, ReadsCheckTypesSizesAndTerminators)
{
    const uint32_t number = 7;
    const uint16_t shortNumber = 7;
    const char unterminated[3] = {'a', 'b', 'c'};
    // One valid number, then one fault at a time: param001 has the right size but the wrong type,
    // param002 the right type but 2 bytes.
    put(sandbox.machine, kMidiKey, "param000", REG_DWORD, &number, 4);
    put(sandbox.machine, kMidiKey, "param001", REG_BINARY, &number, 4);
    put(sandbox.machine, kMidiKey, "param002", REG_DWORD, &shortNumber, 2);
    put(sandbox.machine, kMidiKey, "text", REG_SZ, unterminated, 3);
    // Longer than the 260-byte field it is later read into, which leaves room for 259 letters and
    // the NUL.
    putString(sandbox.machine, kMidiKey, "long", std::string(400, 'd'));

    auto key = store.openForRead(kMidiKey);
    ASSERT_TRUE(key);
    uint32_t value = 0;
    EXPECT_TRUE(key->readDword("param000", value));
    EXPECT_EQ(7u, value);
    EXPECT_FALSE(key->readDword("param001", value)) << "not a REG_DWORD";
    EXPECT_FALSE(key->readDword("param002", value)) << "not 4 bytes";
    EXPECT_FALSE(key->readDword("text", value));
    EXPECT_FALSE(key->readDword("missing", value));
    // Eight bytes would hold the 4 of param000, so the refusal must come from the type and not
    // from the size.
    char out[8];
    EXPECT_FALSE(key->readString("param000", out, sizeof out)) << "not a string";
    // The three stored bytes have no NUL, so the store has to add one; without it the X filling
    // would follow the letters.
    EXPECT_EQ("abc", readString(kMidiKey, "text")) << "a stored string without its NUL";
    EXPECT_EQ(std::string(259, 'd'), readString(kMidiKey, "long", 260)) << "cut to the field, terminated";
}

TEST_F(RegistryTest, FirstStartWithoutRightsStoresTheDefaultMapUnderTheUser)
{
    machineReadOnly = true;
    os::FakeMessageBox messages;
    os::ScopedPlatform scope{{&store, nullptr, &messages, nullptr, nullptr}};
    {
        // Building the plug-in is enough to store the default map; the block ends this instance
        // before the registry is examined.
        Tyx effect(test::versionOnlyHost);
    }
    // The streamed text is evaluated only when the check fails, and then there is a first message
    // to read.
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_FALSE(exists(sandbox.machine, kMidiKey));
    const Raw input = raw(sandbox.user, kMidiKey, "param000");
    const Raw den = raw(sandbox.user, kMidiKey, "param017");
    // The ends of the default map: param000 holds 102 and param017 holds 120, as RealRegistryTest
    // works out for all 18.
    EXPECT_EQ(std::vector<BYTE>({102, 0, 0, 0}), input.bytes);
    EXPECT_EQ(std::vector<BYTE>({120, 0, 0, 0}), den.bytes);

    // The next instance reads them back: an edit under the user's key shows.
    const DWORD controller = 7;
    // Changes 102 to 7 behind the store's back, so a 7 in the next instance can only have been
    // read from the user's key.
    put(sandbox.user, kMidiKey, "param000", REG_DWORD, &controller, 4);
    Tyx next(test::versionOnlyHost);
    EXPECT_EQ(7, next.getParameterController(0));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RegistryTest, NoWritableRootShowsTheKeyMessage)
{
    machineReadOnly = userReadOnly = true;
    os::FakeMessageBox messages;
    os::ScopedPlatform scope{{&store, nullptr, &messages, nullptr, nullptr}};
    Tyx effect(test::versionOnlyHost);
    // One message for the whole map, not one for each of its values.
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ((os::FakeMessageBox::Message{"Error...", "Could not create registry key for storing MIDI settings!"}),
              messages.shown[0]);
    EXPECT_EQ(102, effect.getParameterController(0)) << "the bindings in memory stay";
}

// One store used from several threads at once: each writeValues is seen
// whole (the 18 values of one write, never two writers' mixed), a thread may
// open keys while it holds one, and nobody waits for ever.
TEST_F(RegistryTest, ThreadsOfOneProcessReadEachWriteWholeAndMayNestKeys)
{
    // The process id keeps two runs on one machine from sharing the lock.
    const std::string lockName = "Local\\Tyx70 test " + std::to_string(GetCurrentProcessId()) + " threads";
    // Takes the real opener directly, because the fixture's appends to a vector that is not
    // guarded against several threads.
    os::Win32Registry shared{os::Win32Registry::Roots{sandbox.machine, sandbox.user}, &os::Win32Registry::openKey,
                             lockName.c_str()};
    constexpr int kWrites = 150;
    // The mixed counter takes failed writes as well as torn reads, so a single zero check covers
    // both.
    std::atomic<int> writersLeft{2}, mixed{0}, whole{0};
    // All 18 values of one write are the same number. The writers use 1000 to 1149 and 5000 to
    // 5149, which do not overlap, so values from two different writes can never be equal by
    // chance.
    auto writer = [&](uint32_t base) {
        char names[18][16];
        os::SettingsValue values[18];
        for (int i = 0; i < kWrites; ++i) {
            for (int p = 0; p < 18; ++p) {
                std::snprintf(names[p], sizeof names[p], "param%03d", p);
                values[p] = os::SettingsValue::dword(names[p], base + uint32_t(i));
            }
            // Opened and closed in each pass, so the other threads get their turn between writes.
            auto key = shared.createForWrite(kMidiKey);
            if (!key || !key->writeValues(values, 18)) ++mixed;
        }
        // Counted down after the last write; the readers run until both writers have done this.
        --writersLeft;
    };
    auto reader = [&](bool nest) {
        while (writersLeft > 0) {
            auto key = shared.openForRead(kMidiKey);
            // Until a writer has created the key there is nothing to open, so this is a retry and
            // not a failure.
            if (!key) continue;
            if (nest) { // the lock counts this thread's holds: no wait on itself
                auto again = shared.openForRead(kMidiKey);
                auto write = shared.createForWrite(kProductKey);
                if (!again || !write || !write->writeString(kDefaultBankFileValue, "nested.tyb")) ++mixed;
            }
            uint32_t first = 0, value = 0;
            // The first value is the yardstick for the other 17, and the loop stops at the first
            // that differs or cannot be read.
            bool same = key->readDword("param000", first);
            for (int p = 1; p < 18 && same; ++p) {
                char name[16];
                std::snprintf(name, sizeof name, "param%03d", p);
                same = key->readDword(name, value) && value == first;
            }
            ++(same ? whole : mixed);
        }
    };
    std::thread threads[] = {std::thread(writer, 1000u), std::thread(writer, 5000u), std::thread(reader, false),
                             std::thread(reader, true)};
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, mixed.load()) << "reads with values of two writes, or failed writes";
    // Without this, a run in which no read succeeded would pass as well.
    EXPECT_GT(whole.load(), 0);
}

// A key kept open on another thread makes others wait, but only for the
// store's bound; then they go on without the lock.
TEST_F(RegistryTest, AKeyHeldElsewhereDelaysOthersOnlyForTheBound)
{
    const std::string lockName = "Local\\Tyx70 test " + std::to_string(GetCurrentProcessId()) + " bound";
    // In milliseconds, short enough for a test and long enough to tell from an ordinary open.
    constexpr unsigned long kBound = 300;
    os::Win32Registry shared{os::Win32Registry::Roots{sandbox.machine, sandbox.user}, &os::Win32Registry::openKey,
                             lockName.c_str(), kBound};
    std::atomic<bool> holding{false}, release{false};
    std::thread holder([&] {
        auto key = shared.openForRead(kProductKey);
        // Nothing is written through this key, so the lock stays held until the thread ends.
        auto created = shared.createForWrite(kProductKey); // held until its first write or its closing
        holding = true;
        // Ends by itself after about 10 seconds (1000 waits of 10 ms) if release is never set.
        for (int i = 0; i < 1000 && !release; ++i)
            Sleep(10);
    });
    // The clock must not start before the other thread has its keys, or there might be nothing to
    // wait for.
    while (!holding)
        Sleep(1);
    const auto start = std::chrono::steady_clock::now();
    {
        auto key = shared.createForWrite(kProductKey);
        ASSERT_TRUE(key);
        EXPECT_TRUE(key->writeString(kDefaultBankFileValue, "late.tyb"));
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Set after the time was taken, so the wait measured above ended through the bound and not
    // because the holder let go.
    release = true;
    holder.join();
    // Allows 50 ms for coarse timers: with a bound of 300, a wait of 250 or more passes.
    EXPECT_GE(waited.count(), long(kBound) - 50) << "the other thread's key holds the lock";
    EXPECT_LT(waited.count(), 5000) << "the wait is bounded";
    EXPECT_EQ("late.tyb", readString(kProductKey, kDefaultBankFileValue));
}

// The platform's own store: the registry with the real roots. The process's
// HKEY_LOCAL_MACHINE (this suite's sandbox, through the test main) then
// holds the key by its exact name.
TEST(RealRegistryTest, PluginCreatesTheMidiKeyUnderHkeyLocalMachine)
{
    // No ScopedPlatform is active, so this is the default settings service.
    ASSERT_NE(nullptr, dynamic_cast<os::Win32Registry*>(os::platform().settings));
    {
        Tyx effect(test::versionOnlyHost);
    }
    HKEY key = nullptr;
    // The path is spelled out instead of using the constant, so a changed constant would be
    // noticed here.
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tyx-auralworks\\Tyx70\\MIDI", 0, KEY_QUERY_VALUE, &key));
    char name[16];
    for (int p = 0; p < 18; ++p) {
        std::snprintf(name, sizeof name, "param%03d", p);
        // The query overwrites size with the length it found, so it has to start at 4 again for
        // each value.
        DWORD type = 0, value = 0, size = sizeof value;
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size))
            << name;
        EXPECT_EQ(DWORD(REG_DWORD), type);
        // For example, param003 is 105 and param004 is 107, up to 120 for param017.
        EXPECT_EQ(p < 4 ? 102u + p : 103u + p, value) << name; // controller 106 is not in the default map
    }
    RegCloseKey(key);
}
