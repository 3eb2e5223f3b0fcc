// The one seam to the operating system. The plug-in reaches every platform
// service through here; tests put fakes in place with a ScopedPlatform.
#pragma once

#include "CurrentDirectory.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "SettingsStore.h"

#include <cstdint>

namespace tyx::os {

class Ticks {
public:
    virtual ~Ticks() = default;
    virtual uint32_t milliseconds() = 0; // a monotonic millisecond counter
};

struct Services {
    SettingsStore* settings;
    FileDialog* fileDialog;
    MessageBox* messageBox;
    CurrentDirectory* currentDirectory;
    Ticks* ticks;
};

// The services in use: the real ones of this platform unless replaced.
Services& platform();

// Replaces some services for its lifetime (null members keep the current
// one), and puts the previous ones back at the end. For tests.
class ScopedPlatform {
public:
    explicit ScopedPlatform(const Services& replacement);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Services previous;
};

} // namespace tyx::os
