#include "CPresetSystemEditor.h"

#include "AtomicFile.h"
#include "CFrame.h"
#include "EditorLink.h"
#include "Platform.h"
#include "PresetFiles.h"
#include "RegularFile.h"
#include "SettingsKeys.h"

#include <cstdio>
#include <cstring>

namespace tyx {

namespace {

// The fixed part of a dialog request, one per operation; chooseFile adds the folder, the offered
// name and the flags.
struct DialogSpec {
    os::FileDialogRequest::Mode mode;
    const char* title;
    const char* filterName;
    const char* filterPattern;
    const char* extension;
};

constexpr DialogSpec kBankOpen{os::FileDialogRequest::Mode::Open, "Select bank to load...", "Tyx Banks", "*.tyb",
                               "tyb"};
constexpr DialogSpec kBankSave{os::FileDialogRequest::Mode::Save, "Save bank as...", "Tyx Banks", "*.tyb", "tyb"};
constexpr DialogSpec kDefaultBank{os::FileDialogRequest::Mode::Open, "Select default bank...", "Tyx Banks", "*.tyb",
                                  "tyb"};
constexpr DialogSpec kPresetOpen{os::FileDialogRequest::Mode::Open, "Select preset to load...", "Tyx Presets", "*.tyx",
                                 "tyx"};
constexpr DialogSpec kPresetSave{os::FileDialogRequest::Mode::Save, "Save preset as...", "Tyx Presets", "*.tyx", "tyx"};
constexpr DialogSpec kMidiOpen{os::FileDialogRequest::Mode::Open, "Select midi settings to load...", "Tyx Midi",
                               "*.tym", "tym"};
constexpr DialogSpec kMidiSave{os::FileDialogRequest::Mode::Save, "Save midi settings as...", "Tyx Midi", "*.tym",
                               "tym"};

void copyField(char* field, const std::string& text)
{
    // Text longer than 259 characters is cut, and the field is always terminated. Going through
    // the format keeps a percent sign in a path from being read as a conversion.
    std::snprintf(field, CPresetSystemEditor::kPathSize, "%s", text.c_str());
}

void showError(const char* text) { os::platform().messageBox->showError(kErrorCaption, text); }

} // namespace

CPresetSystemEditor::CPresetSystemEditor(AudioEffect* effect, EditorLink* link) : AEffGUIEditor(effect), link(link)
{
    if (!os::platform().currentDirectory->get(lastDirectory, sizeof lastDirectory)) lastDirectory[0] = 0;
    if (link) readDefaultBankDirectory(); // the plug-in loads the default bank itself
    if (link) link->setEditorListener(this);
}

CPresetSystemEditor::~CPresetSystemEditor()
{
    if (link) link->setEditorListener(nullptr);
}

// The program a preset operation acts on: the current one, or, when a
// dialog's answer arrives, the one that was current when it was pressed.
int CPresetSystemEditor::targetProgram() const { return dialogAnswer ? pendingProgram : link->currentProgram(); }

std::optional<std::string> CPresetSystemEditor::chooseFile(Operation operation, void* parent, char* fileNameField)
{
    static constexpr const DialogSpec* kSpecs[] = {&kBankOpen,   &kBankSave, &kDefaultBank, &kPresetOpen,
                                                   &kPresetSave, &kMidiOpen, &kMidiSave};
    const DialogSpec& dialog = *kSpecs[(int)operation];
    os::FileDialogRequest request;
    request.mode = dialog.mode;
    request.title = dialog.title;
    request.filterName = dialog.filterName;
    request.filterPattern = dialog.filterPattern;
    request.defaultExtension = dialog.extension;
    request.initialDirectory = lastDirectory;
    request.initialFileName = fileNameField;
    // The default bank's field holds a whole path: the dialog starts at that
    // file, not at the path appended to the last directory.
    const std::string offered = fileNameField;
    const size_t fieldCut = offered.rfind(os::kPathSeparator);
    if (fieldCut != std::string::npos) {
        request.initialDirectory = offered.substr(0, fieldCut + 1);
        request.initialFileName = offered.substr(fieldCut + 1);
    }
    request.overwritePrompt = dialog.mode == os::FileDialogRequest::Mode::Save;
    request.mustExist = dialog.mode == os::FileDialogRequest::Mode::Open;
    request.explorerStyle = operation == Operation::LoadBank || operation == Operation::SelectDefaultBank;
    request.parentWindow = parent;

    os::Services& services = os::platform();
    std::optional<std::string> chosen;
    if (dialogAnswer) { // the dialog has ended: its operation runs again with the answer
        chosen = std::move(dialogAnswer);
        dialogAnswer.reset();
    } else {
        if (pendingDialog) return std::nullopt; // one dialog at a time
        std::unique_ptr<os::PendingFileChoice> dialog = services.fileDialog->start(request);
        if (!dialog) return std::nullopt;
        if (!dialog->finished()) { // answered later, at an idle
            pendingDialog = std::move(dialog);
            pendingOperation = operation;
            // The user may change programs while it is open: the operation
            // keeps the program that was current when it was pressed.
            pendingProgram = link ? link->currentProgram() : 0;
            return std::nullopt;
        }
        chosen = dialog->chosen();
    }
    if (!chosen || chosen->size() >= (size_t)kPathSize)
        return std::nullopt; // cancelled, or a path longer than the fields hold
    const size_t cut = chosen->rfind(os::kPathSeparator);
    if (cut == std::string::npos || cut + 1 >= chosen->size()) return std::nullopt; // no directory or no file name
    const std::string directory = chosen->substr(0, cut + 1);
    const std::string name = chosen->substr(cut + 1);
    // The default bank's field keeps the whole path; the others the name.
    copyField(fileNameField, operation == Operation::SelectDefaultBank ? *chosen : name);
    copyField(lastDirectory, directory);
    if (!services.currentDirectory->change(lastDirectory)) return std::nullopt;
    return name;
}

// Opened for reading and writing, as the loaders always have: a file that
// cannot be written is not loaded either. Something that opens but is no
// file (a FIFO, a device) is read as empty, without waiting on it, so the
// loader refuses it with the message of a file that holds no bank.
bool CPresetSystemEditor::readChosen(const std::string& name, uint8_t* data, size_t capacity, size_t& size)
{
    return os::readRegularFile(name.c_str(), true, data, capacity, size) != os::FileRead::NotOpened;
}

// Written beside the target and renamed over it once complete, so that a
// failed save never destroys the file that was there.
void CPresetSystemEditor::writeChosen(const std::string& name, const uint8_t* data, size_t size, const char* failure)
{
    if (!os::replaceFileContents(name.c_str(), data, size))
        showError(failure); // a read-only file, or one that could not be replaced, stays as it was
}

void CPresetSystemEditor::loadChosen(const std::string& name, StoreBytes kind, size_t capacity)
{
    uint8_t data[kBankFileSize];
    size_t size = 0;
    if (capacity > sizeof data || !readChosen(name, data, capacity, size)) return;
    link->loadBytes(kind, data, size, [this, kind](const char* error) {
        if (error)
            showError(error);
        else if (kind != StoreBytes::MidiSettings)
            showAllProgramNames();
    });
}

void CPresetSystemEditor::saveChosen(const std::string& name, StoreBytes kind, const char* failure)
{
    link->fetchBytes(kind, [this, name, failure](std::vector<uint8_t> bytes) {
        writeChosen(name, bytes.data(), bytes.size(), failure);
    });
}

void CPresetSystemEditor::loadBank(void* parent)
{
    if (!hasStore()) return;
    const std::optional<std::string> name = chooseFile(Operation::LoadBank, parent, bankFileName);
    if (name) loadChosen(*name, StoreBytes::Bank, kBankFileSize);
}

void CPresetSystemEditor::saveBank(void* parent)
{
    if (!hasStore()) return;
    const std::optional<std::string> name = chooseFile(Operation::SaveBank, parent, bankFileName);
    if (name) saveChosen(*name, StoreBytes::Bank, "Could not save the bank file!");
}

void CPresetSystemEditor::loadPreset(void* parent)
{
    if (!hasStore()) return;
    const int target = targetProgram();
    const std::optional<std::string> name = chooseFile(Operation::LoadPreset, parent, presetFileName);
    uint8_t data[kPresetFileSize];
    size_t size = 0;
    if (!name || !readChosen(*name, data, sizeof data, size)) return;
    link->loadPresetBytes(target, data, size, [this](const char* error) {
        if (error)
            showError(error);
        else
            showAllProgramNames();
    });
}

void CPresetSystemEditor::savePreset(void* parent)
{
    if (!hasStore()) return;
    const int target = targetProgram();
    const std::optional<std::string> name = chooseFile(Operation::SavePreset, parent, presetFileName);
    if (!name) return;
    link->fetchPresetBytes(target, [this, name](std::vector<uint8_t> bytes) {
        writeChosen(*name, bytes.data(), bytes.size(), "Could not save the preset file!");
    });
}

void CPresetSystemEditor::loadMidiSettingsFile(void* parent)
{
    if (!hasStore()) return;
    const std::optional<std::string> name = chooseFile(Operation::LoadMidi, parent, midiFileName);
    if (name) loadChosen(*name, StoreBytes::MidiSettings, kMidiFileSize);
}

void CPresetSystemEditor::saveMidiSettingsFile(void* parent)
{
    if (!hasStore()) return;
    const std::optional<std::string> name = chooseFile(Operation::SaveMidi, parent, midiFileName);
    if (name) saveChosen(*name, StoreBytes::MidiSettings, "Could not save the midi settings file!");
}

// ---- dialogs beside the host ----------------------------------------------

void CPresetSystemEditor::pollDialog()
{
    if (!pendingDialog || !pendingDialog->finished()) return;
    std::optional<std::string> chosen = pendingDialog->chosen();
    // Released before the operation runs, so the finished dialog no longer counts as open.
    pendingDialog.reset();
    if (!chosen) return; // cancelled
    dialogAnswer = std::move(chosen);
    // Without a frame the operation runs with a null parent window.
    runOperation(pendingOperation, frame ? frame->getSystemWindow() : nullptr);
    dialogAnswer.reset(); // an operation that did not take it (no store) leaves nothing behind
}

void CPresetSystemEditor::runOperation(Operation operation, void* parent)
{
    // These are the same functions a file button reaches, so a delayed answer takes the same path
    // as an immediate one.
    switch (operation) {
    case Operation::LoadBank: loadBank(parent); break;
    case Operation::SaveBank: saveBank(parent); break;
    case Operation::SelectDefaultBank: selectDefaultBank(parent); break;
    case Operation::LoadPreset: loadPreset(parent); break;
    case Operation::SavePreset: savePreset(parent); break;
    case Operation::LoadMidi: loadMidiSettingsFile(parent); break;
    case Operation::SaveMidi: saveMidiSettingsFile(parent); break;
    }
}

// ---- default bank ------------------------------------------------------

// The dialogs start in the default bank's folder.
void CPresetSystemEditor::readDefaultBankDirectory()
{
    std::unique_ptr<os::SettingsKey> key = os::platform().settings->openForRead(kProductKey);
    if (!key) return;
    char directory[kPathSize];
    if (key->readString(kDefaultBankDirValue, directory, sizeof directory))
        std::memcpy(lastDirectory, directory, sizeof lastDirectory);
}

// The chosen bank is recorded as the default bank and loaded as a new
// instance loads it (into the store, no program applied).
void CPresetSystemEditor::selectDefaultBank(void* parent)
{
    if (!hasStore()) return;
    const std::optional<std::string> name = chooseFile(Operation::SelectDefaultBank, parent, bankFileName);
    if (!name) return;
    size_t none = 0; // it must open (without waiting); its contents are checked on loading
    if (os::readRegularFile(name->c_str(), true, nullptr, 0, none) == os::FileRead::NotOpened) return;
    writeDefaultBankLocation(name->c_str(), lastDirectory);
    loadChosen(*name, StoreBytes::DefaultBank, kBankFileSize);
}

void CPresetSystemEditor::clearDefaultBank(void* parent)
{
    (void)parent;
    if (pendingDialog) return; // presses wait until the dialog has ended
    // Only the stored choice changes; the programs already loaded stay.
    writeDefaultBankLocation("", "");
}

// The file and its folder are one choice: written as one change, so another
// instance never reads the name of one choice with the folder of another.
void CPresetSystemEditor::writeDefaultBankLocation(const char* fileName, const char* directory)
{
    // If the key cannot be created, the earlier choice stays in force and nothing is reported.
    if (std::unique_ptr<os::SettingsKey> key = os::platform().settings->createForWrite(kProductKey)) {
        const os::SettingsValue pair[] = {os::SettingsValue::string(kDefaultBankFileValue, fileName),
                                          os::SettingsValue::string(kDefaultBankDirValue, directory)};
        key->writeValues(pair, 2); // an unwritable store changes nothing and says nothing
    }
}

} // namespace tyx
