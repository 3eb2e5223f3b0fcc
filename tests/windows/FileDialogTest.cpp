// What each file operation asks of the Windows dialogs: the request the
// editor makes, as the Win32 dialog turns it into a filter list and OFN_
// flags. The requests are caught by a fake; the real dialog is shown by the
// window test (gui_dialog_test.sh).
#include "CPresetSystemEditor.h"
#include "FakeFileDialog.h"
#include "FakeSettingsStore.h"
#include "Platform.h"
#include "Tyx.h"
#include "VersionOnlyHost.h"
#include "Win32Api.h"
#include "Win32FileDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tyx;

namespace {

using std::string_literals::operator""s;

// Runs the editor's file operations one after another with a null owner and compares the request
// each leaves in the fake dialog with one row of a table. Mode, title, extension and folder are
// read from the request itself, while the filter list and flags come from the Win32 translation
// functions, so a change on either side shows. A row holds its operation as a callable, which lets
// a single loop drive them all. The fake has to be emptied before each run, because the checks
// read the first recorded request.
struct Case {
    const char* operation;
    std::function<void(CPresetSystemEditor&)> run;
    bool open;
    const char* title;
    // A std::string, because a filter list has NULs between its parts and a comparison of char
    // pointers or C strings would miss what follows the first.
    std::string filter;
    const char* extension;
    DWORD flags;
};

// The name of entry `index` (counted from 1, as nFilterIndex counts) of a
// double-NUL-terminated filter list of name and pattern pairs; empty past its end.
std::string filterEntryName(const std::string& filter, unsigned long index)
{
    std::vector<std::string> parts;
    for (size_t at = 0; at < filter.size(); at += parts.back().size() + 1)
        parts.emplace_back(filter.c_str() + at);
    const size_t name = 2 * (index - 1);
    return index >= 1 && name < parts.size() ? parts[name] : std::string();
}

constexpr DWORD kOpen = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
// A save may name a new file, so the must-exist flags are absent here.
constexpr DWORD kSave = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

const Case kCases[] = {
    {"loadBank", [](CPresetSystemEditor& e) { e.loadBank(nullptr); }, true, "Select bank to load...",
     "All Files\0*.*\0Tyx Banks\0*.tyb\0"s, "tyb", OFN_EXPLORER | kOpen},
    {"saveBank", [](CPresetSystemEditor& e) { e.saveBank(nullptr); }, false, "Save bank as...",
     "All Files\0*.*\0Tyx Banks\0*.tyb\0"s, "tyb", kSave},
    {"selectDefaultBank", [](CPresetSystemEditor& e) { e.selectDefaultBank(nullptr); }, true, "Select default bank...",
     "All Files\0*.*\0Tyx Banks\0*.tyb\0"s, "tyb", OFN_EXPLORER | kOpen},
    {"loadPreset", [](CPresetSystemEditor& e) { e.loadPreset(nullptr); }, true, "Select preset to load...",
     "All Files\0*.*\0Tyx Presets\0*.tyx\0"s, "tyx", kOpen},
    {"savePreset", [](CPresetSystemEditor& e) { e.savePreset(nullptr); }, false, "Save preset as...",
     "All Files\0*.*\0Tyx Presets\0*.tyx\0"s, "tyx", kSave},
    {"loadMidiSettingsFile", [](CPresetSystemEditor& e) { e.loadMidiSettingsFile(nullptr); }, true,
     "Select midi settings to load...", "All Files\0*.*\0Tyx Midi\0*.tym\0"s, "tym", kOpen},
    {"saveMidiSettingsFile", [](CPresetSystemEditor& e) { e.saveMidiSettingsFile(nullptr); }, false,
     "Save midi settings as...", "All Files\0*.*\0Tyx Midi\0*.tym\0"s, "tym", kSave},
};

} // namespace

TEST(FileDialogTest, EveryOperationAsksForItsTitleFilterExtensionAndFlags)
{
    os::FakeSettingsStore store;
    os::FakeFileDialog dialog;
    os::ScopedPlatform scope{{&store, &dialog, nullptr, nullptr, nullptr}};
    Tyx effect(test::versionOnlyHost);
    auto& editor = *static_cast<CPresetSystemEditor*>(effect.getEditor());
    int window = 0; // stands for the editor frame's window handle
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.operation);
        dialog.requests.clear();
        c.run(editor);
        ASSERT_EQ(1u, dialog.requests.size());
        const os::FileDialogRequest& request = dialog.requests[0];
        EXPECT_EQ(c.open, request.mode == os::FileDialogRequest::Mode::Open);
        EXPECT_EQ(c.title, request.title);
        EXPECT_EQ(c.extension, request.defaultExtension);
        const std::string filter = os::Win32FileDialog::filterFor(request);
        EXPECT_EQ(c.filter, filter) << "All Files first, then the kind's entry";
        EXPECT_EQ(request.filterName, filterEntryName(filter, os::Win32FileDialog::kKindFilterIndex))
            << "the kind's entry is the one selected";
        EXPECT_EQ(c.flags, os::Win32FileDialog::flagsFor(request));
        EXPECT_EQ(std::string(editor.getLastDirectory()), request.initialDirectory);
        EXPECT_EQ(nullptr, request.parentWindow);
    }
    // The operations hand the dialog the owner they were given.
    dialog.requests.clear();
    editor.loadBank(&window);
    ASSERT_EQ(1u, dialog.requests.size());
    EXPECT_EQ(&window, dialog.requests[0].parentWindow);
}
