#include "Platform.h"

#include "DesktopMessageBox.h"
#include "FileSettingsStore.h"
#include "PosixCurrentDirectory.h"
#include "SteadyTicks.h"
#include "ZenityFileDialog.h"

namespace tyx::os {

namespace {

// The real services, constant-initialised: nothing runs at load time, and
// each does its work only when used.
constinit FileSettingsStore gSettings;
constinit ZenityFileDialog gFileDialog;
constinit DesktopMessageBox gMessageBox;
constinit PosixCurrentDirectory gCurrentDirectory;
constinit SteadyTicks gTicks;

constinit Services gServices{&gSettings, &gFileDialog, &gMessageBox, &gCurrentDirectory, &gTicks};

} // namespace

Services& platform() { return gServices; }

ScopedPlatform::ScopedPlatform(const Services& replacement) : previous(gServices)
{
    if (replacement.settings) gServices.settings = replacement.settings;
    if (replacement.fileDialog) gServices.fileDialog = replacement.fileDialog;
    if (replacement.messageBox) gServices.messageBox = replacement.messageBox;
    if (replacement.currentDirectory) gServices.currentDirectory = replacement.currentDirectory;
    if (replacement.ticks) gServices.ticks = replacement.ticks;
}

ScopedPlatform::~ScopedPlatform() { gServices = previous; }

} // namespace tyx::os
