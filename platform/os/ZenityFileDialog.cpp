#include "ZenityFileDialog.h"

#include "ChildProcess.h"
#include "Platform.h"
#include "RunningProcess.h"

#include <cstdint>
#include <cstdlib>

#include <sys/stat.h>

namespace tyx::os {

namespace {

using Mode = FileDialogRequest::Mode;

// DIR/NAME: where the dialog opens and the name it offers. A path that
// could be taken for an option is made explicitly relative.
std::string startPath(const FileDialogRequest& request)
{
    std::string path = request.initialDirectory;
    if (!path.empty() && path.back() != '/' && !request.initialFileName.empty()) path += '/';
    path += request.initialFileName;
    if (!path.empty() && path.front() == '-') path.insert(0, "./");
    return path;
}

bool hasFilter(const FileDialogRequest& request)
{
    return !request.filterName.empty() && !request.filterPattern.empty();
}

// A saved name without an extension gets the default one. A leading dot
// (".tyb") names a hidden file, not an extension.
std::string withDefaultExtension(std::string path, const FileDialogRequest& request)
{
    if (request.mode != Mode::Save || request.defaultExtension.empty()) return path;
    const size_t nameStart = path.rfind('/') + 1; // npos + 1 == 0
    const size_t dot = path.find('.', nameStart + 1);
    if (dot == std::string::npos && nameStart < path.size()) path += "." + request.defaultExtension;
    return path;
}

// The dialog confirmed the name the user typed; when the extension added
// after it names an existing file, that file is the one to be replaced, so
// the user is asked about it here. No keeps it (the choice is cancelled).
bool replaceConfirmed(const std::string& typed, const std::string& path, const FileDialogRequest& request)
{
    struct stat existing {};
    if (!request.overwritePrompt || path == typed || ::stat(path.c_str(), &existing) != 0) return true;
    MessageBox* messages = platform().messageBox;
    const std::string question = path.substr(path.rfind('/') + 1) + " already exists.\nDo you want to replace it?";
    return messages && messages->askYesNo(request.title.c_str(), question.c_str());
}

// Exit status 0 and a non-empty line: chosen. Anything else: cancelled.
std::optional<std::string> chosenPath(const ChildProcess::Result& result, const FileDialogRequest& request)
{
    if (result.exitStatus != 0) return std::nullopt;
    std::string typed = result.output;
    if (!typed.empty() && typed.back() == '\n') typed.pop_back();
    if (typed.empty()) return std::nullopt;
    std::string path = withDefaultExtension(typed, request);
    if (!replaceConfirmed(typed, path, request)) return std::nullopt;
    return path;
}

// The X11 window id the parent pointer carries, in decimal; empty without one.
std::string parentId(const FileDialogRequest& request)
{
    const auto id = reinterpret_cast<uintptr_t>(request.parentWindow);
    return id ? std::to_string(id) : std::string();
}

// A dialog being shown by a child process.
class RunningChoice : public PendingFileChoice {
public:
    RunningChoice(std::unique_ptr<RunningProcess> process, const FileDialogRequest& request)
        : process(std::move(process)), request(request)
    {}
    bool finished() override { return process->poll(); }
    std::optional<std::string> chosen() override
    {
        if (!process->poll()) return std::nullopt;
        return chosenPath(process->result(), request);
    }

private:
    std::unique_ptr<RunningProcess> process;
    FileDialogRequest request;
};

} // namespace

std::vector<std::string> ZenityFileDialog::zenityArguments(const std::string& zenity, const FileDialogRequest& request)
{
    std::vector<std::string> arguments{"--file-selection"};
    if (request.mode == Mode::Save) {
        arguments.push_back("--save");
        if (request.overwritePrompt && zenityOptions.supports(zenity, "--confirm-overwrite"))
            arguments.push_back("--confirm-overwrite");
    }
    if (!request.title.empty()) arguments.push_back("--title=" + request.title);
    const std::string start = startPath(request);
    if (!start.empty()) arguments.push_back("--filename=" + start);
    // The kind's filter first: zenity selects the first one. "All Files" is
    // "*" here, since "*.*" would hide names without a dot.
    if (hasFilter(request)) arguments.push_back("--file-filter=" + request.filterName + " | " + request.filterPattern);
    arguments.push_back("--file-filter=All Files | *");
    const std::string parent = parentId(request);
    if (!parent.empty() && zenityOptions.supports(zenity, "--attach")) arguments.push_back("--attach=" + parent);
    return arguments;
}

std::vector<std::string> ZenityFileDialog::kdialogArguments(const FileDialogRequest& request)
{
    std::vector<std::string> arguments;
    const std::string parent = parentId(request);
    if (!parent.empty()) {
        arguments.push_back("--attach");
        arguments.push_back(parent);
    }
    if (!request.title.empty()) {
        arguments.push_back("--title");
        arguments.push_back(request.title);
    }
    arguments.push_back(request.mode == Mode::Save ? "--getsavefilename" : "--getopenfilename");
    const std::string start = startPath(request);
    arguments.push_back(start.empty() ? "." : start);
    if (hasFilter(request)) arguments.push_back(request.filterName + " (" + request.filterPattern + ")");
    return arguments;
}

std::optional<std::string> ZenityFileDialog::choose(const FileDialogRequest& request)
{
    // The first program that starts answers; one that cannot be started
    // leaves the choice to the next.
    if (const auto zenity = ChildProcess::findOnPath("zenity")) {
        if (const auto result = ChildProcess::run(*zenity, zenityArguments(*zenity, request)))
            return chosenPath(*result, request);
    }
    if (const auto kdialog = ChildProcess::findOnPath("kdialog")) {
        if (const auto result = ChildProcess::run(*kdialog, kdialogArguments(request)))
            return chosenPath(*result, request);
    }
    if (MessageBox* messages = platform().messageBox) messages->showError(kNoDialogCaption, kNoDialogText);
    return std::nullopt;
}

std::unique_ptr<PendingFileChoice> ZenityFileDialog::start(const FileDialogRequest& request)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) { // nowhere to show one
        if (MessageBox* messages = platform().messageBox) messages->showError(kNoDialogCaption, kNoDisplayText);
        return std::make_unique<FinishedFileChoice>(std::nullopt);
    }
    if (const auto zenity = ChildProcess::findOnPath("zenity")) {
        if (auto process = RunningProcess::start(*zenity, zenityArguments(*zenity, request)))
            return std::make_unique<RunningChoice>(std::move(process), request);
    }
    if (const auto kdialog = ChildProcess::findOnPath("kdialog")) {
        if (auto process = RunningProcess::start(*kdialog, kdialogArguments(request)))
            return std::make_unique<RunningChoice>(std::move(process), request);
    }
    if (MessageBox* messages = platform().messageBox) messages->showError(kNoDialogCaption, kNoDialogText);
    return std::make_unique<FinishedFileChoice>(std::nullopt);
}

} // namespace tyx::os
