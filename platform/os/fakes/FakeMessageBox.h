// A message box for tests: records each caption and text instead of showing
// them, and answers every question with answerYes.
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
    std::vector<Message> asked;
    bool answerYes = false; // the answer to every question

    void showError(const char* caption, const char* text) override
    {
        shown.push_back({caption ? caption : "", text ? text : ""});
    }
    bool askYesNo(const char* caption, const char* text) override
    {
        asked.push_back({caption ? caption : "", text ? text : ""});
        return answerYes;
    }
};

} // namespace tyx::os
