// A one-line progress bar on standard error, redrawn only when the shown
// percentage changes.
#pragma once

#include <cstddef>

class ProgressBar {
public:
    ProgressBar(size_t steps, bool onScreen) : total(steps), enabled(onScreen) {}

    void update(size_t done);
    // Draws 100% and ends the line.
    void finish();

private:
    void draw(int percent);

    size_t total;
    bool enabled;
    int shownPercent = -1;
};
