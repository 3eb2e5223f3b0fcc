// A message box for tests: records each caption and text instead of showing them.
#pragma once

#include "MessageBox.h"

#include <string>
#include <vector>

namespace tyx::os {

class FakeMessageBox : public MessageBox {
public:
    struct Message {
        std::string caption;
        std::string text;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> shown;

    void showError(const char* caption, const char* text) override
    {
        shown.push_back({caption ? caption : "", text ? text : ""});
    }
};

} // namespace tyx::os
