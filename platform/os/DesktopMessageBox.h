// Messages on Linux: a zenity or kdialog window, blocking until it is
// dismissed; errors with one OK button, questions with Yes and No. Without
// either program (or when the window cannot be shown, as on a host without a
// display), one line on standard error, and a question is answered No.
#pragma once

#include "MessageBox.h"
#include "ZenityOptions.h"

#include <string>
#include <vector>

namespace tyx::os {

class DesktopMessageBox : public MessageBox {
public:
    void showError(const char* caption, const char* text) override;
    bool askYesNo(const char* caption, const char* text) override;

    // The argument vector (without the program's name), for the tests.
    std::vector<std::string> zenityArguments(const std::string& zenity, const std::string& caption,
                                             const std::string& text, const char* kind = "--error");

private:
    ZenityOptions zenityOptions;
};

} // namespace tyx::os
