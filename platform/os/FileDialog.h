// Open and save dialogs for choosing one file.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tyx::os {

struct FileDialogRequest {
    enum class Mode {
        Open,
        Save
    };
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

// A dialog that is open beside the caller (a child process), so that the
// caller's thread goes on with its work meanwhile. Destroying it before it
// has finished takes the dialog down; its answer is lost.
class PendingFileChoice {
public:
    virtual ~PendingFileChoice() = default;
    // True once the dialog has ended; never blocks.
    virtual bool finished() = 0;
    // Once finished: the chosen full path, or nothing (cancelled, or no
    // dialog could be shown).
    virtual std::optional<std::string> chosen() = 0;
};

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // The chosen full path; nothing when cancelled or when no dialog could be shown.
    virtual std::optional<std::string> choose(const FileDialogRequest& request) = 0;
    // Opens the dialog without waiting for it. Platforms whose dialogs run
    // on the caller's thread (and fakes) answer at once: by default the
    // choice is made with choose and comes back already finished.
    virtual std::unique_ptr<PendingFileChoice> start(const FileDialogRequest& request);
};

// A choice that was made before it was handed out.
class FinishedFileChoice : public PendingFileChoice {
public:
    explicit FinishedFileChoice(std::optional<std::string> path) : path(std::move(path)) {}
    bool finished() override { return true; }
    std::optional<std::string> chosen() override { return path; }

private:
    std::optional<std::string> path;
};

inline std::unique_ptr<PendingFileChoice> FileDialog::start(const FileDialogRequest& request)
{
    return std::make_unique<FinishedFileChoice>(choose(request));
}

} // namespace tyx::os
