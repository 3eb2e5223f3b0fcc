// Open and save dialogs on Linux: zenity, else kdialog, each started as a
// child process without a shell. When neither is installed the user is told
// so through the message-box service and nothing is chosen. A saved name
// without an extension gets the default one after the dialog has returned;
// if that names an existing file the user is asked (through the message-box
// service) before it is chosen for replacing.
#pragma once

#include "FileDialog.h"
#include "ZenityOptions.h"

#include <vector>

namespace tyx::os {

class ZenityFileDialog : public FileDialog {
public:
    std::optional<std::string> choose(const FileDialogRequest& request) override;

    static constexpr const char* kNoDialogCaption = "Error...";
    static constexpr const char* kNoDialogText = "No file dialog available: install zenity or kdialog.";

    // The argument vectors (without the program's name), for the tests.
    std::vector<std::string> zenityArguments(const std::string& zenity, const FileDialogRequest& request);
    static std::vector<std::string> kdialogArguments(const FileDialogRequest& request);

private:
    ZenityOptions zenityOptions;
};

} // namespace tyx::os
