// The editor side of the preset system: saving and loading banks, single
// presets and MIDI settings through file dialogs, and the default bank that
// every new instance loads. Runs on the user-interface thread (or the thread
// that creates the plug-in, for the default bank).
//
// A chosen file is opened by its bare name after its directory has been made
// the process's current directory; the directory is remembered, so the next
// dialog of any kind opens there.
//
// The preset strip along the bottom edge of the window: the program group
// (preset load and save, the current program's name, the list of the 17
// programs, a previous/next stepper), the bank group (load, save, default
// bank) and the MIDI group (load, save and store of the controller
// bindings, a display naming the controller of the control under the
// mouse, learn and unlearn). idle keeps the display and the buttons'
// mouse-over frames up to date.
//
// Threads: everything runs on the user-interface thread except learnEnded
// and unlearnEnded (the audio thread, when a controller message ends a
// learn) and programNameChanged (any thread a host renames from). They only
// mark what happened, in atomic flags, and idle shows it on the
// user-interface thread: no control is touched from another thread, so
// close has nothing to wait for.
#pragma once

#include "AEffGUIEditor.h"
#include "CRect.h"
#include "CPresetSystemListener.h"
#include "FileDialog.h"
#include "PresetFiles.h"
#include "PresetSystemObserver.h"
#include "StripLayout.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class CBitmap;
class CControl;
class COptionMenu;
class CParamDisplay;
class CPSKickButton;
class CPSOnOffButton;
class CPSRockerSwitch;
class CSaveLoadButton;
class CTextEdit;
class CView;

namespace tyx {

class CPresetSystemEffect;

class CPresetSystemEditor : public AEffGUIEditor, public CPresetSystemListener, public PresetSystemObserver {
public:
    static constexpr int kPathSize = 260; // 259 characters and the terminator

    explicit CPresetSystemEditor(AudioEffect* effect);

    void loadBank(void* parent) override;
    void saveBank(void* parent) override;
    void selectDefaultBank(void* parent) override;
    void loadPreset(void* parent) override;
    void savePreset(void* parent) override;
    void loadMidiSettingsFile(void* parent) override;
    void saveMidiSettingsFile(void* parent) override;
    void clearDefaultBank(void* parent) override;
    virtual void loadDefaultBank();

    // Strip tags (StripLayout.h), also as CPresetSystemEditor::kTag...
    using enum StripTag;

    // The preset strip's part of the window. The derived editor calls open
    // once its frame exists (false without a frame or an effect), close
    // before it destroys the frame, and idle at the end of its own idle.
    // open switches MIDI learn and unlearn off, unless it builds the panel
    // for a snapshot (setSnapshotOpen).
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;

    // Tags 32 to 45; the derived editor calls it first for every change.
    void valueChanged(CControl* control) override;

    // Notifications from the effect.
    void programNameChanged(int program, const char* name) override;
    void learnEnded() override;
    void unlearnEnded() override;

    // For tests and tools: the strip's controls while the window is open.
    CTextEdit* getProgramNameEdit() const;
    COptionMenu* getProgramMenu() const;
    CPSRockerSwitch* getProgramStepper() const;
    CSaveLoadButton* getBankLoadButton() const;
    CSaveLoadButton* getBankSaveButton() const;
    CSaveLoadButton* getDefaultBankButton() const;
    CSaveLoadButton* getPresetLoadButton() const;
    CSaveLoadButton* getPresetSaveButton() const;
    CParamDisplay* getMidiDisplay() const;
    CPSOnOffButton* getLearnButton() const;
    CSaveLoadButton* getMidiLoadButton() const;
    CSaveLoadButton* getMidiSaveButton() const;
    CPSKickButton* getMidiStoreButton() const;
    CPSOnOffButton* getUnlearnButton() const;

    const char* getLastDirectory() const { return lastDirectory; }
    const char* getBankFileName() const { return bankFileName; }
    const char* getPresetFileName() const { return presetFileName; }
    const char* getMidiFileName() const { return midiFileName; }

protected:
    // The program list shows a new name for entry i (and the name field,
    // when i is the current program); nothing while the list does not exist.
    virtual void programListEntryChanged(int index, const char* name);
    // A snapshot of a closed editor builds and takes down the whole panel:
    // that open leaves the effect's MIDI learn and unlearn as they are.
    void setSnapshotOpen(bool snapshot) { snapshotOpen = snapshot; }

private:
    enum class Operation {
        LoadBank,
        SaveBank,
        SelectDefaultBank,
        LoadPreset,
        SavePreset,
        LoadMidi,
        SaveMidi
    };

    // The file dialog that is open beside the host (a child process): one
    // at a time; presses on file buttons are ignored meanwhile. idle polls
    // it and, when a file was chosen, runs its operation again, which then
    // takes the answer instead of showing a dialog. close takes it down and
    // drops its answer.
    void pollDialog();
    void runOperation(Operation operation, void* parent);

    CPresetSystemEffect* presetEffect() const;
    bool hasStore() const;
    int targetProgram() const;
    // Shows the dialog and makes the chosen file's directory current; the
    // bare file name on success.
    std::optional<std::string> chooseFile(Operation operation, void* parent, char* fileNameField);
    bool readChosen(const std::string& name, uint8_t* data, size_t capacity, size_t& size);
    void writeChosen(const std::string& name, const uint8_t* data, size_t size, const char* failure);
    void applyBank(const BankRecords& bank, bool toProgramList);
    bool readDefaultBankLocation(char* fileName, size_t size);
    void writeDefaultBankLocation(const char* fileName, const char* directory);

    void buildStrip();
    CControl* createStripControl(size_t row, CBitmap* panel);
    void clearStrip();
    // The strip's control with this tag, as the class its kind builds.
    template <int32_t tag> auto* stripControl() const;
    void stepProgram(float direction);
    void programChosen();
    void nameEdited();
    void showProgramNames();
    void showController(CView* view);
    void showHover(const CPoint& where);
    void showLearnEnds();

    CPresetSystemEffect* presetSystem; // the effect as a preset system (null if it is none), found once
    int aboutShown = 0;                // used as bool: the about screen is up
    char lastDirectory[kPathSize] = {};
    char bankFileName[kPathSize] = {};
    char presetFileName[kPathSize] = {};
    char midiFileName[kPathSize] = {};

    // Row i of the strip's layout (CPresetSystemEditorStrip.cpp) while the
    // window is open, null while it is closed. Non-owning: the frame owns
    // the controls.
    static constexpr size_t kStripControlCount = 14;
    CControl* stripControls[kStripControlCount] = {};

    std::unique_ptr<os::PendingFileChoice> pendingDialog;
    Operation pendingOperation = Operation::LoadBank;
    int pendingProgram = 0;                  // the current program when the pending operation was pressed
    std::optional<std::string> dialogAnswer; // the answer being handed to its operation

    bool snapshotOpen = false;
    // The names in the effect changed (any thread); idle shows them.
    std::atomic<bool> namesChanged{false};
    // Learn or unlearn ended (any thread); idle turns the button off.
    static constexpr uint32_t kLearnEnded = 1;
    static constexpr uint32_t kUnlearnEnded = 2;
    std::atomic<uint32_t> learnChanges{0};
};

} // namespace tyx
