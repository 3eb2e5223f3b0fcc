/*
 * Turns a request into the structure the common dialogs take, shows the open or save dialog, and
 * returns the chosen path or nothing. The call blocks until the dialog closes, so the local
 * buffers it points to stay valid throughout.
 */
#include "Win32FileDialog.h"

#include "Win32Api.h"

#include <cstdio>

namespace tyx::os {

std::string Win32FileDialog::filterFor(const FileDialogRequest& request)
{
    std::string filter;
    // Label and pattern pairs, each part NUL-terminated: "Banks" and "*.tyb" give "All
    // Files\0*.*\0Banks\0*.tyb\0". Filter indexes count from 1, so the request's own kind is
    // number 2.
    for (const std::string& part :
         {std::string("All Files"), std::string("*.*"), request.filterName, request.filterPattern}) {
        filter += part;
        filter += '\0';
    }
    return filter; // c_str() adds the list's final NUL
}

unsigned long Win32FileDialog::flagsFor(const FileDialogRequest& request)
{
    DWORD flags = OFN_HIDEREADONLY;
    if (request.explorerStyle) flags |= OFN_EXPLORER;
    if (request.mustExist) flags |= OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (request.overwritePrompt) flags |= OFN_OVERWRITEPROMPT;
    return flags;
}

std::optional<std::string> Win32FileDialog::choose(const FileDialogRequest& request)
{
    char fileName[kFileNameSize];
    // The buffer works both ways: the dialog starts from this name and overwrites it with the full
    // path. A name too long is cut, still terminated.
    std::snprintf(fileName, sizeof fileName, "%s", request.initialFileName.c_str()); // the last name chosen
    const std::string filter = filterFor(request);

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(request.parentWindow);
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = kKindFilterIndex;
    dialog.lpstrFile = fileName;
    dialog.nMaxFile = sizeof fileName;
    dialog.lpstrInitialDir = request.initialDirectory.empty() ? nullptr : request.initialDirectory.c_str();
    dialog.lpstrTitle = request.title.c_str();
    // With null, a name typed without an extension is returned as typed.
    dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    dialog.Flags = flagsFor(request);

    const bool chosen =
        request.mode == FileDialogRequest::Mode::Open ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog);
    if (!chosen) return std::nullopt; // cancelled, or the dialog failed (CommDlgExtendedError)
    return std::string(fileName);
}

} // namespace tyx::os
