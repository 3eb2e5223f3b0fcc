// Messages on Windows: MessageBoxA with no owner window, blocking until it
// is dismissed; errors with one OK button and the error icon, questions with
// Yes and No.
#pragma once

#include "MessageBox.h"

namespace tyx::os {

class Win32MessageBox : public MessageBox {
public:
    void showError(const char* caption, const char* text) override;
    bool askYesNo(const char* caption, const char* text) override;
};

} // namespace tyx::os
