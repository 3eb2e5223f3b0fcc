// The main of every Windows suite: the process's registry is a sandbox of
// its own for the run (RegistrySandbox), and errors the plug-in would show in
// a message box go to standard error instead, so that no test waits for a
// window nobody dismisses. Dialogs are cancelled likewise. Tests that want
// to see messages or choose files put fakes in place themselves.
#include "FileDialog.h"
#include "MessageBox.h"
#include "Platform.h"
#include "RegistrySandbox.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class StandardErrorMessages : public tyx::os::MessageBox {
public:
    void showError(const char* caption, const char* text) override
    {
        std::fprintf(stderr, "[message box] %s: %s\n", caption ? caption : "", text ? text : "");
    }
};

class NoDialog : public tyx::os::FileDialog {
public:
    std::optional<std::string> choose(const tyx::os::FileDialogRequest& request) override
    {
        std::fprintf(stderr, "[file dialog] %s: cancelled\n", request.title.c_str());
        return std::nullopt;
    }
};

} // namespace

int main(int argc, char** argv)
{
    tyx::test::RegistrySandbox registry("suite", true);
    if (!registry.ready()) {
        std::fprintf(stderr, "cannot create the test registry keys\n");
        return 2;
    }
    StandardErrorMessages messages;
    NoDialog dialog;
    tyx::os::ScopedPlatform headless{{nullptr, &dialog, &messages, nullptr, nullptr}};
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
