// A file dialog for tests: answers from a queue (nothing once it is empty,
// as if cancelled) and records every request.
#pragma once

#include "FileDialog.h"

#include <deque>
#include <vector>

namespace tyx::os {

class FakeFileDialog : public FileDialog {
public:
    std::deque<std::optional<std::string>> answers; // std::nullopt: cancelled
    std::vector<FileDialogRequest> requests;

    void answer(std::string path) { answers.emplace_back(std::move(path)); }
    void cancel() { answers.emplace_back(std::nullopt); }

    std::optional<std::string> choose(const FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> next = std::move(answers.front());
        answers.pop_front();
        return next;
    }
};

} // namespace tyx::os
