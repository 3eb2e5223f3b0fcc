/*
 * Draws rendering progress on standard error, rewriting one line through a leading carriage
 * return; finish() ends that line and disables the bar, so later calls print nothing.
 */
#include "ProgressBar.h"

#include <cstdio>

namespace {
constexpr int kBarWidth = 40;
}

void ProgressBar::update(size_t done)
{
    if (!enabled) return;
    // Zero steps count as complete, which also avoids dividing by zero.
    const int percent = total == 0 ? 100 : (int)(done * 100 / total);
    if (percent != shownPercent) draw(percent);
}

void ProgressBar::finish()
{
    if (!enabled) return;
    if (shownPercent != 100) draw(100);
    std::fputc('\n', stderr);
    enabled = false;
}

void ProgressBar::draw(int percent)
{
    char bar[kBarWidth + 1];
    const int filled = percent * kBarWidth / 100;
    for (int i = 0; i < kBarWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    std::fprintf(stderr, "\rrendering [%s] %3d%%", bar, percent);
    std::fflush(stderr);
    shownPercent = percent;
}
