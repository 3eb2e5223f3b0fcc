// A message the user must see: an error with a caption and one OK button,
// or a question with Yes and No, blocking until it is dismissed.
#pragma once

namespace tyx::os {

class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void showError(const char* caption, const char* text) = 0;
    // True when the user answers Yes. A message box that cannot ask answers
    // No, so nothing is done without the user's consent.
    virtual bool askYesNo(const char* caption, const char* text)
    {
        (void)caption, (void)text;
        return false;
    }
};

} // namespace tyx::os
