// File dialogs and message boxes through stand-ins for zenity and kdialog:
// scripts first (and alone) on PATH that record their arguments. No real
// dialog is ever shown.
#include "DesktopMessageBox.h"
#include "FakeMessageBox.h"
#include "Platform.h"
#include "TestSupport.h"
#include "ZenityFileDialog.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace tyx::os {
namespace {

using test::FakeProgram;
using test::ScopedEnvironment;
using test::StderrCapture;
using test::TempFolder;
using test::writeFile;
using Strings = std::vector<std::string>;

// A help text that names both optional switches. The tests expect --confirm-overwrite and
// --no-markup to be passed to a zenity with this help, and left out for one with the bare help
// below.
const std::string kZenity3Help = "Usage:\n  zenity [OPTION...]\n"
                                 "  --confirm-overwrite    Confirm file selection if filename already exists\n"
                                 "  --no-markup            Do not enable Pango markup\n";
// Names neither switch, so a save dialog gets no --confirm-overwrite and a message text must
// arrive already escaped.
const std::string kZenityBareHelp = "Usage:\n  zenity [OPTION...]\n  --save   Activate save mode\n";

// The folder ends in a slash, so joining it to the name gives /home/me/banks/live.tyb with no
// second slash; the argument checks below count on that exact path.
FileDialogRequest loadBankRequest()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.title = "Select bank to load...";
    request.filterName = "Tyx Banks";
    request.filterPattern = "*.tyb";
    request.defaultExtension = "tyb";
    request.initialDirectory = "/home/me/banks/";
    request.initialFileName = "live.tyb";
    request.mustExist = true;
    return request;
}

// Changes only the mode, the title and the two prompts; folder, name, filter and default extension
// stay those of the load request, so both kinds of dialog are expected to show the same path and
// filters.
FileDialogRequest saveBankRequest()
{
    FileDialogRequest request = loadBankRequest();
    request.mode = FileDialogRequest::Mode::Save;
    request.title = "Save bank as...";
    request.mustExist = false;
    request.overwritePrompt = true;
    return request;
}

// A folder of fake programs that is the whole PATH, and a working folder
// that nothing should appear in.
class DialogTest : public ::testing::Test {
protected:
    // The members are built in this order and destroyed in reverse: the folder must come first,
    // since bin and work are made from its path and PATH is then set from bin.
    TempFolder temp;
    std::string bin = temp / "bin";
    std::string work = temp / "work";
    FakeMessageBox messages;
    // Only the message box is replaced; the null members leave the other services as they are.
    // Errors and questions from the file dialog therefore land in messages, where a test can read
    // them.
    ScopedPlatform platformScope{Services{nullptr, nullptr, &messages, nullptr, nullptr}};
    // With bin as the whole PATH, no installed zenity or kdialog can be found. A fake script must
    // name other programs by their full path, as the one with /bin/sleep does.
    ScopedEnvironment path{"PATH", bin};
    // Taken before a test can change directory, so that TearDown can step back out of the
    // temporary folder before it goes away.
    std::filesystem::path startDirectory = std::filesystem::current_path();

    DialogTest()
    {
        std::filesystem::create_directory(bin);
        std::filesystem::create_directory(work);
    }
    // Runs while the members are still alive, so the work folder can still be examined.
    void TearDown() override
    {
        std::filesystem::current_path(startDirectory);
        int status;
        // With WNOHANG, waitpid gives -1 only when there is no child at all. A 0 would mean one is
        // still running, and a process id would mean one had ended without being waited for.
        EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "a child was left behind";
        EXPECT_TRUE(std::filesystem::is_empty(work)) << "something ran that should not have";
    }
};

TEST_F(DialogTest, ZenityOpenDialogGetsTheExactArgumentsAndItsAnswerIsUsed)
{
    // In order: the folder, the program's name, the answer it gives, its exit status and its help
    // text.
    FakeProgram zenity(bin, "zenity", "/home/me/banks/chosen.tyb", 0, kZenity3Help);
    ZenityFileDialog dialog;
    EXPECT_EQ(dialog.choose(loadBankRequest()), "/home/me/banks/chosen.tyb");
    // The list is compared whole, so an extra or reordered argument fails too. The filter's name
    // and pattern are joined by a bar, and a filter for all files always follows in these dialogs.
    EXPECT_EQ(zenity.arguments(),
              (Strings{"--file-selection", "--title=Select bank to load...", "--filename=/home/me/banks/live.tyb",
                       "--file-filter=Tyx Banks | *.tyb", "--file-filter=All Files | *"}));
    // The dialog program must not share the caller's standard input, which it could otherwise read
    // from.
    EXPECT_EQ(test::readFile(zenity.stdinLog), "/dev/null\n");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DialogTest, ZenitySaveDialogConfirmsOverwriteWhereZenityCan)
{
    struct Case {
        std::string help;
        Strings expected;
    };
    const Strings common{"--title=Save bank as...", "--filename=/home/me/banks/live.tyb",
                         "--file-filter=Tyx Banks | *.tyb", "--file-filter=All Files | *"};
    // Puts the switches that differ ahead of the common arguments. The list is taken by value, so
    // the insertion changes only this copy.
    auto with = [&](Strings head) {
        head.insert(head.end(), common.begin(), common.end());
        return head;
    };
    const Case cases[] = {
        {kZenity3Help, with({"--file-selection", "--save", "--confirm-overwrite"})},
        {kZenityBareHelp, with({"--file-selection", "--save"})}, // zenity 4 confirms on its own
    };
    for (const Case& c : cases) {
        // The folder is made anew for each case, so that the previous script cannot be the one
        // that answers.
        std::filesystem::remove_all(bin);
        std::filesystem::create_directory(bin);
        FakeProgram zenity(bin, "zenity", "/home/me/banks/new", 0, c.help);
        ZenityFileDialog dialog;
        EXPECT_EQ(dialog.choose(saveBankRequest()), "/home/me/banks/new.tyb"); // default extension added
        EXPECT_EQ(zenity.arguments(), c.expected);
    }
}

// Only the part after the last slash counts when looking for an extension, and only for a save. In
// /a.dir/bank the dot comes before that slash, so .tyb is still added.
TEST_F(DialogTest, TheDefaultExtensionIsAddedOnlyToASavedNameWithoutOne)
{
    struct Case {
        FileDialogRequest::Mode mode;
        std::string answer;
        std::string expected;
    };
    const auto Save = FileDialogRequest::Mode::Save;
    const auto Open = FileDialogRequest::Mode::Open;
    const Case cases[] = {
        {Save, "/a/bank", "/a/bank.tyb"},
        {Save, "/a/bank.tyb", "/a/bank.tyb"},
        {Save, "/a/bank.old", "/a/bank.old"},     // an extension of its own is kept
        {Save, "/a.dir/bank", "/a.dir/bank.tyb"}, // a dot in the folder is not an extension
        {Save, "/a/.hidden", "/a/.hidden.tyb"},   // nor is a leading dot
        {Open, "/a/bank", "/a/bank"},             // an opened file is taken as it is
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(bin);
        std::filesystem::create_directory(bin);
        FakeProgram zenity(bin, "zenity", c.answer, 0, kZenity3Help);
        // Also the Open case starts from the save request, with its default extension set, so it
        // is the mode alone that keeps /a/bank unchanged.
        FileDialogRequest request = saveBankRequest();
        request.mode = c.mode;
        EXPECT_EQ(ZenityFileDialog().choose(request), c.expected) << c.answer;
    }
}

TEST_F(DialogTest, HostileTitlesAndNamesArePassedAsOneArgumentUnchanged)
{
    // Quotes, command substitutions, separators and a line break: a command line put together as
    // text would split or run these, while an argument list carries them unchanged.
    const std::string hostile =
        "He said \"hi\" 'there' $(touch pwned) `touch pwned2`; touch pwned3 & | > x\nsecond line";
    FakeProgram zenity(bin, "zenity", "/chosen/x.tyb", 0, kZenity3Help);
    FileDialogRequest request = saveBankRequest();
    request.title = hostile;
    // This folder has no trailing slash, unlike the one in the shared request; the expected path
    // below shows that one is put in before the name.
    request.initialDirectory = work + "/dir $(x); \"q\"";
    request.initialFileName = "name\n;rm -rf *.tyb";
    // The process works in the empty folder, so a file made by a stray command would appear here
    // and fail the check in TearDown.
    ASSERT_EQ(::chdir(work.c_str()), 0);
    EXPECT_EQ(ZenityFileDialog().choose(request), "/chosen/x.tyb");
    const Strings arguments = zenity.arguments();
    // Seven: --file-selection, --save, --confirm-overwrite, the title at index 3, the file name at
    // index 4, and two filters. The size is asserted first because the next lines index into the
    // list.
    ASSERT_EQ(arguments.size(), 7u);
    EXPECT_EQ(arguments[3], "--title=" + hostile);
    EXPECT_EQ(arguments[4], "--filename=" + work + "/dir $(x); \"q\"/name\n;rm -rf *.tyb");

    // kdialog takes the same strings as separate words.
    std::filesystem::remove(bin + "/zenity");
    FakeProgram kdialog(bin, "kdialog", "/chosen/y.tyb", 0);
    // As a word of its own, a path that begins with a dash would be read as an option, hence the
    // ./ expected in front of it. Zenity gets its path behind --filename=, where the dash does no
    // harm.
    request.initialDirectory = "-starts-like-an-option";
    EXPECT_EQ(ZenityFileDialog().choose(request), "/chosen/y.tyb");
    EXPECT_EQ(kdialog.arguments(), (Strings{"--title", hostile, "--getsavefilename",
                                            "./-starts-like-an-option/name\n;rm -rf *.tyb", "Tyx Banks (*.tyb)"}));
}

// Both conditions are needed: a path with status 1 or 5 is dropped, and so is status 0 with an
// empty answer.
TEST_F(DialogTest, AnythingButExitStatusZeroWithAPathIsACancel)
{
    struct Case {
        std::string answer;
        int status;
    };
    for (const Case& c : {Case{"/would/be.tyb", 1}, Case{"/would/be.tyb", 5}, Case{"", 0}}) {
        std::filesystem::remove_all(bin);
        std::filesystem::create_directory(bin);
        FakeProgram zenity(bin, "zenity", c.answer, c.status, kZenity3Help);
        EXPECT_EQ(ZenityFileDialog().choose(loadBankRequest()), std::nullopt) << c.status;
        // Shows that the empty result came from the program's answer and not from a program that
        // was never started.
        EXPECT_TRUE(zenity.wasRun());
    }
    EXPECT_TRUE(messages.shown.empty()); // a cancel is not an error
}

TEST_F(DialogTest, KdialogIsUsedWhenZenityIsAbsentOrCannotStart)
{
    FakeProgram kdialog(bin, "kdialog", "/home/me/banks/other.tyb", 0);
    EXPECT_EQ(ZenityFileDialog().choose(loadBankRequest()), "/home/me/banks/other.tyb");
    // Kdialog takes the title and path as separate words, and one filter written as the name with
    // its pattern in brackets. There is no second filter for all files.
    EXPECT_EQ(kdialog.arguments(), (Strings{"--title", "Select bank to load...", "--getopenfilename",
                                            "/home/me/banks/live.tyb", "Tyx Banks (*.tyb)"}));
    EXPECT_EQ(test::readFile(kdialog.stdinLog), "/dev/null\n");

    // A zenity whose interpreter is missing cannot be started: kdialog answers instead.
    std::filesystem::remove(kdialog.log);
    // Being found on PATH is not enough: the file is there, but starting it fails, and that must
    // lead to kdialog just as a missing zenity does.
    FakeProgram broken(bin, "zenity", "/never.tyb", 0, "", "/nonexistent/sh");
    EXPECT_EQ(ZenityFileDialog().choose(saveBankRequest()), "/home/me/banks/other.tyb");
    // The log of the first run was removed above, so these arguments can only come from the second
    // one.
    EXPECT_EQ(kdialog.arguments(), (Strings{"--title", "Save bank as...", "--getsavefilename",
                                            "/home/me/banks/live.tyb", "Tyx Banks (*.tyb)"}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DialogTest, WithoutEitherProgramTheUserIsToldAndNothingIsChosen)
{
    // The result is the same as for a cancel; only the message tells the user that no dialog could
    // be shown.
    EXPECT_EQ(ZenityFileDialog().choose(loadBankRequest()), std::nullopt);
    EXPECT_EQ(messages.shown, (std::vector<FakeMessageBox::Message>{
                                  {"Error...", "No file dialog available: install zenity or kdialog."}}));
}

// The dialog confirmed the name typed; the extension added after it may name
// another, existing file, and then the user is asked about that one.
TEST_F(DialogTest, AnExistingFileThatTheAddedExtensionNamesIsReplacedOnlyIfTheUserSaysSo)
{
    // The file exists as mine.tyb, while the dialog is made to answer mine, a name it would have
    // had no reason to ask about.
    writeFile(work + "/mine.tyb", "old");
    struct Case {
        std::string answer;
        bool yes;
        std::optional<std::string> expected;
        size_t questions;
    };
    const Case cases[] = {
        {work + "/mine", false, std::nullopt, 1},           // No: nothing is chosen
        {work + "/mine", true, work + "/mine.tyb", 1},      // Yes: the existing file is chosen
        {work + "/mine.tyb", false, work + "/mine.tyb", 0}, // typed whole: the dialog asked already
        {work + "/other", false, work + "/other.tyb", 0},   // nothing there to replace
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(bin);
        std::filesystem::create_directory(bin);
        FakeProgram zenity(bin, "zenity", c.answer, 0, kZenity3Help);
        // The fake keeps every question it was asked, so the list is emptied to count those of
        // this case alone.
        messages.asked.clear();
        messages.answerYes = c.yes;
        EXPECT_EQ(ZenityFileDialog().choose(saveBankRequest()), c.expected) << c.answer;
        ASSERT_EQ(messages.asked.size(), c.questions) << c.answer;
        // The third and fourth cases ask nothing, and the list then has no first element to look
        // at.
        if (c.questions) {
            // The caption is the request's own title, and the text names the file without its
            // folder.
            EXPECT_EQ(
                messages.asked[0],
                (FakeMessageBox::Message{"Save bank as...", "mine.tyb already exists.\nDo you want to replace it?"}));
        }
    }
    // The same answer and the same existing file as in the first case, but without the overwrite
    // prompt: the path is returned with no question.
    FileDialogRequest noPrompt = saveBankRequest();
    noPrompt.overwritePrompt = false;
    messages.asked.clear();
    FakeProgram zenity(bin, "zenity", work + "/mine", 0, kZenity3Help);
    EXPECT_EQ(ZenityFileDialog().choose(noPrompt), work + "/mine.tyb");
    EXPECT_TRUE(messages.asked.empty());
    // Choosing only yields a path; the file itself must not have been changed by any of the calls
    // above.
    EXPECT_EQ(test::readFile(work + "/mine.tyb"), "old");
    std::filesystem::remove(work + "/mine.tyb"); // the folder must end empty
}

// The dialog as a child process beside the caller, polled until it ends.
std::optional<std::string> waitFor(PendingFileChoice& pending)
{
    // Looks up to 1000 times, 5 ms apart, so a dialog that hangs holds the test for about five
    // seconds before the loop gives up.
    for (int i = 0; i < 1000 && !pending.finished(); ++i)
        ::usleep(5000);
    return pending.chosen();
}

TEST_F(DialogTest, AStartedDialogRunsBesideTheCallerAndIsAttachedToItsParent)
{
    // Starting a dialog needs a display variable to be set. Its value is not put to use here,
    // since the programs are fakes.
    ScopedEnvironment display{"DISPLAY", ":0"};
    FileDialogRequest request = loadBankRequest();
    // The window number travels inside a pointer that is never followed. The programs get it in
    // decimal: 0x2a00007 becomes 44040199.
    request.parentWindow = reinterpret_cast<void*>(uintptr_t{0x2a00007});
    {
        FakeProgram zenity(bin, "zenity", "/home/me/banks/chosen.tyb", 0, kZenity3Help + "  --attach=WINDOW\n");
        ZenityFileDialog dialog;
        std::unique_ptr<PendingFileChoice> pending = dialog.start(request);
        ASSERT_NE(pending, nullptr);
        EXPECT_EQ(waitFor(*pending), "/home/me/banks/chosen.tyb");
        EXPECT_EQ(zenity.arguments().back(), "--attach=" + std::to_string(0x2a00007));
        std::filesystem::remove(bin + "/zenity");
    }
    FakeProgram kdialog(bin, "kdialog", "/home/me/banks/other.tyb", 0);
    // The dialog object is a temporary, gone at the end of this statement, so the pending choice
    // has to work without it.
    std::unique_ptr<PendingFileChoice> pending = ZenityFileDialog().start(request);
    EXPECT_EQ(waitFor(*pending), "/home/me/banks/other.tyb");
    const Strings arguments = kdialog.arguments();
    // Guards the range of the first two words taken on the next line.
    ASSERT_GE(arguments.size(), 2u);
    EXPECT_EQ(Strings(arguments.begin(), arguments.begin() + 2), (Strings{"--attach", std::to_string(0x2a00007)}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DialogTest, ADialogStillOpenWhenItsChoiceIsDroppedIsTakenDown)
{
    ScopedEnvironment display{"DISPLAY", ":0"};
    // The help query must end at once, or starting the dialog could wait on it; any other call
    // stays open for 30 seconds. The sleep has a full path because PATH holds only bin.
    test::writeFile(bin + "/zenity", "#!/bin/sh\n"
                                     "if [ \"$1\" = --help-all ]; then exit 0; fi\n"
                                     "/bin/sleep 30\n");
    ::chmod((bin + "/zenity").c_str(), 0755);
    std::unique_ptr<PendingFileChoice> pending = ZenityFileDialog().start(loadBankRequest());
    ASSERT_NE(pending, nullptr);
    ::usleep(50000);
    // Must answer at once while the script still sleeps, and not wait for its end.
    EXPECT_FALSE(pending->finished());
    pending.reset(); // killed and waited for: TearDown finds no child left
}

TEST_F(DialogTest, WithoutADisplayNoDialogIsStartedAndTheUserIsTold)
{
    // An empty optional removes the variable. Both are removed, so that neither kind of display
    // appears to be there.
    ScopedEnvironment display{"DISPLAY", std::nullopt};
    ScopedEnvironment wayland{"WAYLAND_DISPLAY", std::nullopt};
    FakeProgram zenity(bin, "zenity", "/home/me/banks/chosen.tyb", 0, kZenity3Help);
    std::unique_ptr<PendingFileChoice> pending = ZenityFileDialog().start(loadBankRequest());
    // Even a refused start gives an object, already finished and with nothing chosen, so the
    // caller can treat it like a cancelled dialog.
    ASSERT_TRUE(pending->finished());
    EXPECT_EQ(pending->chosen(), std::nullopt);
    // A working zenity is in place, so the refusal comes from the missing display and not from a
    // missing program.
    EXPECT_FALSE(zenity.wasRun());
    EXPECT_EQ(messages.shown, (std::vector<FakeMessageBox::Message>{
                                  {"Error...", "No file dialog available: there is no display to show it on."}}));
}

// The message box, with the real message box in use (only PATH is faked).
class MessageBoxTest : public DialogTest {
protected:
    DesktopMessageBox box;
    // Holds what markup would change, and a backslash followed by the letter n, two characters and
    // not a line break.
    std::string text = "Bad <b>file</b> & \\n done";
};

TEST_F(MessageBoxTest, ZenityShowsCaptionAndTextAsPlainText)
{
    FakeProgram zenity(bin, "zenity", "", 0, kZenity3Help);
    box.showError("Error...", text.c_str());
    EXPECT_EQ(zenity.arguments(), (Strings{"--error", "--title=Error...", "--text=" + text, "--no-markup"}));
    EXPECT_EQ(test::readFile(zenity.stdinLog), "/dev/null\n");
}

TEST_F(MessageBoxTest, AZenityWithoutNoMarkupGetsTheTextEscaped)
{
    FakeProgram zenity(bin, "zenity", "", 0, kZenityBareHelp);
    box.showError("Error...", text.c_str());
    // Without --no-markup the text is escaped by the caller: the angle brackets and the ampersand
    // become entities, and the single backslash becomes two.
    EXPECT_EQ(zenity.arguments(),
              (Strings{"--error", "--title=Error...", "--text=Bad &lt;b&gt;file&lt;/b&gt; &amp; \\\\n done"}));
}

TEST_F(MessageBoxTest, KdialogShowsItWhenZenityIsAbsent)
{
    FakeProgram kdialog(bin, "kdialog", "", 0);
    box.showError("Error...", text.c_str());
    EXPECT_EQ(kdialog.arguments(), (Strings{"--title", "Error...", "--error", text}));
}

TEST_F(MessageBoxTest, AQuestionIsYesOnlyWhenTheProgramSaysYes)
{
    struct Case {
        const char* program;
        int status;
        bool yes;
    };
    for (const Case& c :
         {Case{"zenity", 0, true}, Case{"zenity", 1, false}, Case{"kdialog", 0, true}, Case{"kdialog", 1, false}}) {
        std::filesystem::remove_all(bin);
        std::filesystem::create_directory(bin);
        FakeProgram program(bin, c.program, "", c.status, kZenity3Help);
        // Exit status 0 is a yes and status 1 a no, for either program.
        EXPECT_EQ(box.askYesNo("Save bank as...", "a.tyb already exists."), c.yes) << c.program << c.status;
        const Strings expected =
            std::string(c.program) == "zenity"
                ? Strings{"--question", "--title=Save bank as...", "--text=a.tyb already exists.", "--no-markup"}
                : Strings{"--title", "Save bank as...", "--yesno", "a.tyb already exists."};
        EXPECT_EQ(program.arguments(), expected);
    }
    std::filesystem::remove_all(bin);
    std::filesystem::create_directory(bin);
    // Made only now, just before the call, to catch what is written once no program is left to ask
    // with. The answer must then be no, so nothing is replaced without consent.
    StderrCapture capture(temp / "stderr");
    EXPECT_FALSE(box.askYesNo("Save bank as...", "a.tyb already exists.")) << "no window to ask in";
    EXPECT_NE(capture.text().find("a.tyb already exists."), std::string::npos);
}

TEST_F(MessageBoxTest, StandardErrorGetsOneLineWhenNoWindowCanBeShown)
{
    struct Case {
        const char* name;
        bool zenity;
        int status;
    };
    // No program at all, and a zenity that fails (as without a display).
    for (const Case& c : {Case{"none", false, 0}, Case{"failing zenity", true, 255}}) {
        std::filesystem::remove_all(bin);
        std::filesystem::create_directory(bin);
        // Stays empty in the first case, which leaves bin without any program.
        std::optional<FakeProgram> zenity;
        if (c.zenity) zenity.emplace(bin, "zenity", "", c.status, kZenity3Help);
        StderrCapture capture(temp / "stderr");
        box.showError("Error...", "Could not create registry key\nfor storing MIDI settings!");
        // Caption, colon and text on one line: the line break inside the text becomes a space, and
        // a single one ends the output.
        EXPECT_EQ(capture.text(), "Error...: Could not create registry key for storing MIDI settings!\n") << c.name;
    }
    StderrCapture capture(temp / "stderr");
    // Null caption and text are taken as empty, which leaves only the colon, the space and the
    // line end.
    box.showError(nullptr, nullptr);
    EXPECT_EQ(capture.text(), ": \n");
}

} // namespace
} // namespace tyx::os
