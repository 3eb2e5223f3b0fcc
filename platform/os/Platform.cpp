#include "Platform.h"

#include "DesktopMessageBox.h"
#include "FileSettingsStore.h"
#include "PosixCurrentDirectory.h"
#include "SteadyTicks.h"
#include "ZenityFileDialog.h"

namespace tyx::os {

namespace {

// The real services. Built on first use, so nothing runs at load time; and
// each does its work (files, child processes) only when used.
struct RealServices {
    FileSettingsStore settings;
    ZenityFileDialog fileDialog;
    DesktopMessageBox messageBox;
    PosixCurrentDirectory currentDirectory;
    SteadyTicks ticks;
};

Services& current()
{
    static RealServices real;
    static Services services{&real.settings, &real.fileDialog, &real.messageBox, &real.currentDirectory,
                             &real.ticks};
    return services;
}

} // namespace

Services& platform() { return current(); }

ScopedPlatform::ScopedPlatform(const Services& replacement) : previous(current())
{
    Services& services = current();
    if (replacement.settings) services.settings = replacement.settings;
    if (replacement.fileDialog) services.fileDialog = replacement.fileDialog;
    if (replacement.messageBox) services.messageBox = replacement.messageBox;
    if (replacement.currentDirectory) services.currentDirectory = replacement.currentDirectory;
    if (replacement.ticks) services.ticks = replacement.ticks;
}

ScopedPlatform::~ScopedPlatform() { current() = previous; }

} // namespace tyx::os
