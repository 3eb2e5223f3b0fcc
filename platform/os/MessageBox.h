// A message the user must see: an error with a caption and one OK button,
// blocking until it is dismissed.
#pragma once

namespace tyx::os {

class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void showError(const char* caption, const char* text) = 0;
};

} // namespace tyx::os
