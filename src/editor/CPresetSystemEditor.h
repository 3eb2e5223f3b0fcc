// The editor side of the preset system: saving and loading banks, single
// presets and MIDI settings through file dialogs, and the default bank that
// every new instance loads. Runs on the user-interface thread (or the thread
// that creates the plug-in, for the default bank).
//
// A chosen file is opened by its bare name after its directory has been made
// the process's current directory; the directory is remembered, so the next
// dialog of any kind opens there.
#pragma once

#include "AEffGUIEditor.h"
#include "CPresetSystemListener.h"
#include "PresetFiles.h"
#include "PresetSystemObserver.h"

#include <optional>
#include <string>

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

    // The preset strip's part of the window. The derived editor calls open
    // once its frame exists (false without a frame or an effect), close
    // before it destroys the frame, and idle at the end of its own idle.
    // The strip's controls are not built yet: only the hooks exist.
    bool open(void* parentWindow) override { return (void)parentWindow, frame != nullptr && effect != nullptr; }
    void close() override {}
    void idle() override {}

    // Control values of the preset strip arrive here once the strip exists.
    void valueChanged(CControl* control) override { (void)control; }

    // Notifications from the effect.
    void programNameChanged(int program, const char* name) override;
    void learnEnded() override {}
    void unlearnEnded() override {}

    const char* getLastDirectory() const { return lastDirectory; }
    const char* getBankFileName() const { return bankFileName; }
    const char* getPresetFileName() const { return presetFileName; }
    const char* getMidiFileName() const { return midiFileName; }

protected:
    // The program list shows a new name for entry i; nothing while the list
    // does not exist.
    virtual void programListEntryChanged(int index, const char* name) { (void)index, (void)name; }

private:
    enum class Operation { LoadBank, SaveBank, SelectDefaultBank, LoadPreset, SavePreset, LoadMidi, SaveMidi };

    CPresetSystemEffect* presetEffect() const;
    bool hasStore() const;
    // Shows the dialog and makes the chosen file's directory current; the
    // bare file name on success.
    std::optional<std::string> chooseFile(Operation operation, void* parent, char* fileNameField);
    bool readChosen(const std::string& name, uint8_t* data, size_t capacity, size_t& size);
    void writeChosen(const std::string& name, const uint8_t* data, size_t size, const char* failure);
    void applyBank(const BankRecords& bank, bool toProgramList);
    bool readDefaultBankLocation(char* fileName, size_t size);
    void writeDefaultBankLocation(const char* fileName, const char* directory);

    char lastDirectory[kPathSize] = {};
    char bankFileName[kPathSize] = {};
    char presetFileName[kPathSize] = {};
    char midiFileName[kPathSize] = {};
};

} // namespace tyx
