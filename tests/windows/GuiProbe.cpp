// Runs one file operation of the plug-in through the real Windows dialogs,
// for gui_dialog_test.sh, which types into them with xdotool.
//
//   windows_gui_probe load-bank PATH     writes a bank to PATH, then loadBank;
//                                        succeeds when the store holds that bank
//   windows_gui_probe message-box PATH   writes a preset to PATH, then loadBank;
//                                        succeeds when "Not a bank file!" was shown
//                                        in a real message box, dismissed, and the
//                                        store is unchanged
//
// The registry is a sandbox of the probe's own. Prints what it found; exit
// status 0 on success, 1 on a wrong result, 2 on a usage or set-up error.
#include "CPresetSystemEditor.h"
#include "Platform.h"
#include "PresetFiles.h"
#include "ProgramName.h"
#include "RegistrySandbox.h"
#include "Tyx.h"
#include "VersionOnlyHost.h"
#include "Win32MessageBox.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace tyx;

namespace {

// The real message box, and a note of each message it showed.
class RecordedMessageBox : public os::MessageBox {
public:
    std::vector<std::string> texts;
    void showError(const char* caption, const char* text) override
    {
        real.showError(caption, text); // returns once the user has dismissed it
        texts.push_back(std::string(caption) + "|" + text);
    }

private:
    os::Win32MessageBox real;
};

using test::nameOf;

bool writeBytes(const char* path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

std::string bankName(int i) { return "gui bank " + std::to_string(i); }

bool writeBank(const char* path)
{
    BankRecords bank{};
    for (int i = 0; i < kNumPrograms; ++i) {
        std::snprintf(bank.programs[i].name, sizeof bank.programs[i].name, "%s", bankName(i).c_str());
        for (int j = 0; j < kNumSoundParameters; ++j)
            bank.programs[i].values[j] = 0.25f;
    }
    uint8_t data[kBankFileSize];
    encodeBank(bank, data);
    return writeBytes(path, data, sizeof data);
}

bool writePreset(const char* path)
{
    ProgramRecord record{};
    std::snprintf(record.name, sizeof record.name, "%s", "gui preset");
    uint8_t data[kPresetFileSize];
    encodePreset(record, data);
    return writeBytes(path, data, sizeof data);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: windows_gui_probe load-bank|message-box PATH\n");
        return 2;
    }
    const std::string scenario = argv[1];
    const char* path = argv[2];
    const bool loadBankScenario = scenario == "load-bank";
    if (!loadBankScenario && scenario != "message-box") return 2;
    if (!(loadBankScenario ? writeBank(path) : writePreset(path))) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 2;
    }

    test::RegistrySandbox registry("gui", true);
    RecordedMessageBox messages;
    os::ScopedPlatform scope{{nullptr, nullptr, &messages, nullptr, nullptr}}; // the real dialog
    Tyx effect(test::versionOnlyHost);
    auto& editor = *static_cast<CPresetSystemEditor*>(effect.getEditor());
    const std::string before = nameOf(*effect.getProgramRecord(5));
    effect.selectProgram(3);

    std::printf("dialog open\n");
    std::fflush(stdout);
    editor.loadBank(nullptr);

    const std::string after = nameOf(*effect.getProgramRecord(5));
    std::printf("program 5: %s; current program: %d; bank file field: %s\n", after.c_str(),
                effect.getCurrentProgramIndex(), editor.getBankFileName());
    for (const std::string& text : messages.texts)
        std::printf("message: %s\n", text.c_str());
    if (loadBankScenario)
        return after == bankName(5) && effect.getCurrentProgramIndex() == 0 && messages.texts.empty() ? 0 : 1;
    const bool shown = messages.texts == std::vector<std::string>{"Error...|Not a bank file!"};
    return shown && after == before && effect.getCurrentProgramIndex() == 3 ? 0 : 1;
}
