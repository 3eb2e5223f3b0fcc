// The settings file store: where the file lives, keys and typed values and
// their failures, values cut to the caller's buffer, damaged files, and a
// folder that cannot be written.
#include "FileSettingsStore.h"
#include "SettingsFile.h"
#include "BoundedChild.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sys/wait.h>

namespace tyx::os {
namespace {

using test::readFile;
using test::ScopedEnvironment;
using test::TempFolder;
using test::writeFile;

// Both keys live in the one settings file, each under its own section header. kMidi is a child of
// kProduct, so the tests can tell a key from the keys above and below it.
constexpr const char* kProduct = "SOFTWARE\\Tyx-auralworks\\Tyx70";
constexpr const char* kMidi = "SOFTWARE\\Tyx-auralworks\\Tyx70\\MIDI";

// Gives each test a folder of its own and a store that finds it through XDG_CONFIG_HOME. The order
// of the members matters: C++ builds them as declared, so the folder must be there before the
// variable names it, and the variable must be set before the store is built from the environment.
// With store moved up, a test could reach the user's real settings.
class SettingsStoreTest : public ::testing::Test {
protected:
    TempFolder temp;
    ScopedEnvironment config{"XDG_CONFIG_HOME", temp.path()};
    // Spelled out instead of asked from filePath(), so a test that plants or inspects the file
    // also checks that the store looks in this place.
    std::string file = temp / "Tyx-auralworks/Tyx70.settings";
    FileSettingsStore store; // from the environment, as the plug-in uses it

    // Turns a read into one comparable string: "<missing>" when the read fails, which keeps a
    // failure apart from a stored empty string. The buffer starts as "untouched", so a read that
    // reports success without filling it shows up as that word. Values longer than 299 bytes come
    // back cut.
    std::string readString(SettingsKey& key, const char* name)
    {
        char out[300] = "untouched";
        return key.readString(name, out, sizeof out) ? out : "<missing>";
    }
};

TEST(SettingsStoreLocation, FollowsXdgConfigHomeThenHome)
{
    TempFolder temp;
    {
        // With both variables set, XDG_CONFIG_HOME wins and no .config part is added to it.
        ScopedEnvironment config("XDG_CONFIG_HOME", temp / "cfg");
        ScopedEnvironment home("HOME", temp / "home");
        EXPECT_EQ(FileSettingsStore().filePath(), temp / "cfg/Tyx-auralworks/Tyx70.settings");
    }
    // Unset, empty and relative values of XDG_CONFIG_HOME all count as not set, so the path falls
    // back to .config under HOME. A relative value taken as it stands would make the file's place
    // depend on the working directory.
    for (const std::optional<std::string>& config :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("relative/cfg")}) {
        ScopedEnvironment xdg("XDG_CONFIG_HOME", config);
        ScopedEnvironment home("HOME", temp / "home");
        EXPECT_EQ(FileSettingsStore().filePath(), temp / "home/.config/Tyx-auralworks/Tyx70.settings");
    }
    // A path given to the constructor is used as it is, with no folder or file name added.
    EXPECT_EQ(FileSettingsStore("/x/y.settings").filePath(), "/x/y.settings");
}

TEST(SettingsStoreLocation, WithoutHomeNothingCanBeOpenedOrCreated)
{
    // With neither variable there is no folder to build a path from. The path is then empty and
    // the calls below return null, and do not fall back to some other folder.
    ScopedEnvironment xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnvironment home("HOME", std::nullopt);
    FileSettingsStore store;
    EXPECT_EQ(store.filePath(), "");
    EXPECT_EQ(store.createForWrite(kProduct), nullptr);
    EXPECT_EQ(store.openForWrite(kProduct), nullptr);
    EXPECT_EQ(store.openForRead(kProduct), nullptr);
}

TEST_F(SettingsStoreTest, NothingIsWrittenUntilAKeyIsWritten)
{
    // Failed opens must leave no trace on disk, so the folder is checked after both of them.
    EXPECT_EQ(store.openForRead(kProduct), nullptr);
    EXPECT_EQ(store.openForWrite(kProduct), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp / "Tyx-auralworks"));

    // createForWrite makes the folder at once but not the file; the file first appears with
    // writeValues below.
    auto created = store.createForWrite(kProduct);
    ASSERT_NE(created, nullptr);
    struct stat folder {
    }, settings{};
    ASSERT_EQ(::stat((temp / "Tyx-auralworks").c_str(), &folder), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits. Folder and
    // file are open to their owner alone.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // A created key appears with its first values, so no reader finds it empty.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(store.openForRead(kProduct), nullptr);
    ASSERT_TRUE(created->writeValues(nullptr, 0)); // no values: the key alone
    ASSERT_EQ(::stat(file.c_str(), &settings), 0);
    EXPECT_EQ(settings.st_mode & 0777, 0600u);
    EXPECT_NE(store.openForRead(kProduct), nullptr);
    EXPECT_NE(store.openForWrite(kProduct), nullptr);
    // A key counts as present when a key below it is stored, though it has no section of its own.
    // The reverse does not hold: storing the product key does not bring its MIDI child into being.
    EXPECT_NE(store.openForRead("SOFTWARE\\Tyx-auralworks"), nullptr);
    EXPECT_EQ(store.openForRead(kMidi), nullptr);
    EXPECT_EQ(store.openForRead("SOFTWARE\\Tyx-aural"), nullptr); // a prefix of a name is not a parent
}

TEST_F(SettingsStoreTest, BothTypesRoundTripThroughTheFile)
{
    // Holds what the line format could trip over: line breaks, a tab, backslashes, control bytes,
    // text that looks like a section, a type prefix or a comment, and UTF-8 bytes outside ASCII.
    const std::string tricky = "line one\nline two\r\ttab \\ back\\slash \x01\x1f\x7f [x] a=b str:c dword:1 "
                               "# not a comment \xc3\xa9t\xc3\xa9";
    {
        // The block ends the life of both writing keys before anything is read back, so the values
        // below must come from the file.
        auto product = store.createForWrite(kProduct);
        ASSERT_NE(product, nullptr);
        EXPECT_TRUE(product->writeString("defbankfile", "live.tyb"));
        EXPECT_TRUE(product->writeString("defbankdir", "/home/me/banks/"));
        EXPECT_TRUE(product->writeString("tricky", tricky.c_str()));
        EXPECT_TRUE(product->writeString("empty", ""));
        auto midi = store.createForWrite(kMidi);
        ASSERT_NE(midi, nullptr);
        // Stores param000 = 102 up to param017 = 119, with 999 at param005 so that one value
        // breaks the run. Each write must also keep the product key's values, which share the
        // file.
        for (uint32_t p = 0; p < 18; ++p) {
            char name[16];
            std::snprintf(name, sizeof name, "param%03u", p);
            EXPECT_TRUE(midi->writeDword(name, p == 5 ? 999 : 102 + p));
        }
        // The largest 32-bit number; a store that went through a signed int could lose it.
        EXPECT_TRUE(midi->writeDword("largest", 0xffffffffu));
    }

    FileSettingsStore other; // a second instance sees what the first wrote
    auto product = other.openForRead(kProduct);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(readString(*product, "defbankfile"), "live.tyb");
    EXPECT_EQ(readString(*product, "defbankdir"), "/home/me/banks/");
    EXPECT_EQ(readString(*product, "tricky"), tricky);
    EXPECT_EQ(readString(*product, "empty"), "");
    auto midi = other.openForRead(kMidi);
    ASSERT_NE(midi, nullptr);
    for (uint32_t p = 0; p < 18; ++p) {
        char name[16];
        std::snprintf(name, sizeof name, "param%03u", p);
        uint32_t value = 0;
        EXPECT_TRUE(midi->readDword(name, value)) << name;
        EXPECT_EQ(value, p == 5 ? 999 : 102 + p) << name;
    }
    uint32_t largest = 0;
    EXPECT_TRUE(midi->readDword("largest", largest));
    EXPECT_EQ(largest, 0xffffffffu);

    // Human-readable, one value per line, nothing that could break a line.
    const std::string text = readFile(file);
    // The line break in front of the header shows that it starts a line and is not the first one
    // in the file.
    EXPECT_NE(text.find("\n[SOFTWARE\\Tyx-auralworks\\Tyx70\\MIDI]\n"), std::string::npos);
    EXPECT_NE(text.find("\nparam000=dword:102\n"), std::string::npos);
    EXPECT_NE(text.find("\ndefbankdir=str:/home/me/banks/\n"), std::string::npos);
    // The C++ literal doubles each backslash. In the file a line break reads as \n, a backslash as
    // two, and control bytes without a short form as \x and two hex digits, so the value stays on
    // one line.
    EXPECT_NE(text.find("\ntricky=str:line one\\nline two\\r\\ttab \\\\ back\\\\slash \\x01\\x1f\\x7f"),
              std::string::npos);
}

TEST_F(SettingsStoreTest, KeysAndNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    auto key = store.createForWrite(kProduct);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->writeString("DefBankFile", "a.tyb"));
    // The key is found under another spelling, and the write through it must land in the existing
    // section.
    auto upper = store.openForWrite("software\\TYX-AURALWORKS\\tyx70");
    ASSERT_NE(upper, nullptr);
    EXPECT_TRUE(upper->writeString("defbankfile", "b.tyb")); // the same value, replaced
    EXPECT_EQ(readString(*store.openForRead(kProduct), "DEFBANKFILE"), "b.tyb");
    const std::string text = readFile(file);
    // The name written first stays in the file while the value is the later one, so a hand-edited
    // spelling survives later writes.
    EXPECT_NE(text.find("[SOFTWARE\\Tyx-auralworks\\Tyx70]\nDefBankFile=str:b.tyb\n"), std::string::npos) << text;
}

TEST_F(SettingsStoreTest, MissingValuesAndWrongTypesFailAndLeaveTheBufferAlone)
{
    auto key = store.createForWrite(kProduct);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->writeString("text", "hello"));
    ASSERT_TRUE(key->writeDword("number", 7));

    // Both outputs start with known contents, so a failed read that touches them is noticed.
    // Callers can therefore put a default in the buffer and ignore a failed read.
    char out[16] = "previous";
    uint32_t number = 1234;
    EXPECT_FALSE(key->readString("absent", out, sizeof out));
    EXPECT_FALSE(key->readString("number", out, sizeof out)); // a number is not a string
    EXPECT_FALSE(key->readString(nullptr, out, sizeof out));
    EXPECT_STREQ(out, "previous");
    EXPECT_FALSE(key->readDword("absent", number));
    EXPECT_FALSE(key->readDword("text", number)); // a string is not a number
    EXPECT_EQ(number, 1234u);

    // Names and values the file could not hold are refused, not mangled.
    for (const char* name : {"", "a=b", "with space", "[section", "#comment", ";comment", "new\nline"})
        EXPECT_FALSE(key->writeDword(name, 1)) << name;
    EXPECT_FALSE(key->writeString("text", nullptr));
    // One byte over the limit. The refused writes must also leave the earlier "hello" in place,
    // which the read after them checks.
    const std::string tooLong(SettingsFile::kMaxStringBytes + 1, 'x');
    EXPECT_FALSE(key->writeString("text", tooLong.c_str()));
    EXPECT_EQ(readString(*key, "text"), "hello");
    // A backslash at either end or a doubled one would give an empty part in the path, a bracket
    // would clash with the section header, and a tab is a control character.
    for (const char* path : {"", "\\SOFTWARE", "SOFTWARE\\", "SOFTWARE\\\\Tyx", "A[1]", "tab\there"})
        EXPECT_EQ(store.createForWrite(path), nullptr) << path;
}

TEST_F(SettingsStoreTest, AKeyOpenedForReadingCannotWrite)
{
    // The writing key is a temporary that is gone at the end of this statement; its value is
    // already in the file.
    ASSERT_TRUE(store.createForWrite(kProduct)->writeDword("number", 1));
    auto reader = store.openForRead(kProduct);
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->writeDword("number", 2));
    EXPECT_FALSE(reader->writeString("text", "x"));
    uint32_t number = 0;
    // The refused writes must not change the reader's own copy either.
    EXPECT_TRUE(reader->readDword("number", number));
    EXPECT_EQ(number, 1u);
}

// The default bank's pair and the MIDI map are written with one writeValues:
// all of it is stored or none, and a key reads the file as it was opened.
TEST_F(SettingsStoreTest, ValuesWrittenTogetherAreStoredTogetherAndReadFromOneSnapshot)
{
    auto key = store.createForWrite(kProduct);
    ASSERT_NE(key, nullptr);
    // The sound value comes first on purpose: a store that wrote values one at a time would have
    // kept defbankfile before it met the bad name.
    const SettingsValue withABadName[] = {SettingsValue::string("defbankfile", "a.tyb"),
                                          SettingsValue::string("bad=name", "x")};
    EXPECT_FALSE(key->writeValues(withABadName, 2));
    EXPECT_EQ(store.openForRead(kProduct), nullptr) << "nothing of it, not even the key";

    const SettingsValue first[] = {SettingsValue::string("defbankfile", "a.tyb"),
                                   SettingsValue::string("defbankdir", "/a/"), SettingsValue::dword("n", 1)};
    // The same key still works after the refused batch, and this write is what first puts the key
    // into the file.
    ASSERT_TRUE(key->writeValues(first, 3));
    auto before = store.openForRead(kProduct);
    ASSERT_NE(before, nullptr);
    const SettingsValue second[] = {SettingsValue::string("defbankfile", "b.tyb"),
                                    SettingsValue::string("defbankdir", "/b/")};
    // Writes through a separate store, as another instance of the plug-in would, while before and
    // key are still open. The number n is left out to show that a batch replaces just the names it
    // holds.
    ASSERT_TRUE(FileSettingsStore(file).openForWrite(kProduct)->writeValues(second, 2));

    // The two reads are joined so that a mixed pair, such as a.tyb with /b/, fails the comparison.
    EXPECT_EQ(readString(*before, "defbankfile") + readString(*before, "defbankdir"), "a.tyb/a/");
    auto after = store.openForRead(kProduct);
    EXPECT_EQ(readString(*after, "defbankfile") + readString(*after, "defbankdir"), "b.tyb/b/");
    uint32_t number = 0;
    EXPECT_TRUE(after->readDword("n", number) && number == 1) << "values not written again are kept";
    // The writing key does not notice the other store's /b/; to see newer values, a caller has to
    // open the key again.
    EXPECT_EQ(readString(*key, "defbankdir"), "/a/") << "a writing key reads what it wrote";
}

TEST_F(SettingsStoreTest, LongValuesAreCutToTheBufferWithoutWritingPastIt)
{
    const std::string longValue(300, 'd');
    ASSERT_TRUE(store.createForWrite(kProduct)->writeString("defbankdir", longValue.c_str()));
    auto key = store.openForRead(kProduct);
    ASSERT_NE(key, nullptr);
    // The sizes sit around the edges for a 300-byte value: 1 has room for the terminator alone,
    // 300 loses the last byte, 301 fits exactly and 400 has room to spare. A cut value still
    // counts as a successful read.
    for (size_t size : {size_t(1), size_t(2), size_t(8), size_t(260), size_t(300), size_t(301), size_t(400)}) {
        // Puts 16 guard bytes on either side of the space handed to the store. For size 8 the
        // store owns indexes 16 to 23, and 0 to 15 and 24 to 39 must still hold '#'.
        std::vector<char> guarded(size + 32, '#');
        ASSERT_TRUE(key->readString("defbankdir", guarded.data() + 16, size)) << size;
        // One byte goes to the terminator: size 8 gives 7 characters, size 301 gives all 300, and
        // size 400 gives 300 as well.
        const size_t expected = std::min(size - 1, longValue.size());
        EXPECT_EQ(std::string(guarded.data() + 16), longValue.substr(0, expected)) << size;
        for (size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(guarded[i], '#') << "before, size " << size;
            EXPECT_EQ(guarded[16 + size + i], '#') << "after, size " << size;
        }
    }
    char untouched = '#';
    EXPECT_FALSE(key->readString("defbankdir", &untouched, 0)); // no room even for the terminator
    EXPECT_EQ(untouched, '#');
}

// A file damaged in several ways at once: the values that still parse are
// read, everything else reads as missing; values under a damaged section
// header never land in the key above it.
const std::string kDamaged = std::string("[SOFTWARE\\Tyx-auralworks\\Tyx70]\n"
                                         "defbankfile=str:good.tyb\n"
                                         "defbankdir=str:/bad\\q escape\n"
                                         "raw\x01"
                                         "control=str:x\n"
                                         "\x00\xff\xfe binary \x00 garbage\n"
                                         "overflow=dword:4294967296\n"
                                         "negative=dword:-1\n"
                                         "nul=str:a\\x00b\n"
                                         "cutescape=str:abc\\x4\n"
                                         "unknown=bin:0102\n"
                                         "noequals\n",
                                         200) +
                             "huge=str:" + std::string(SettingsFile::kMaxLineBytes + 10, 'h') +
                             "\n"
                             "[SOFTWARE\\Broken\n"
                             "lost=dword:1\n"
                             "[SOFTWARE\\Tyx-auralworks\\Tyx70\\MIDI]\n"
                             "  param000 = dword:102\r\n"
                             "param001=dword:103\n"
                             "param002=dwo";

TEST_F(SettingsStoreTest, ADamagedFileReadsAsMissingValuesWhereItIsDamaged)
{
    // The folder has to be made first, since building a store creates nothing on disk.
    ASSERT_TRUE(store.createFolder());
    writeFile(file, kDamaged);
    auto product = store.openForRead(kProduct);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(readString(*product, "defbankfile"), "good.tyb");
    // An unknown escape spoils its whole value, and an escaped zero byte is refused because a C
    // string would end there. The raw control byte is not dropped to make the name rawcontrol.
    for (const char* name : {"defbankdir", "rawcontrol", "nul", "cutescape", "unknown", "huge", "lost"})
        EXPECT_EQ(readString(*product, name), "<missing>") << name;
    uint32_t number = 77;
    // 4294967296 is one more than 32 bits can hold, and it must fail instead of wrapping to 0. The
    // value lost is a number, so this read, not the string read above, shows that it did not slip
    // into the product key.
    for (const char* name : {"overflow", "negative", "lost"})
        EXPECT_FALSE(product->readDword(name, number)) << name;
    EXPECT_EQ(number, 77u);
    // A header without its closing bracket opens no key.
    EXPECT_EQ(store.openForRead("SOFTWARE\\Broken"), nullptr);

    auto midi = store.openForRead(kMidi);
    ASSERT_NE(midi, nullptr);
    EXPECT_TRUE(midi->readDword("param000", number)); // spaces and CRLF of a hand edit are fine
    EXPECT_EQ(number, 102u);
    EXPECT_TRUE(midi->readDword("param001", number));
    EXPECT_EQ(number, 103u);
    // The file ends in the middle of the type, so there is no value to read.
    EXPECT_FALSE(midi->readDword("param002", number)); // cut off at the end
}

TEST_F(SettingsStoreTest, WritingOverADamagedFileKeepsWhatStillParsesAndTheDamagedCopy)
{
    ASSERT_TRUE(store.createFolder());
    writeFile(file, kDamaged);
    // The key can be opened because its own header is sound; damage elsewhere in the file does not
    // block writing.
    auto midi = store.openForWrite(kMidi);
    ASSERT_NE(midi, nullptr);
    ASSERT_TRUE(midi->writeDword("param002", 104));

    // Parses the file directly instead of going through the store, so damaged lines that were
    // carried over would be counted.
    const SettingsFile repaired = SettingsFile::parse(readFile(file));
    EXPECT_EQ(repaired.damagedLines(), 0u);
    // Stops the test here if the value is gone, since the next line follows the pointer.
    ASSERT_NE(repaired.find(kProduct, "defbankfile"), nullptr);
    EXPECT_EQ(repaired.find(kProduct, "defbankfile")->text, "good.tyb");
    EXPECT_EQ(repaired.find(kMidi, "param000")->number, 102u);
    EXPECT_EQ(repaired.find(kMidi, "param001")->number, 103u);
    EXPECT_EQ(repaired.find(kMidi, "param002")->number, 104u);
    EXPECT_EQ(repaired.find(kProduct, "lost"), nullptr);
    // The damaged original is kept whole beside it, for recovery by hand.
    EXPECT_EQ(readFile(file + FileSettingsStore::kDamagedSuffix), kDamaged);

    // The next write finds a sound file and keeps that copy as it is.
    ASSERT_TRUE(midi->writeDword("param003", 105));
    EXPECT_EQ(readFile(file + FileSettingsStore::kDamagedSuffix), kDamaged);
}

TEST_F(SettingsStoreTest, RandomBytesReadAsNothingAndCanBeWrittenOver)
{
    ASSERT_TRUE(store.createFolder());
    // The fixed seed gives the same bytes in every run, so a failing round can be repeated.
    std::mt19937 random(70);
    for (int round = 0; round < 20; ++round) {
        // Lengths run from 0 to 69999, so an empty file is allowed too.
        std::string bytes(size_t(random() % 70000), '\0');
        for (char& c : bytes)
            c = char(random());
        writeFile(file, bytes);
        auto key = store.openForRead(kProduct);
        if (key) { // a random file could, in principle, hold the header
            char out[8];
            uint32_t number;
            // The results are ignored because random bytes promise nothing; the reads just have to
            // return without harm.
            key->readString("defbankfile", out, sizeof out);
            key->readDword("param000", number);
        }
        auto created = store.createForWrite(kMidi);
        ASSERT_NE(created, nullptr);
        // Storing the round number ties the value read back to this round's write.
        ASSERT_TRUE(created->writeDword("param000", uint32_t(round)));
        uint32_t number = 0;
        EXPECT_TRUE(store.openForRead(kMidi)->readDword("param000", number));
        EXPECT_EQ(number, uint32_t(round));
        EXPECT_EQ(SettingsFile::parse(readFile(file)).damagedLines(), 0u);
    }
}

TEST_F(SettingsStoreTest, AFileTooLargeToBeOursIsReadOnlyInPart)
{
    ASSERT_TRUE(store.createFolder());
    std::string text = "[SOFTWARE\\Tyx-auralworks\\Tyx70]\nfirst=dword:1\n";
    // Blank lines fill the whole size limit, which pushes beyond past it while the header and
    // first stay within.
    text += std::string(SettingsFile::kMaxFileBytes, '\n');
    text += "beyond=dword:2\n";
    writeFile(file, text);
    auto key = store.openForWrite(kProduct);
    ASSERT_NE(key, nullptr);
    uint32_t number = 0;
    EXPECT_TRUE(key->readDword("first", number));
    EXPECT_FALSE(key->readDword("beyond", number));
    // The rewritten file holds what was read plus the new value, so it shrinks to a few lines. The
    // copy beside it must be the full original, including the part past the limit that was not
    // read.
    ASSERT_TRUE(key->writeDword("second", 3));
    EXPECT_LT(readFile(file).size(), 1000u);
    EXPECT_EQ(readFile(file + FileSettingsStore::kDamagedSuffix), text);
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsNeverWrittenOver)
{
    ASSERT_TRUE(store.createFolder());
    // A directory blocks reading even for root, whom permission bits would not stop.
    std::filesystem::create_directory(file); // exists, but cannot be read as a file
    EXPECT_EQ(store.openForRead(kProduct), nullptr);
    EXPECT_EQ(store.createForWrite(kProduct), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

// A FIFO in the file's place: opening it for reading would wait for a
// writer, and reading it for data, for ever. It reads as missing values and
// is never written over.
TEST_F(SettingsStoreTest, AFifoInPlaceOfTheFileReadsAsMissingValuesWithoutWaiting)
{
    ASSERT_TRUE(store.createFolder());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // The checks run in a child process so that a store that waits on the FIFO cannot hang the
    // whole test run. Each step returns its own number, so the exit status tells which one failed.
    const int status = tyx::test::runInChild([&] {
        if (!(store.load() == SettingsFile{})) return 10;
        if (store.openForRead(kMidi) != nullptr) return 11;
        if (store.openForWrite(kMidi) != nullptr) return 12;
        if (store.createForWrite(kMidi) != nullptr) return 13;
        // The change itself reports success, so update may fail here just because the file cannot
        // be read.
        return store.update([](SettingsFile&) { return true; }) ? 14 : 0;
    });
    EXPECT_EQ(status, 0) << (status == tyx::test::kHung ? "the store waited on the FIFO" : "");
    struct stat info {};
    // lstat looks at the path without opening it, so it cannot block on the FIFO, and it would not
    // follow a link put in its place.
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "never replaced";
}

// Checks run in a child process that cannot write the settings folder: as
// root, the child drops to an unprivileged user (root may write anywhere).
int checkReadOnlyStore(const std::string& file, bool folderWritable)
{
    // Returns a number for each failed check, because the parent sees nothing of the child but its
    // exit status. Opening for write must fail up front, while the existing value stays readable.
    FileSettingsStore store(file);
    if (store.createForWrite(kMidi) != nullptr) return 10;    // a new key
    if (store.createForWrite(kProduct) != nullptr) return 11; // an existing key
    if (store.openForWrite(kProduct) != nullptr) return 12;
    auto key = store.openForRead(kProduct);
    if (!key) return 13;
    char out[32];
    if (!key->readString("defbankfile", out, sizeof out) || std::strcmp(out, "kept.tyb") != 0) return 14;
    // A writable folder may gain a lock file, so this is checked just for the read-only one.
    if (!folderWritable && std::filesystem::exists(file + FileSettingsStore::kLockSuffix)) return 15;
    return 0;
}

// Forks so that the change of user stays in the child. The child leaves through _exit, which skips
// the exit handlers and buffered output it inherited from the test program.
void expectReadOnly(const std::string& folder, const std::string& file, bool folderWritable)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Sets the real, effective and saved user together, so the child cannot switch back to
        // root. Status 2 marks a failed switch, apart from the 10 to 15 of the checks.
        if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
        ::_exit(checkReadOnlyStore(file, folderWritable));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << folder;
}

TEST_F(SettingsStoreTest, AReadOnlyFolderOrFileCannotBeWrittenButCanBeRead)
{
    ASSERT_TRUE(store.createForWrite(kProduct)->writeString("defbankfile", "kept.tyb"));
    const std::string folder = temp / "Tyx-auralworks";
    // The write above may have left a lock file; with it gone, one found later must come from the
    // child.
    std::filesystem::remove(file + FileSettingsStore::kLockSuffix);
    // Root's child runs as another user, for whom 0755 already forbids writing. An ordinary user's
    // child still owns the folder, so there the owner's write bit must go as well.
    const bool root = ::geteuid() == 0;
    ::chmod(temp.path().c_str(), 0755);
    ::chmod(file.c_str(), 0644);

    ::chmod(folder.c_str(), root ? 0755 : 0555); // root's folder is read-only to the child
    expectReadOnly(folder, file, false);

    // A writable folder with a read-only file: the file was made so on purpose.
    ::chmod(folder.c_str(), 0777);
    ::chmod(file.c_str(), 0444);
    // Replacing a file by rename needs write permission on the folder alone, so the store has to
    // respect the file's own mode to pass.
    expectReadOnly(folder, file, true);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(readFile(file).find("defbankfile=str:kept.tyb") != std::string::npos, true);
}

} // namespace
} // namespace tyx::os
