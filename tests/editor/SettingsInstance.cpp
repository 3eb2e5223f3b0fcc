// Helper for the settings race tests: plug-in instances in a process of
// their own, on the real settings file (found through XDG_CONFIG_HOME), with
// a fake dialog and fake messages (no window may appear).
//
//   settings_instance bindings
//       waits until standard input closes (so that several start together),
//       constructs the effect; exits with the number of sound parameters
//       that lack their default controller.
//   settings_instance choose BANK_A BANK_B COUNT
//       one instance chooses BANK_A, BANK_B, BANK_A, ... as the default bank,
//       COUNT times; exits 1 if a message was shown.
//   settings_instance read BANK_A BANK_B
//       until standard input closes: reads the stored pair and constructs an
//       instance. Prints "reads N mixed M unloaded U" and exits 1 unless
//       every pair was one of the two banks' and every instance loaded one of
//       them (program 0 named as in the bank: "alpha" or "beta").
#include "CPresetSystemEditor.h"
#include "FakeFileDialog.h"
#include "FakeMessageBox.h"
#include "Platform.h"
#include "SettingsKeys.h"
#include "Tyx.h"
#include "VersionOnlyHost.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace tyx;

namespace {

constexpr int32_t kDefaultMap[kNumSoundParameters] = {102, 103, 104, 105, 107, 108, 109, 110, 111,
                                                      112, 113, 114, 115, 116, 117, 118, 119, 120};

bool inputClosed(bool wait)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, wait ? -1 : 0) <= 0) return false;
    char byte;
    return ::read(STDIN_FILENO, &byte, 1) <= 0;
}

int bindings()
{
    while (!inputClosed(true)) {
    }
    std::unique_ptr<Tyx> effect(new Tyx(test::versionOnlyHost));
    int missing = 0;
    for (int p = 0; p < kNumSoundParameters; ++p)
        missing += effect->getParameterController(p) != kDefaultMap[p];
    return missing;
}

int choose(const std::string& a, const std::string& b, int count)
{
    std::unique_ptr<Tyx> effect(new Tyx(test::versionOnlyHost));
    auto* editor = static_cast<CPresetSystemEditor*>(effect->getEditor());
    os::FakeFileDialog dialog;
    os::ScopedPlatform scope(os::Services{nullptr, &dialog, nullptr, nullptr, nullptr});
    for (int i = 0; i < count; ++i) {
        dialog.answer(i % 2 ? b : a);
        editor->selectDefaultBank(nullptr);
    }
    return 0;
}

// "name|directory/" of a full path, as the pair is stored.
std::string pairOf(const std::string& path)
{
    const size_t cut = path.rfind('/');
    return path.substr(cut + 1) + "|" + path.substr(0, cut + 1);
}

int readWhileChosen(const std::string& a, const std::string& b)
{
    int reads = 0, mixed = 0, unloaded = 0;
    do {
        ++reads;
        char file[300] = "", directory[300] = "";
        if (auto key = os::platform().settings->openForRead(kProductKey)) {
            key->readString(kDefaultBankFileValue, file, sizeof file);
            key->readString(kDefaultBankDirValue, directory, sizeof directory);
        }
        const std::string pair = std::string(file) + "|" + directory;
        mixed += pair != pairOf(a) && pair != pairOf(b);
        std::unique_ptr<Tyx> effect(new Tyx(test::versionOnlyHost));
        char name[CProgram::kNameSize];
        effect->getProgramRecord(0)->getName(name);
        unloaded += std::strcmp(name, "alpha") != 0 && std::strcmp(name, "beta") != 0;
    } while (!inputClosed(false));
    std::printf("reads %d mixed %d unloaded %d\n", reads, mixed, unloaded);
    return mixed || unloaded ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    os::FakeMessageBox messages;
    os::ScopedPlatform quiet(os::Services{nullptr, nullptr, &messages, nullptr, nullptr});
    const std::string mode = argc > 1 ? argv[1] : "";
    int result = 2;
    if (mode == "bindings" && argc == 2)
        result = bindings();
    else if (mode == "choose" && argc == 5)
        result = choose(argv[2], argv[3], std::atoi(argv[4]));
    else if (mode == "read" && argc == 4)
        result = readWhileChosen(argv[2], argv[3]);
    else
        return 2;
    if (!messages.shown.empty()) {
        std::fprintf(stderr, "message: %s\n", messages.shown[0].text.c_str());
        return result ? result : 1;
    }
    return result;
}
