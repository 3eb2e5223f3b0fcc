// Open and save dialogs on Windows: GetOpenFileNameA and GetSaveFileNameA,
// owned by the window the request names. The filter list holds "All Files"
// ("*.*") and then the kind's entry ("Tyx Banks", "*.tyb"), with the kind's
// entry selected, as Windows users of the plug-in have always seen it.
#pragma once

#include "FileDialog.h"

#include <string>

namespace tyx::os {

class Win32FileDialog : public FileDialog {
public:
    static constexpr size_t kFileNameSize = 260; // MAX_PATH: 259 characters and the terminator

    std::optional<std::string> choose(const FileDialogRequest& request) override;

    // What choose() hands the dialog, for the tests.
    // The double-NUL-terminated filter list: "All Files\0*.*\0Tyx Banks\0*.tyb\0".
    static std::string filterFor(const FileDialogRequest& request);
    // The entry of that list selected when the dialog opens (counted from 1): the kind's.
    static constexpr unsigned long kKindFilterIndex = 2;
    // The OFN_ flags.
    static unsigned long flagsFor(const FileDialogRequest& request);
};

} // namespace tyx::os
