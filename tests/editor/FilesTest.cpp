// Bank, preset and MIDI-settings files and the default bank, with real files
// in a temporary folder and fakes only for the dialog, the messages and the
// settings store.
#include "BoundedChild.h"
#include "CPresetSystemEditor.h"
#include "DesktopMessageBox.h"
#include "FakeFileDialog.h"
#include "FakeMessageBox.h"
#include "FakeSettingsStore.h"
#include "FileContents.h"
#include "Platform.h"
#include "PosixCurrentDirectory.h"
#include "PresetFiles.h"
#include "ProgramName.h"
#include "Quantiser.h"
#include "ScopedEnvironment.h"
#include "SettingsKeys.h"
#include "TempFolder.h"
#include "Tyx.h"
#include "VersionOnlyHost.h"
#include "ZenityFileDialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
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

void putFloat(Bytes& bytes, size_t at, float v)
{
    // The bits are copied rather than converted, so a NaN or an infinity reaches the file as the
    // exact pattern given.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = (uint8_t)(bits >> (8 * i));
}

using test::nameOf;

// Gives each test a fresh plug-in instance over fake services and a temporary folder of its own. A
// test queues an answer in dialog, calls an editor operation with the parent window as argument,
// then looks at the files, the programs, messages.shown and the store. The services are declared
// before scope and effect because both work with pointers to them and have to be destroyed first.
struct FilesTest : ::testing::Test {
    test::TempFolder scratch{"tyx-files"};
    fs::path folder = scratch.path();
    // Read before a test runs, since saving and loading move the process's working directory to
    // the folder of the chosen file.
    fs::path startDirectory = fs::current_path();
    os::FakeSettingsStore store;
    os::FakeMessageBox messages;
    os::FakeFileDialog dialog;
    os::PosixCurrentDirectory directory;
    std::unique_ptr<os::ScopedPlatform> scope;
    std::unique_ptr<Tyx> effect;

    void SetUp() override
    {
        // The services must be in place before the instance is made: its constructor already reads
        // the store for the default bank and may show a message.
        scope = std::make_unique<os::ScopedPlatform>(os::Services{&store, &dialog, &messages, &directory, nullptr});
        effect.reset(new Tyx(test::versionOnlyHost));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the instance goes while its services are still installed. The
        // working directory is put back last, so the process no longer stands in the temporary
        // folder when scratch is destroyed.
        effect.reset();
        scope.reset();
        fs::current_path(startDirectory);
    }
    CPresetSystemEditor& editor() { return *static_cast<CPresetSystemEditor*>(effect->getEditor()); }
    // A reference to the live record: setName and setValue through it change what the next save
    // writes, without passing through setParameter.
    CProgram& program(int i) { return *effect->getProgramRecord(i); }
    std::string path(const char* name) const { return (folder / name).string(); }
    // Joins the messages shown so far as "caption|text;", for instance "Error...|Invalid file
    // format!;". One comparison then checks number, order and wording together, and the text
    // serves as the explanation when a test expected no message.
    std::string messageTexts() const
    {
        std::string all;
        for (const auto& m : messages.shown)
            all += m.caption + "|" + m.text + ";";
        return all;
    }
    void saveBankAs(const char* name)
    {
        // The answer has to be queued before the operation, which asks the dialog while it runs.
        dialog.answer(path(name));
        editor().saveBank(nullptr);
    }
};

} // namespace

TEST_F(FilesTest, BankRoundTripRestoresEveryNameAndValue)
{
    program(3).setName("abcdefghijklmnopqrstuvwx"); // 24 characters: no terminator in the file
    program(4).setName("short");
    // The values run through 0/96 to 96/96, both ends of the range included, and repeat after 97
    // steps. Program 1 begins at 18/96, program 5 at 90/96 and wraps to 0 at its eighth parameter.
    // Neighbouring fields therefore differ, and a record or value read from a shifted place shows
    // up.
    for (int i = 0; i < kNumPrograms; ++i)
        for (int j = 0; j < kNumSoundParameters; ++j)
            program(i).setValue(j, (float)((i * 18 + j) % 97) / 96.0f);
    effect->selectProgram(5);
    saveBankAs("mine.tyb");

    const Bytes bytes = test::readBytes(folder / "mine.tyb");
    // 5 header bytes and 17 records of 96 bytes make 1637; a record is a 24-byte name followed by
    // 18 floats of 4 bytes. The test stops here on another size, since the lines below index into
    // the buffer.
    ASSERT_EQ(1637u, bytes.size());
    // Four identifier bytes, then one that differs with the kind of file: 0x37 for a bank, 0x21
    // for a preset and 0x0B for MIDI settings, as the next test shows.
    EXPECT_EQ(Bytes({'0', '7', 'x', 'T', 0x37}), Bytes(bytes.begin(), bytes.begin() + 5));
    EXPECT_EQ('x', bytes[5 + 3 * 96 + 23]) << "the 24th character fills the field";
    // Offset 394, the byte after the "t" of "short": a name with room to spare is followed by a
    // zero.
    EXPECT_EQ(0, bytes[5 + 4 * 96 + 5]);

    BankRecords saved;
    // decodeBank answers nullptr for a good file and otherwise the message text, so the bytes are
    // checked apart from the editor's own loading.
    ASSERT_EQ(nullptr, decodeBank(bytes.data(), bytes.size(), saved));
    // Overwrites the programs in memory, so the names and values checked below have to come from
    // the file.
    effect->loadFactoryPrograms();
    dialog.answer(path("mine.tyb"));
    editor().loadBank(nullptr);
    EXPECT_TRUE(messages.shown.empty()) << messageTexts();
    EXPECT_EQ(0, effect->getCurrentProgramIndex());
    EXPECT_EQ("abcdefghijklmnopqrstuvwx", nameOf(program(3)));
    EXPECT_EQ("short", nameOf(program(4)));
    // Exact comparison is right here: the expected value is computed by the same expression as the
    // one stored, and the file keeps all 32 bits.
    for (int i = 0; i < kNumPrograms; ++i)
        for (int j = 0; j < kNumSoundParameters; ++j)
            ASSERT_EQ((float)((i * 18 + j) % 97) / 96.0f, program(i).getValue(j)) << i << "/" << j;
    EXPECT_EQ(program(0).getValue(kFbck), effect->getParameter(kFbck)) << "program 0 is applied";
}

TEST_F(FilesTest, PresetAndMidiFilesByteForByte)
{
    // savePreset takes the current program, so the record changed below must be the selected one.
    effect->selectProgram(9);
    program(9).setName("ab");
    for (int j = 0; j < kNumSoundParameters; ++j)
        program(9).setValue(j, j == 0 ? 1.0f : 0.0f);
    dialog.answer(path("p.tyx"));
    editor().savePreset(nullptr);
    // 5 header bytes and one 96-byte record. Starting from zeros also demands that the name field
    // is zero after "ab", with nothing left of the longer name the program may have had.
    Bytes expected(101, 0);
    const uint8_t head[] = {'0', '7', 'x', 'T', 0x21, 'a', 'b'};
    std::memcpy(expected.data(), head, sizeof head);
    // Offset 29 is the first value: 5 header bytes and 24 bytes of name. The other 17 values are
    // 0.0f, which is four zero bytes already present in expected.
    putFloat(expected, 29, 1.0f); // 00 00 80 3F
    EXPECT_EQ(expected, test::readBytes(folder / "p.tyx"));
    EXPECT_EQ(0x3F, expected[32]);

    // One changed, one removed and one untouched binding, so the first three entries of the file
    // show three different cases.
    effect->bindController(kInput, 5);
    effect->unbindParameter(kOutput);
    dialog.answer(path("m.tym"));
    editor().saveMidiSettingsFile(nullptr);
    const Bytes midi = test::readBytes(folder / "m.tym");
    // 5 header bytes and 18 controllers of 4 bytes each.
    ASSERT_EQ(77u, midi.size());
    // Controllers are little-endian 32-bit integers in parameter order: 5 for Input, then 0x3E7 =
    // 999 for the unbound Output, then 104 for the third parameter, which keeps the controller it
    // started with.
    EXPECT_EQ(Bytes({'0', '7', 'x', 'T', 0x0B, 5, 0, 0, 0, 0xE7, 0x03, 0, 0, 104, 0, 0, 0}),
              Bytes(midi.begin(), midi.begin() + 17));
}

TEST_F(FilesTest, IdentifierInEitherOrderForBanksOnly)
{
    saveBankAs("a.tyb");
    Bytes bytes = test::readBytes(folder / "a.tyb");
    // The same four characters in reverse order; the fifth byte, which tells the kind, stays as it
    // was.
    std::memcpy(bytes.data(), "Tx70", 4);
    // Changes the first value of program 0 in the file, so a successful load can be told from one
    // that did nothing.
    putFloat(bytes, 5 + 24, 0.125f);
    test::writeBytes(folder / "b.tyb", bytes);
    dialog.answer(path("b.tyb"));
    editor().loadBank(nullptr);
    EXPECT_TRUE(messages.shown.empty()) << messageTexts();
    EXPECT_EQ(0.125f, program(0).getValue(kInput));

    dialog.answer(path("m.tym"));
    editor().saveMidiSettingsFile(nullptr);
    Bytes midi = test::readBytes(folder / "m.tym");
    std::memcpy(midi.data(), "Tx70", 4);
    test::writeBytes(folder / "n.tym", midi);
    // The file holds a controller for Input. Unbinding it first means that a load, had it been
    // accepted, would show as a binding that came back.
    effect->unbindParameter(kInput);
    dialog.answer(path("n.tym"));
    editor().loadMidiSettingsFile(nullptr);
    EXPECT_EQ("Error...|Invalid file format!;", messageTexts());
    EXPECT_EQ(kNotAssigned, effect->getParameterController(kInput));
}

TEST_F(FilesTest, WrongKindsAndDamagedFilesChangeNothing)
{
    saveBankAs("bank.tyb");
    dialog.answer(path("preset.tyx"));
    editor().savePreset(nullptr);
    Bytes bank = test::readBytes(folder / "bank.tyb");
    // The header is intact but the data stops inside program 10: 5 + 10 * 96 = 965 bytes hold the
    // first ten records, and the remaining 35 are part of the next.
    Bytes shortBank(bank.begin(), bank.begin() + 1000);
    test::writeBytes(folder / "short.tyb", shortBank);
    Bytes nanBank = bank;
    // Offset 1633, the last four bytes of the file. Everything before it is valid, so a loader
    // that stored values as it read them would already have changed program 16 when it met this
    // one.
    putFloat(nanBank, 5 + 16 * 96 + 24 + 4 * 17, NAN); // the very last value
    test::writeBytes(folder / "nan.tyb", nanBank);
    Bytes nanPreset = test::readBytes(folder / "preset.tyx");
    // A NaN with the other sign, in the first value of the preset: the sign must make no
    // difference to the refusal.
    putFloat(nanPreset, 5 + 24, -NAN);
    test::writeBytes(folder / "nan.tyx", nanPreset);
    test::writeBytes(folder / "empty.tyb", {});
    // The size is that of a bank, so the refusal has to come from the identifier and not from the
    // length.
    test::writeBytes(folder / "garbage.tyb", Bytes(1637, 0xAB));

    // A file, the operation it is given to and the message expected. The member pointer lets one
    // loop drive the three load operations.
    struct Case {
        const char* file;
        void (CPresetSystemEditor::*load)(void*);
        const char* message;
    } cases[] = {
        {"preset.tyx", &CPresetSystemEditor::loadBank, "Not a bank file!"},
        {"bank.tyb", &CPresetSystemEditor::loadPreset, "Not a preset file!"},
        {"bank.tyb", &CPresetSystemEditor::loadMidiSettingsFile, "Not a midi settings file!"},
        {"garbage.tyb", &CPresetSystemEditor::loadBank, "Invalid file format!"},
        {"empty.tyb", &CPresetSystemEditor::loadBank, "Invalid file format!"},
        {"short.tyb", &CPresetSystemEditor::loadBank, "Damaged bank file: it is too short and was not loaded!"},
        {"nan.tyb", &CPresetSystemEditor::loadBank,
         "Damaged bank file: it holds a value that is not a number and was not loaded!"},
        {"nan.tyx", &CPresetSystemEditor::loadPreset,
         "Damaged preset file: it holds a value that is not a number and was not loaded!"},
    };
    // Set after bank.tyb was written, so program 16 in memory differs from program 16 in the files
    // and any part of a bank that got through would replace 0.33 or the name.
    for (int j = 0; j < kNumSoundParameters; ++j)
        program(16).setValue(j, 0.33f);
    program(16).setName("kept");
    for (const Case& c : cases) {
        messages.shown.clear();
        dialog.answer(path(c.file));
        (editor().*c.load)(nullptr);
        // Exactly one message for a refused file. The test stops otherwise, since the next lines
        // read shown[0].
        ASSERT_EQ(1u, messages.shown.size()) << c.file;
        EXPECT_EQ("Error...", messages.shown[0].caption);
        EXPECT_EQ(c.message, messages.shown[0].text) << c.file;
        EXPECT_EQ("kept", nameOf(program(16))) << c.file;
        EXPECT_EQ(0.33f, program(16).getValue(kDen)) << "never half-loaded: " << c.file;
        // The controller the instance started with: a bank given to the MIDI loader must not have
        // its bytes taken for bindings.
        EXPECT_EQ(109, effect->getParameterController(kFbck));
    }
}

// An infinity is a value beyond either end of 0..1: clamped as the store
// clamps every value, in a bank and in a preset alike.
TEST_F(FilesTest, InfinitiesLoadClampedToZeroOrOne)
{
    saveBankAs("bank.tyb");
    dialog.answer(path("preset.tyx"));
    editor().savePreset(nullptr);
    Bytes bank = test::readBytes(folder / "bank.tyb");
    // The offset skips the header, four whole records and the name of program 4, then counts 4
    // bytes for each parameter before kFbck.
    putFloat(bank, 5 + 4 * 96 + 24 + 4 * kFbck, INFINITY);
    putFloat(bank, 5 + 16 * 96 + 24 + 4 * kDen, -INFINITY);
    test::writeBytes(folder / "inf.tyb", bank);
    Bytes preset = test::readBytes(folder / "preset.tyx");
    putFloat(preset, 5 + 24 + 4 * kMix, -INFINITY);
    putFloat(preset, 5 + 24 + 4 * kDepth, INFINITY);
    test::writeBytes(folder / "inf.tyx", preset);

    dialog.answer(path("inf.tyb"));
    editor().loadBank(nullptr);
    EXPECT_EQ(1.0f, program(4).getValue(kFbck));
    EXPECT_EQ(0.0f, program(16).getValue(kDen));
    // A preset is loaded into the current program, and loading the bank has made program 0
    // current.
    effect->selectProgram(9);
    dialog.answer(path("inf.tyx"));
    editor().loadPreset(nullptr);
    EXPECT_EQ(0.0f, program(9).getValue(kMix));
    EXPECT_EQ(1.0f, program(9).getValue(kDepth));
    // getParameter answers from the sound in use and getValue from the stored record; both have to
    // hold the clamped value after a load.
    EXPECT_EQ(0.0f, effect->getParameter(kMix)) << "the loaded preset is applied";
    EXPECT_EQ(1.0f, effect->getParameter(kDepth));
    EXPECT_TRUE(messages.shown.empty()) << messageTexts();
}

// A host saves a project as the values getParameter answers (switches as 0
// and 1) and restores them through setParameter, in index or reverse
// order. A bank saved afterwards is byte for byte the bank saved before,
// whichever program was current; the host still reads 0 and 1.
TEST_F(FilesTest, ABankSavedAfterAHostRestoreIsTheBankSavedBefore)
{
    program(5).setValue(kPower, 1.0f); // a switch value of an older file, read as on
    // 17 programs in two orders give 34 rounds. All work on the same instance, so a change that
    // crept into the bank in one round would be carried into the following ones, while before.tyb
    // is taken anew each time.
    for (bool reverse : {false, true}) {
        for (int current = 0; current < kNumPrograms; ++current) {
            SCOPED_TRACE(std::string(reverse ? "reverse" : "index") + " order, program " + std::to_string(current));
            effect->selectProgram(current);
            saveBankAs("before.tyb");
            // What the host keeps: the readings of the current program alone, where a switch
            // stored as 0.75 has become a plain 1.
            float project[kNumParameters];
            for (int i = 0; i < kNumParameters; ++i)
                project[i] = effect->getParameter(i);
            for (int n = 0; n < kNumParameters; ++n) {
                // In reverse order n = 0 gives the last index and n = kNumParameters - 1 gives
                // index 0. The order matters because one parameter can decide how another is read,
                // as kDlyClk does for kDlyTime.
                const int i = reverse ? kNumParameters - 1 - n : n;
                // Writing 1 back to a switch that is on must leave the stored value alone, be it
                // 0.75 or the 1.0 given to program 5 above; the same holds for 0 and a switch that
                // is off.
                effect->setParameter(i, project[i]);
            }
            saveBankAs("after.tyb");
            // In clock mode the host reads, and so restores, the clock's
            // delay as DlyTime, and the store takes it as it takes every
            // restored value: the one field of the current program left out.
            const bool clock = isSwitchOn(program(current).getValue(kDlyClk));
            // Byte offset of the current program's DlyTime: the header, the records before it, its
            // name, then 4 bytes for each earlier parameter.
            const size_t clockDelay = 5 + 96 * (size_t)current + 24 + 4 * kDlyTime;
            Bytes before = test::readBytes(folder / "before.tyb"), after = test::readBytes(folder / "after.tyb");
            ASSERT_EQ(before.size(), after.size());
            // The four bytes are zeroed in both copies, which takes them out of the comparison and
            // leaves the other offsets as they are.
            if (clock) std::fill_n(before.begin() + clockDelay, 4, 0), std::fill_n(after.begin() + clockDelay, 4, 0);
            // Looks for the first differing byte instead of comparing the vectors, so that the
            // message can name the place. Offset 233, for example, gives (233 - 5) / 96 = program
            // 2 and (228 % 96 - 24) / 4 = parameter 3. With no difference the search ends at the
            // size.
            size_t differ = 0;
            while (differ < before.size() && before[differ] == after[differ])
                ++differ;
            ASSERT_EQ(before.size(), differ)
                << "program " << (differ - 5) / 96 << ", parameter " << ((differ - 5) % 96 - 24) / 4 << " changed";
            for (int i = 0; i < kNumParameters; ++i)
                EXPECT_EQ(project[i], effect->getParameter(i)) << "parameter " << i;
        }
    }
    // A switch the host turns over is stored as the bank's own value.
    effect->selectProgram(2);
    effect->setParameter(kHiCut, 1.0f);
    effect->setParameter(kPower, 0.0f);
    // Turning a switch over does write the record, with 0.75 for on and 0.25 for off, while the
    // host goes on reading 1 and 0.
    EXPECT_EQ(0.75f, program(2).getValue(kHiCut));
    EXPECT_EQ(0.25f, program(2).getValue(kPower));
    EXPECT_EQ(1.0f, effect->getParameter(kHiCut));
    EXPECT_EQ(0.0f, effect->getParameter(kPower));
    EXPECT_TRUE(messages.shown.empty()) << messageTexts();
}

TEST_F(FilesTest, PresetGoesIntoTheCurrentProgramOnly)
{
    // Five characters, so the name's terminator is at offset 10 of the preset file and the bytes
    // from 11 to 28 are unused.
    program(2).setName("five!");
    program(2).setValue(kMix, 0.9f);
    effect->selectProgram(2);
    dialog.answer(path("p.tyx"));
    editor().savePreset(nullptr);

    Bytes preset = test::readBytes(folder / "p.tyx");
    std::memcpy(preset.data() + 5 + 6, "garbage", 7); // after the NUL: ignored
    // Finite but above the range: the file is accepted and the value limited, unlike a NaN, which
    // makes the whole file refused.
    putFloat(preset, 5 + 24 + 4 * kFbck, 1.5f);
    test::writeBytes(folder / "q.tyx", preset);

    // Another program than the one saved, so that the name and kMix found in program 9 can have
    // come from the file alone.
    effect->selectProgram(9);
    dialog.answer(path("q.tyx"));
    editor().loadPreset(nullptr);
    EXPECT_TRUE(messages.shown.empty()) << messageTexts();
    EXPECT_EQ("five!", nameOf(program(9)));
    EXPECT_EQ(0.9f, program(9).getValue(kMix));
    EXPECT_EQ(1.0f, program(9).getValue(kFbck)) << "1.5 is stored as 1";
    EXPECT_EQ(1.0f, effect->getParameter(kFbck)) << "and applied";
    EXPECT_EQ(9, effect->getCurrentProgramIndex());
    // Compared on kFbck because the loaded file has its own value there, and because nothing in
    // this test changed it in the other programs, program 2 included.
    for (int i = 0; i < kNumPrograms; ++i)
        if (i != 9) {
            EXPECT_EQ(kFactoryPrograms[i].values[kFbck], program(i).getValue(kFbck)) << i;
        }
}

TEST_F(FilesTest, MidiFileValuesOutsideTheControllersUnbind)
{
    dialog.answer(path("m.tym"));
    editor().saveMidiSettingsFile(nullptr);
    Bytes midi = test::readBytes(folder / "m.tym");
    // Each entry takes four bytes, low byte first: bytes 5 to 8 are Input and 9 to 12 are Output.
    // 0xE7 and 0x03 give 0x03E7 = 999, the number a saved file holds for an unbound parameter.
    midi[5] = 0xE7; // Input: 999
    midi[6] = 0x03;
    midi[9] = 7; // Output: 7
    test::writeBytes(folder / "n.tym", midi);
    dialog.answer(path("n.tym"));
    editor().loadMidiSettingsFile(nullptr);
    EXPECT_EQ(kNotAssigned, effect->getParameterController(kInput));
    EXPECT_EQ(7, effect->getParameterController(kOutput));
    // The store already counts 18 writes once the instance is made; neither the save nor the load
    // adds one.
    EXPECT_TRUE(store.writes.size() == 18u) << "loading a file writes no stored settings";
}

TEST_F(FilesTest, DialogsFollowTheLastDirectory)
{
    fs::create_directory(folder / "sub");
    // The editor keeps directories with a trailing slash, so the expected text has one too.
    const std::string sub = (folder / "sub").string() + "/";
    dialog.answer(sub + "x.tyb");
    editor().saveBank(nullptr);
    EXPECT_EQ(sub, editor().getLastDirectory());
    // Joining an empty path adds the trailing slash that current_path() leaves off; without it the
    // two normalised paths would differ.
    EXPECT_EQ(fs::path(sub).lexically_normal(), (fs::current_path() / "").lexically_normal());
    EXPECT_STREQ("x.tyb", editor().getBankFileName());

    dialog.cancel();
    editor().loadPreset(nullptr);
    dialog.cancel();
    editor().loadMidiSettingsFile(nullptr);
    dialog.cancel();
    editor().loadBank(nullptr);
    // One request for each operation in the order called: saveBank, loadPreset,
    // loadMidiSettingsFile, loadBank. The indices below rely on it.
    ASSERT_EQ(4u, dialog.requests.size());
    EXPECT_EQ("", dialog.requests[0].initialFileName);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(sub, dialog.requests[i].initialDirectory) << i;
    EXPECT_EQ("x.tyb", dialog.requests[3].initialFileName) << "the last bank name is offered again";
    // The folder is shared by the three kinds of file, the name is not: a preset dialog is not
    // offered the bank's name.
    EXPECT_EQ("", dialog.requests[1].initialFileName);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FilesTest, DialogRequests)
{
    // One row for each operation that opens a dialog, with the texts and filter it has to ask for.
    struct Case {
        void (CPresetSystemEditor::*operation)(void*);
        os::FileDialogRequest::Mode mode;
        const char *title, *filterName, *pattern, *extension;
    } cases[] = {
        {&CPresetSystemEditor::loadBank, os::FileDialogRequest::Mode::Open, "Select bank to load...", "Tyx Banks",
         "*.tyb", "tyb"},
        {&CPresetSystemEditor::saveBank, os::FileDialogRequest::Mode::Save, "Save bank as...", "Tyx Banks", "*.tyb",
         "tyb"},
        {&CPresetSystemEditor::selectDefaultBank, os::FileDialogRequest::Mode::Open, "Select default bank...",
         "Tyx Banks", "*.tyb", "tyb"},
        {&CPresetSystemEditor::loadPreset, os::FileDialogRequest::Mode::Open, "Select preset to load...", "Tyx Presets",
         "*.tyx", "tyx"},
        {&CPresetSystemEditor::savePreset, os::FileDialogRequest::Mode::Save, "Save preset as...", "Tyx Presets",
         "*.tyx", "tyx"},
        {&CPresetSystemEditor::loadMidiSettingsFile, os::FileDialogRequest::Mode::Open,
         "Select midi settings to load...", "Tyx Midi", "*.tym", "tym"},
        {&CPresetSystemEditor::saveMidiSettingsFile, os::FileDialogRequest::Mode::Save, "Save midi settings as...",
         "Tyx Midi", "*.tym", "tym"},
    };
    // Its address serves as the parent window; it is compared below to show that the argument
    // reaches the dialog unchanged.
    int owner = 0;
    for (const Case& c : cases) {
        dialog.requests.clear();
        dialog.cancel();
        (editor().*c.operation)(&owner);
        ASSERT_EQ(1u, dialog.requests.size()) << c.title;
        const os::FileDialogRequest& r = dialog.requests[0];
        EXPECT_EQ(c.mode, r.mode);
        EXPECT_EQ(c.title, r.title);
        EXPECT_EQ(c.filterName, r.filterName);
        EXPECT_EQ(c.pattern, r.filterPattern);
        EXPECT_EQ(c.extension, r.defaultExtension);
        // Saving asks before replacing a file and accepts a new name; opening is the opposite on
        // both counts.
        EXPECT_EQ(c.mode == os::FileDialogRequest::Mode::Save, r.overwritePrompt);
        EXPECT_EQ(c.mode == os::FileDialogRequest::Mode::Open, r.mustExist);
        EXPECT_EQ(&owner, r.parentWindow);
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(store.writes.size() == 18u) << "a cancelled dialog writes nothing";
}

TEST_F(FilesTest, ReadOnlyFilesAreNotLoaded)
{
    saveBankAs("ro.tyb");
    chmod((folder / "ro.tyb").c_str(), 0444);
    // Renamed after the save, so a load that went through would show by bringing the saved name
    // back.
    program(0).setName("unchanged");
    // True when the load changed nothing and said nothing. It returns a result instead of using
    // EXPECT, because a failure recorded in a forked child would not reach the parent's test
    // report.
    auto attempt = [&] {
        dialog.answer(path("ro.tyb"));
        editor().loadBank(nullptr);
        return nameOf(program(0)) == "unchanged" && messages.shown.empty();
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(attempt());
        return;
    }
    // Root may write any file, so the attempt runs as an ordinary user.
    chmod(folder.c_str(), 0777);
    // The child works on a copy of the instance and the fakes, so what it changes in memory does
    // not reach the parent; its exit status is the only answer.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
        // _exit ends the child without running destructors or exit handlers, which would otherwise
        // act on the temporary folder and the test run that belong to the parent.
        _exit(attempt() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: the read-only bank was loaded or a message shown; 3: no ordinary user";
}

TEST_F(FilesTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    fs::create_directory(folder / "taken.tyb"); // a folder where the file should go
    dialog.answer(path("taken.tyb"));
    editor().saveBank(nullptr);
    EXPECT_EQ("Error...|Could not save the bank file!;", messageTexts());
    EXPECT_TRUE(fs::is_directory(folder / "taken.tyb"));

    saveBankAs("good.tyb");
    const Bytes before = test::readBytes(folder / "good.tyb");
    messages.shown.clear();
    // Neither the folder nor the file may be written: no way to save it.
    fs::permissions(folder / "good.tyb", fs::perms::owner_read);
    // Without write permission on the folder no file can be created or renamed in it, and the file
    // itself is read-only, which closes the way of writing it in place.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    program(0).setName("changed");
    dialog.answer(path("good.tyb"));
    editor().saveBank(nullptr);
    // Restored before the checks, so that the folder can be listed and later emptied whatever they
    // find.
    fs::permissions(folder, fs::perms::owner_all);
    // Root is not held back by permission bits and may succeed in saving, so the message is
    // required of an ordinary user alone. The check after it applies to either: if the save was
    // reported as failed, the old bytes must be there.
    if (geteuid() != 0) {
        EXPECT_EQ("Error...|Could not save the bank file!;", messageTexts());
    }
    if (!messages.shown.empty()) {
        EXPECT_EQ(before, test::readBytes(folder / "good.tyb")) << "a failed save leaves the old file whole";
    }
    size_t leftovers = 0;
    // Counts names that begin with ".tyx70-" or have something after ".tyb.". The file good.tyb
    // does not count, as nothing follows its extension.
    for (const auto& entry : fs::directory_iterator(folder))
        leftovers += entry.path().filename().string().starts_with(".tyx70-") ||
                     entry.path().filename().string().find(".tyb.") != std::string::npos;
    EXPECT_EQ(0u, leftovers) << "no temporary file is left behind";
}

// Each kind of file saved through a link: the file the link points at gets
// the new contents, and the link stays a link.
TEST_F(FilesTest, SavesThroughASymbolicLinkWriteTheFileItPointsAt)
{
    struct Case {
        const char* link;
        const char* target;
        void (CPresetSystemEditor::*save)(void*);
        size_t size;
    } cases[] = {
        {"bank.tyb", "real/bank.tyb", &CPresetSystemEditor::saveBank, kBankFileSize},
        {"preset.tyx", "real/preset.tyx", &CPresetSystemEditor::savePreset, kPresetFileSize},
        {"midi.tym", "real/midi.tym", &CPresetSystemEditor::saveMidiSettingsFile, kMidiFileSize},
    };
    fs::create_directory(folder / "real");
    for (const Case& c : cases) {
        // Three bytes of old content, so the size check below can tell a target that was rewritten
        // from one left as it was.
        test::writeBytes(folder / c.target, Bytes(3, 'x'));
        // The target is relative and is resolved from the folder holding the link, not from the
        // working directory.
        fs::create_symlink(c.target, folder / c.link);
        dialog.answer(path(c.link));
        (editor().*c.save)(nullptr);
        // A save that put a new file in the place of the name it was given would turn the link
        // into an ordinary file here.
        EXPECT_TRUE(fs::is_symlink(folder / c.link)) << c.link;
        EXPECT_EQ(fs::path(c.target), fs::read_symlink(folder / c.link)) << c.link;
        const Bytes saved = test::readBytes(folder / c.target);
        ASSERT_EQ(c.size, saved.size()) << c.link;
        EXPECT_EQ(Bytes({'0', '7', 'x', 'T'}), Bytes(saved.begin(), saved.begin() + 4)) << c.link;
    }
    EXPECT_TRUE(messages.shown.empty()) << messageTexts();
}

// A shared folder of banks that the user may not write, holding a bank the
// user may: the save writes it. Run as an ordinary user (root writes anywhere).
TEST_F(FilesTest, AWritableBankInAFolderThatMayNotBeWrittenIsSaved)
{
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    // Saved while the folder can still be written; the permissions are taken away afterwards.
    saveBankAs("shared/team.tyb");
    chmod((shared / "team.tyb").c_str(), 0666);
    // The other user has to pass through the temporary folder to reach the shared one, which
    // itself allows reading and entering but no new entries.
    chmod(folder.c_str(), 0755);
    chmod(shared.c_str(), 0555);
    // Runs in the child and answers 0 or the number of the step that failed, which becomes the
    // exit status explained at the end of the test.
    auto attempt = [&] {
        program(0).setName("saved by me");
        dialog.answer((shared / "team.tyb").string());
        editor().saveBank(nullptr);
        BankRecords bank;
        const Bytes bytes = test::readBytes(shared / "team.tyb");
        // Reading the file back through decodeBank shows that writing in place left a complete
        // bank, not just a changed name.
        if (!messages.shown.empty() || decodeBank(bytes.data(), bytes.size(), bank) != nullptr) return 1;
        if (std::string(bank.programs[0].name) != "saved by me") return 2;
        dialog.answer((shared / "new.tyb").string()); // no file to write in place: refused, and said so
        editor().saveBank(nullptr);
        return messageTexts() == "Error...|Could not save the bank file!;" ? 0 : 3;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The switch is made if the tests run as root; an ordinary user goes straight to the
        // attempt.
        if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) _exit(4);
        _exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // Put back before the assertions, since a failed ASSERT leaves the function and the folder
    // could then not be emptied by an ordinary user.
    chmod(shared.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: not saved or a message; 2: old contents; 3: no message for the new file; "
                                         "4: no ordinary user";
}

// The real dialog and message box, with a fake zenity on PATH: the user types
// "mine", the dialog adds ".tyb", and mine.tyb exists, so zenity is asked
// about mine.tyb. "No" keeps the old file byte for byte; "Yes" replaces it.
TEST_F(FilesTest, TheUserIsAskedAboutTheNameThatWillBeWritten)
{
    const fs::path bin = folder / "bin";
    fs::create_directory(bin);
    const std::string script = (bin / "zenity").string();
    const std::string log = (folder / "zenity.log").string();
    const std::string answer = (folder / "answer").string();
    // The script has three behaviours. Asked for --help-all, it claims to know
    // --confirm-overwrite. Otherwise it appends its arguments to the log, one per line; a
    // --question then ends with the status read from the answer file, and any other call prints
    // the path of "mine" as the file chosen.
    std::ofstream(script) << "#!/bin/sh\n"
                             "if [ \"$1\" = --help-all ]; then echo '  --confirm-overwrite  x'; exit 0; fi\n"
                             "for a in \"$@\"; do echo \"$a\"; done >> '"
                          << log
                          << "'\n"
                             "if [ \"$1\" = --question ]; then read status < '"
                          << answer
                          << "'; exit $status; fi\n"
                             "echo '"
                          << path("mine") << "'\n";
    chmod(script.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    // Placed before the old PATH, the folder makes the fake the first zenity found, while the
    // shell commands the test needs are still reachable.
    const test::ScopedEnvironment fakesFirst{"PATH", bin.string() + ":" + oldPath};
    // The fake dialog needs no display, but no dialog starts without one.
    const test::ScopedEnvironment anyDisplay{"DISPLAY", ":0"};
    os::ZenityFileDialog zenity;
    os::DesktopMessageBox desktop;
    // Replaces the fixture's services until the end of this test, so the editor talks to the real
    // dialog and message classes.
    os::ScopedPlatform real(os::Services{nullptr, &zenity, &desktop, nullptr, nullptr});

    // The size of a bank without its identifier: decodeBank refuses these bytes, so its success at
    // the end proves that the file was replaced.
    const Bytes old(1637, 0x5A);
    test::writeBytes(folder / "mine.tyb", old);
    for (const char* status : {"1", "0"}) { // No, then Yes
        std::ofstream(answer) << status << "\n";
        // The log is emptied for each round; otherwise the question of the first round would end
        // the wait of the second at once.
        fs::remove(log);
        editor().saveBank(nullptr);
        // The dialog runs beside the editor; an idle takes its answer and asks.
        std::string calls;
        // Waits up to 500 times 10 ms, about five seconds, for the question to appear in the log,
        // and stops as soon as it does.
        for (int i = 0; i < 500 && calls.find("--question") == std::string::npos; ++i) {
            editor().CPresetSystemEditor::idle(); // the strip's part of idle: the window is not open
            calls = test::readFile(log);
            if (calls.find("--question") == std::string::npos) usleep(10000);
        }
        // One argument stands on each line of the log, so this text also checks the order of the
        // arguments and that the question names mine.tyb, with the extension added.
        EXPECT_NE(std::string::npos, calls.find("--question\n--title=Save bank as...\n--text=mine.tyb already exists."))
            << calls;
        if (std::string(status) == "1") {
            EXPECT_EQ(old, test::readBytes(folder / "mine.tyb")) << "No keeps the old file";
        }
    }
    BankRecords bank;
    const Bytes saved = test::readBytes(folder / "mine.tyb");
    EXPECT_EQ(nullptr, decodeBank(saved.data(), saved.size(), bank)) << "Yes replaces it";
    EXPECT_FALSE(fs::exists(folder / "mine")) << "nothing is written under the name typed";
    EXPECT_TRUE(messages.shown.empty()) << messageTexts();
}

// The default bank's field keeps the whole path; the next dialog starts at
// that file, not at the path appended to the folder.
TEST_F(FilesTest, AfterADefaultBankIsChosenTheNextDialogStartsAtThatFile)
{
    saveBankAs("default.tyb");
    dialog.answer(path("default.tyb"));
    editor().selectDefaultBank(nullptr);
    dialog.requests.clear();
    dialog.cancel();
    editor().saveBank(nullptr);
    ASSERT_EQ(1u, dialog.requests.size());
    // The whole path is split again for the dialog, folder and name apart, although the field
    // checked below still holds them together.
    EXPECT_EQ(folder.string() + "/", dialog.requests[0].initialDirectory);
    EXPECT_EQ("default.tyb", dialog.requests[0].initialFileName);
    EXPECT_EQ(path("default.tyb"), editor().getBankFileName());
}

TEST_F(FilesTest, DefaultBankIsLoadedByNewInstances)
{
    program(0).setName("my default");
    program(0).setValue(kFbck, 0.77f);
    saveBankAs("default.tyb");

    dialog.answer(path("default.tyb"));
    editor().selectDefaultBank(nullptr);
    // The choice is stored as two values, name and folder, which a new instance has to put
    // together again.
    const std::string* file = store.string(kProductKey, kDefaultBankFileValue);
    const std::string* dir = store.string(kProductKey, kDefaultBankDirValue);
    ASSERT_TRUE(file && dir);
    EXPECT_EQ("default.tyb", *file);
    EXPECT_EQ(folder.string() + "/", *dir);
    EXPECT_EQ(path("default.tyb"), editor().getBankFileName()) << "the field keeps the whole path";

    // Away from the bank's folder, so the new instance can find the file through the stored folder
    // and not by its bare name in the working directory.
    fs::current_path("/");
    std::unique_ptr<Tyx> second(new Tyx(test::versionOnlyHost));
    EXPECT_EQ("my default", nameOf(*second->getProgramRecord(0)));
    EXPECT_EQ(0.77f, second->getParameter(kFbck)) << "program 0 of the default bank is applied";

    editor().clearDefaultBank(nullptr);
    EXPECT_EQ("", *store.string(kProductKey, kDefaultBankFileValue));
    EXPECT_EQ("my default", nameOf(program(0))) << "the running instance keeps its programs";
    // With the default bank cleared, a new instance starts from the factory programs again, whose
    // first is named "*init".
    std::unique_ptr<Tyx> third(new Tyx(test::versionOnlyHost));
    EXPECT_EQ("*init", nameOf(*third->getProgramRecord(0)));
    EXPECT_TRUE(messages.shown.empty()) << messageTexts();
}

TEST_F(FilesTest, MissingOrWrongDefaultBank)
{
    saveBankAs("gone.tyb");
    dialog.answer(path("gone.tyb"));
    editor().selectDefaultBank(nullptr);
    fs::remove(folder / "gone.tyb");
    fs::current_path("/");
    std::unique_ptr<Tyx> second(new Tyx(test::versionOnlyHost));
    // A default bank that has gone is passed over without a message, and the factory programs are
    // used.
    EXPECT_EQ("*init", nameOf(*second->getProgramRecord(0)));
    EXPECT_TRUE(messages.shown.empty());
    auto* secondEditor = static_cast<CPresetSystemEditor*>(second->getEditor());
    EXPECT_EQ(folder.string() + "/", secondEditor->getLastDirectory()) << "dialogs open in the former folder";

    dialog.answer(path("p.tyx"));
    editor().savePreset(nullptr);
    dialog.answer(path("p.tyx"));
    editor().selectDefaultBank(nullptr);
    // The choice is stored even though the file turned out to hold no bank; the refusal is
    // reported, not undone.
    EXPECT_EQ("p.tyx", *store.string(kProductKey, kDefaultBankFileValue));
    EXPECT_EQ("Error...|Not a bank file!;", messageTexts());
    std::unique_ptr<Tyx> third(new Tyx(test::versionOnlyHost));
    // The constructor tries the stored file again and reports it again, so the text now holds the
    // message from the choice and the one from the new instance.
    EXPECT_EQ("Error...|Not a bank file!;Error...|Not a bank file!;", messageTexts());
    EXPECT_EQ("*init", nameOf(*third->getProgramRecord(0)));
}

// A FIFO named as the default bank, or chosen as a bank: opening or
// reading it would wait for a writer for ever. It is refused without
// waiting, with the message of a file that holds no bank.
TEST_F(FilesTest, AFifoAsTheDefaultBankOrAsABankIsRefusedWithoutWaiting)
{
    // An ordinary bank is chosen first so that its name gets into the store; the FIFO then takes
    // its place under the same name.
    saveBankAs("fifo.tyb");
    dialog.answer(path("fifo.tyb"));
    editor().selectDefaultBank(nullptr);
    ASSERT_EQ("fifo.tyb", *store.string(kProductKey, kDefaultBankFileValue));
    fs::remove(folder / "fifo.tyb");
    ASSERT_EQ(::mkfifo(path("fifo.tyb").c_str(), 0600), 0);
    program(3).setName("kept");
    messages.shown.clear();
    // Run in a child so that a load that waits on the FIFO comes back as kHung and does not hold
    // up the whole test run. The numbers 10 to 14 tell which step failed.
    const int status = test::runInChild([&] {
        std::unique_ptr<Tyx> second(new Tyx(test::versionOnlyHost)); // a new instance loads the default bank
        if (nameOf(*second->getProgramRecord(0)) != "*init") return 10;
        if (messageTexts() != "Error...|Invalid file format!;") return 11;
        dialog.answer(path("fifo.tyb"));
        editor().loadBank(nullptr);
        if (messageTexts() != "Error...|Invalid file format!;Error...|Invalid file format!;") return 12;
        if (nameOf(program(3)) != "kept") return 13;
        // The third refusal, and so the third message: the FIFO is tried as soon as it is chosen,
        // not just when an instance starts.
        dialog.answer(path("fifo.tyb")); // chosen as the default bank itself
        editor().selectDefaultBank(nullptr);
        return messages.shown.size() == 3 && nameOf(program(3)) == "kept" ? 0 : 14;
    });
    EXPECT_EQ(0, status) << (status == test::kHung ? "an instance waited on the FIFO" : "");
}

TEST_F(FilesTest, NoProductKeyMeansFactoryBankAndTheWorkingDirectory)
{
    EXPECT_EQ(nullptr, store.find(kProductKey, kDefaultBankFileValue));
    EXPECT_EQ("*init", nameOf(program(0)));
    // Sized by the editor's own limit for paths, as its last directory is compared with this text.
    char cwd[CPresetSystemEditor::kPathSize];
    directory.get(cwd, sizeof cwd);
    EXPECT_STREQ(cwd, editor().getLastDirectory());
    // From here on the store refuses to create the key. Choosing and clearing a default bank must
    // both get through that without a message.
    store.failCreate = true;
    saveBankAs("x.tyb");
    dialog.answer(path("x.tyb"));
    editor().selectDefaultBank(nullptr);
    editor().clearDefaultBank(nullptr);
    EXPECT_EQ(nullptr, store.find(kProductKey, kDefaultBankFileValue)) << "an unwritable store changes nothing";
    EXPECT_TRUE(messages.shown.empty()) << messageTexts();
}

// The repository ships the factory bank as presets/factory.tyb, written by
// saveBank itself. TYX_REGENERATE_FACTORY_BANK=1 writes it anew.
TEST_F(FilesTest, ShippedFactoryBankMatchesTheFactoryPrograms)
{
    const fs::path shipped = fs::path(TYX_SOURCE_DIR) / "presets" / "factory.tyb";
    // With no default bank in the store, the instance still holds the factory programs it started
    // with, and these are what is saved.
    saveBankAs("factory.tyb");
    const Bytes written = test::readBytes(folder / "factory.tyb");
    ASSERT_EQ(1637u, written.size());
    // Written before the comparison, so a run that regenerates the file also passes, and the
    // checks against the factory table below still apply to the new bytes.
    if (std::getenv("TYX_REGENERATE_FACTORY_BANK")) {
        fs::create_directories(shipped.parent_path());
        test::writeBytes(shipped, written);
    }
    EXPECT_EQ(written, test::readBytes(shipped)) << "regenerate with TYX_REGENERATE_FACTORY_BANK=1";
    BankRecords bank;
    ASSERT_EQ(nullptr, decodeBank(written.data(), written.size(), bank));
    // The byte comparison ties the shipped file to what saveBank writes; this one ties those bytes
    // to the table of factory programs, so both have to change together.
    for (int i = 0; i < kNumPrograms; ++i) {
        EXPECT_STREQ(kFactoryPrograms[i].name, bank.programs[i].name);
        for (int j = 0; j < kNumSoundParameters; ++j)
            EXPECT_EQ(kFactoryPrograms[i].values[j], bank.programs[i].values[j]) << i << "/" << j;
    }
}
