// A control listener that records every notification; made with a host, it
// also notes how many begin/end edits the host had seen when each one came.
#pragma once

#include "CControl.h"
#include "RecordingHost.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tyx::test {

struct Notification {
    int32_t tag;
    float value;
    size_t editCallsBefore; // begin/end edits the host had seen when it came (0 without a host)
};

class RecordingListener : public CControlListener {
public:
    RecordingListener() = default;
    explicit RecordingListener(const RecordingHost& host) : host(&host) {}

    void valueChanged(CControl* control) override
    {
        notifications.push_back({control->getTag(), control->getValue(), host ? host->editCalls().size() : 0});
        if (redraw) control->update(nullptr); // as the editor does
    }
    int32_t controlModifierClicked(CControl* control, int32_t button) override
    {
        (void)control;
        modifierClicks.push_back(button);
        return answer;
    }
    std::vector<float> values() const
    {
        std::vector<float> out;
        for (const Notification& n : notifications)
            out.push_back(n.value);
        return out;
    }

    std::vector<Notification> notifications;
    std::vector<int32_t> modifierClicks;
    int32_t answer = 0; // what controlModifierClicked says (the editor says 0)
    bool redraw = false;

private:
    const RecordingHost* host = nullptr;
};

} // namespace tyx::test
