// The host's reader of Tyx70 bank and preset files: records, names, clamping,
// the refusals, and choosing a program by index or name.
#include "BoundedChild.h"
#include "ProgramFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace {

// Builds bank and preset files as byte strings, feeds them to ProgramFile and checks the records,
// or the refusal and its message. Most tests use parse on bytes in memory; those about FIFOs,
// links, folders and the shipped bank go through read and writePreset on real paths. The refusal
// table starts from one valid bank and one valid preset, kBank and kPreset, and damages copies of
// them. The last table checks how find turns a text into a program index.
std::string bankBytes(const std::vector<ProgramRecord>& programs, const std::string& identifier = "07xT")
{
    return programFileBytes(identifier, ProgramFile::kBankKind, programs);
}

// Same layout as a bank but with the preset kind and a single record: 5 header bytes and one
// record of 96 make 101 bytes.
std::string presetBytes(const ProgramRecord& program, const std::string& identifier = "07xT")
{
    return programFileBytes(identifier, ProgramFile::kPresetKind, {program});
}

// Compares names and values exactly, so it suits only expected values already within 0..1, which
// parse leaves unclamped. The ASSERT on the size keeps the loop inside both vectors, but it
// returns from this helper only; the calling test carries on.
void expectSamePrograms(const std::vector<ProgramRecord>& actual, const std::vector<ProgramRecord>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name) << "program " << i;
        for (size_t p = 0; p < actual[i].values.size(); ++p)
            EXPECT_EQ(actual[i].values[p], expected[i].values[p]) << "program " << i << ", parameter " << p;
    }
}

TEST(ProgramFile, BankAndPresetReadWholeInEitherIdentifierOrderIgnoringTrailingBytes)
{
    const std::vector<ProgramRecord> bank = samplePrograms(17);
    // The second identifier is the first with its four bytes reversed. Both must give the same
    // records, with the values read in the same byte order.
    for (const char* identifier : {"07xT", "Tx70"}) {
        std::string error;
        ProgramFile file;
        ASSERT_TRUE(file.parse(bankBytes(bank, identifier) + "trailing bytes", ProgramFile::Kind::Bank, "b", error))
            << identifier << ": " << error;
        expectSamePrograms(file.programs(), bank);

        // Parses into the object that still holds the bank, so the comparison with a single
        // program also shows that a new parse replaces the old records instead of adding to them.
        ASSERT_TRUE(file.parse(presetBytes(bank[9], identifier) + "x", ProgramFile::Kind::Preset, "p", error))
            << identifier << ": " << error;
        expectSamePrograms(file.programs(), {bank[9]});
    }
}

TEST(ProgramFile, NamesEndAtTheFirstNulOrFillAllTwentyFourBytes)
{
    std::vector<ProgramRecord> bank = samplePrograms(17);
    bank[0].name = "ABCDEFGHIJKLMNOPQRSTUVWX"; // 24 characters: no terminator in the file
    // Appending the NUL as a character keeps it inside the string; in one literal, the conversion
    // to std::string would stop there. The 20 characters fit the 24-byte field, so the leftover
    // bytes do reach the file and the reader has to stop before them.
    bank[1].name = std::string("short") + '\0' + "leftover bytes";
    bank[2].name = "";
    std::string error;
    ProgramFile file;
    ASSERT_TRUE(file.parse(bankBytes(bank), ProgramFile::Kind::Bank, "b", error)) << error;
    EXPECT_EQ(file.programs()[0].name, "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(file.programs()[1].name, "short");
    EXPECT_EQ(file.programs()[2].name, "");
    EXPECT_EQ(file.programs()[3].name, "Program 3"); // the 24-byte name did not run into its values
}

TEST(ProgramFile, ValuesOutsideZeroToOneAreClampedLikeThePluginStoresThem)
{
    ProgramRecord program = samplePrograms(1)[0];
    program.values[0] = 1.5f;
    program.values[1] = -0.2f;
    program.values[2] = std::numeric_limits<float>::max();
    // The smallest step below zero: it must become 0 like any other negative value, which a check
    // with a tolerance would not notice.
    program.values[3] = -std::numeric_limits<float>::denorm_min();
    program.values[4] = 1.0f;
    std::string error;
    ProgramFile file;
    ASSERT_TRUE(file.parse(presetBytes(program), ProgramFile::Kind::Preset, "p", error)) << error;
    const auto& values = file.programs()[0].values;
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(values[3], 0.0f);
    EXPECT_EQ(values[4], 1.0f);
    // An ordinary value next to the clamped ones must come through unchanged.
    EXPECT_EQ(values[5], program.values[5]);
}

// A valid bank or preset with one byte position overwritten, or cut.
struct RefusalCase {
    const char* label;
    // The kind asked of parse, which may differ from the kind written in the bytes; the
    // PresetAsBank and BankAsPreset rows depend on that difference.
    ProgramFile::Kind kind;
    std::string bytes;
    const char* message;
};

// Returns a copy with one stored value replaced. The offset is header, whole records, name, then 4
// bytes per parameter: for program 16 and parameter 17 that is 5 + 16 * 96 + 24 + 4 * 17 = 1633,
// the last four bytes of a 1637-byte bank. Indices are not checked, so they must lie inside the
// given file.
std::string withValue(std::string bytes, int program, int parameter, float value)
{
    const size_t at = ProgramFile::kHeaderBytes + (size_t)program * ProgramFile::kRecordBytes +
                      ProgramFile::kNameBytes + 4 * (size_t)parameter;
    // Copying the bits keeps a NaN and its sign as they are. The loop then writes the lowest byte
    // first whatever the machine's own order: infinity, 0x7F800000, is stored as 00 00 80 7F.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = (char)((bits >> (8 * i)) & 0xff);
    return bytes;
}

// Takes the bytes by value, so kBank and kPreset stay valid for the other rows. The table uses it
// at offset 4, the kind byte that follows the four identifier bytes.
std::string withByte(std::string bytes, size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

class ProgramFileRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ProgramFileRefusalTest, RefusedWholeWithAMessage)
{
    const RefusalCase& c = GetParam();
    std::string error;
    ProgramFile file;
    // Loads a valid preset first, so that the object holds a program when the refusal comes. With
    // a fresh object, the check for an empty list would pass even if parse left old records in
    // place.
    ASSERT_TRUE(file.parse(presetBytes(samplePrograms(1)[0]), ProgramFile::Kind::Preset, "p", error)) << error;
    EXPECT_FALSE(file.parse(c.bytes, c.kind, "'x.tyb'", error));
    EXPECT_TRUE(file.programs().empty()); // nothing of the refused file, nothing of the one before
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The message must stay on one line, since the render tool reports a failure as a single line
    // of standard error.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

const std::string kBank = bankBytes(samplePrograms(17));
const std::string kPreset = presetBytes(samplePrograms(1)[0]);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
using Kind = ProgramFile::Kind;

// The rows also fix which fault is named first. A 101-byte preset offered as a bank is called a
// preset, not a short bank, so the kind is judged before the full length; once its kind byte is
// 0x37 it counts as a bank and is reported as cut short. A full bank is 5 + 17 * 96 = 1637 bytes,
// so 1636 is the longest cut. NaN is refused with either sign bit, in the first value as in the
// very last.
INSTANTIATE_TEST_SUITE_P(
    ProgramFile, ProgramFileRefusalTest,
    ::testing::Values(
        RefusalCase{"Empty", Kind::Bank, "", "too short to be a Tyx70 bank (0 bytes; a bank file is 1637 bytes)"},
        RefusalCase{"HeaderOnlyPartly", Kind::Preset, "07xT", "too short"},
        RefusalCase{"WrongIdentifier", Kind::Bank, "RIFF" + kBank.substr(4), "it starts with 'RIFF', not '07xT'"},
        RefusalCase{"IdentifierMixedUp", Kind::Bank, "07Tx" + kBank.substr(4), "not a Tyx70 bank file"},
        RefusalCase{"PresetAsBank", Kind::Bank, kPreset, "is a preset file, not a bank"},
        RefusalCase{"BankAsPreset", Kind::Preset, kBank, "is a bank file, not a preset"},
        RefusalCase{"MidiSettingsAsBank", Kind::Bank, withByte(kBank, 4, 0x0B), "is a MIDI-settings file"},
        RefusalCase{"UnknownKind", Kind::Preset, withByte(kPreset, 4, 'A'), "unknown kind byte 0x41"},
        RefusalCase{"BankCutShort", Kind::Bank, kBank.substr(0, 1636), "cut short: 1636 bytes"},
        RefusalCase{"BankOfOneRecord", Kind::Bank, withByte(kPreset, 4, 0x37), "cut short: 101 bytes"},
        RefusalCase{"PresetCutShort", Kind::Preset, kPreset.substr(0, 100), "cut short: 100 bytes"},
        RefusalCase{"NaNInTheLastBankProgram", Kind::Bank, withValue(kBank, 16, 17, kNaN),
                    "program 16 \"Program 16\", parameter 17 holds NaN"},
        RefusalCase{"NaNInAPreset", Kind::Preset, withValue(kPreset, 0, 0, -kNaN),
                    "damaged: \"Program 0\", parameter 0 holds NaN"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// An infinity is a value beyond either end, clamped as the plug-in's loader
// clamps every stored value.
TEST(ProgramFile, InfinitiesAreClampedLikeAnyValueOutsideZeroToOne)
{
    std::string error;
    ProgramFile file;
    // The two replaced values sit in the middle of the bank and at its very end, so the clamping
    // is seen to reach the last parameter of the last program.
    ASSERT_TRUE(file.parse(withValue(withValue(kBank, 3, 6, kInfinity), 16, 17, -kInfinity), Kind::Bank, "b", error))
        << error;
    EXPECT_EQ(file.programs()[3].values[6], 1.0f);
    EXPECT_EQ(file.programs()[16].values[17], 0.0f);
    ASSERT_TRUE(file.parse(withValue(kPreset, 0, 0, -kInfinity), Kind::Preset, "p", error)) << error;
    EXPECT_EQ(file.programs()[0].values[0], 0.0f);
}

// A FIFO given as a bank would wait for a writer in open, then for data.
TEST(ProgramFile, AFifoIsRefusedWithoutWaiting)
{
    TempFolder scratch;
    ASSERT_EQ(::mkfifo((scratch / "fifo.tyb").c_str(), 0600), 0);
    // Runs the read in a child process, so a reader that blocks on the FIFO is reported as kHung
    // instead of stopping the whole test run. The result comes back as a number: 10 means the FIFO
    // was accepted, 11 that it was refused with another message, 0 that all is well.
    const int status = tyx::test::runInChild([&] {
        std::string error;
        ProgramFile file;
        if (file.read(scratch / "fifo.tyb", Kind::Bank, error)) return 10;
        return error == "cannot read bank '" + (scratch / "fifo.tyb") + "': not a regular file" ? 0 : 11;
    });
    EXPECT_EQ(0, status) << (status == tyx::test::kHung ? "the reader waited on the FIFO" : "");
}

TEST(ProgramFile, MissingFileAndFolderCannotBeRead)
{
    TempFolder scratch;
    std::string error;
    ProgramFile file;
    EXPECT_FALSE(file.read(scratch / "missing.tyx", Kind::Preset, error));
    EXPECT_NE(error.find("cannot read preset '" + (scratch / "missing.tyx") + "': No such file"), std::string::npos)
        << error;
    EXPECT_FALSE(file.read(scratch / "", Kind::Bank, error));
    EXPECT_NE(error.find("cannot read bank"), std::string::npos) << error;

    // The same object has just failed twice; a good file must still load into it, which shows that
    // a failure leaves nothing behind that blocks the next read.
    writeFile(scratch / "bank.tyb", kBank);
    EXPECT_TRUE(file.read(scratch / "bank.tyb", Kind::Bank, error)) << error;
    EXPECT_EQ(file.programs().size(), 17u);
}

// --save-preset writes as the plug-in saves: through a link into the file it
// points at, under a name of the folder's full length, never over a
// read-only file.
TEST(ProgramFile, APresetIsWrittenWholeThroughLinksAndUnderLongNames)
{
    TempFolder scratch;
    ProgramRecord program;
    program.name = "saved";
    program.values.fill(0.25f);
    std::string error;
    writeFile(scratch / "target.tyx", "old");
    // The link's target is a bare name, which the system resolves against the link's own folder
    // and not the working directory.
    std::filesystem::create_symlink("target.tyx", scratch / "link.tyx");
    // With ".tyx" the name has 255 characters, the usual limit for one file name. A writer that
    // formed a temporary name by adding to it would fail here.
    const std::string longName(251, 'p');
    for (const std::string& name : {std::string("link.tyx"), longName + ".tyx"}) {
        ASSERT_TRUE(ProgramFile::writePreset(scratch / name, program, error)) << error;
        ProgramFile file;
        ASSERT_TRUE(file.read(scratch / name, Kind::Preset, error)) << error;
        EXPECT_EQ(file.programs()[0].name, "saved");
    }
    // The link must still be a link, and the old three-byte target must now have the size of a
    // preset. Replacing the link itself with a new file would fail both checks.
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "link.tyx"));
    EXPECT_EQ(std::filesystem::file_size(scratch / "target.tyx"), ProgramFile::kPresetBytes);

    // A folder in the place of the file cannot be written over, and the error has to name the
    // path.
    std::filesystem::create_directory(scratch / "folder.tyx");
    EXPECT_FALSE(ProgramFile::writePreset(scratch / "folder.tyx", program, error));
    EXPECT_NE(error.find("cannot write preset '" + (scratch / "folder.tyx") + "'"), std::string::npos) << error;
}

// The bank the repository ships, written by the plug-in's own code: the
// reader sees the factory programs in it.
TEST(ProgramFile, ShippedFactoryBankReads)
{
    std::string error;
    ProgramFile file;
    ASSERT_TRUE(file.read(FACTORY_BANK, Kind::Bank, error)) << error;
    const auto& programs = file.programs();
    EXPECT_EQ(programs[0].name, "*init");
    EXPECT_EQ(programs[4].name, "dotted 8th slow tape");
    EXPECT_EQ(programs[6].name, "wow tape");
    EXPECT_EQ(programs[16].name, "16th slapback");
    EXPECT_EQ(programs[0].values[3], 0.624961f); // *init's DlyTime
    EXPECT_EQ(programs[6].values[12], 0.5f);     // wow tape's Rate
    EXPECT_EQ(programs[1].values[6], 0.9975f);   // wiper's Fbck
}

struct FindCase {
    const char* text;
    int index; // -1: refused
    // Looked at only when index is -1; the rows that find a program leave it empty.
    const char* message;
};

class ProgramFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(ProgramFindTest, ByIndexOrByName)
{
    const FindCase& c = GetParam();
    std::vector<ProgramRecord> bank = samplePrograms(17);
    // Two pairs differ in case only and one pair is identical, so exact matches, matches that
    // ignore case and ambiguous ones can be told apart. The other programs keep their sample
    // names, such as "Program 2".
    bank[3].name = "Echo";
    bank[4].name = "ECHO";
    bank[5].name = "wow tape";
    bank[6].name = "Wow Tape";
    bank[7].name = "Slap";
    bank[8].name = "Slap"; // the same name twice: the first is chosen
    bank[9].name = "12";   // a name that looks like an index
    std::string error;
    ProgramFile file;
    ASSERT_TRUE(file.parse(bankBytes(bank), Kind::Bank, "'x.tyb'", error)) << error;
    // Emptied so that the text checked below can only come from find.
    error.clear();
    EXPECT_EQ(file.find(c.text, error), c.index);
    if (c.index < 0) {
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Digits are tried as an index first: "007" gives 7, "12" gives 12 although program 9 has that
// name, and a number too large for 64 bits is refused as out of range instead of wrapping. Then an
// exact name wins, the first one if repeated, so "Slap" gives 7. Only without an exact match is
// case ignored, and then one program must match: "program 2" gives 2, while "echo" fits 3 and 4
// and is refused. Blanks count, so "Program 2 " matches nothing.
INSTANTIATE_TEST_SUITE_P(
    ProgramFile, ProgramFindTest,
    ::testing::Values(FindCase{"0", 0, ""}, FindCase{"16", 16, ""}, FindCase{"007", 7, ""},
                      FindCase{"12", 12, ""}, // digits are an index, never a name
                      FindCase{"17", -1, "program 17 is outside 0..16"},
                      FindCase{"99999999999999999999", -1, "outside 0..16"}, FindCase{"Program 2", 2, ""},
                      FindCase{"program 2", 2, ""}, FindCase{"Echo", 3, ""}, FindCase{"ECHO", 4, ""},
                      FindCase{"echo", -1, "ambiguous in 'x.tyb': it matches 3 \"Echo\" 4 \"ECHO\""},
                      FindCase{"Wow Tape", 6, ""}, FindCase{"WOW TAPE", -1, "ambiguous"}, FindCase{"Slap", 7, ""},
                      FindCase{"slap", -1, "ambiguous"}, FindCase{"Program 2 ", -1, "no program named 'Program 2 '"},
                      FindCase{"nothing", -1, "no program named 'nothing' in 'x.tyb'"}));

} // namespace
