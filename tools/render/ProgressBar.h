// A one-line progress bar on standard error, redrawn only when the shown
// percentage changes.
#pragma once

#include <cstddef>

class ProgressBar {
public:
    ProgressBar(size_t total, bool enabled) : total_(total), enabled_(enabled) {}

    void update(size_t done);
    // Draws 100% and ends the line.
    void finish();

private:
    void draw(int percent);

    size_t total_;
    bool enabled_;
    int shown_ = -1;
};
