// Error messages on Windows: MessageBoxA with no owner window, one OK button
// and the error icon, blocking until it is dismissed.
#pragma once

#include "MessageBox.h"

namespace tyx::os {

class Win32MessageBox : public MessageBox {
public:
    void showError(const char* caption, const char* text) override;
};

} // namespace tyx::os
