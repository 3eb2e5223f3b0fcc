// Open and save dialogs for choosing one file.
#pragma once

#include <optional>
#include <string>

namespace tyx::os {

struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::string title;            // "Select bank to load..."
    std::string filterName;       // "Tyx Banks"; offered first, beside "All Files" ("*.*")
    std::string filterPattern;    // "*.tyb"
    std::string defaultExtension; // "tyb", added to a saved name that has none
    std::string initialDirectory; // where the dialog opens
    std::string initialFileName;  // the name offered
    bool overwritePrompt = false; // save: ask before replacing a file
    bool mustExist = false;       // open: only an existing file can be chosen
    bool explorerStyle = false;   // Windows: the Explorer-style dialog (bank loading)
    void* parentWindow = nullptr; // owner, when the platform has one
};

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // The chosen full path; nothing when cancelled or when no dialog could be shown.
    virtual std::optional<std::string> choose(const FileDialogRequest& request) = 0;
};

} // namespace tyx::os
