/*
 * Keeps one table of service pointers that the whole process shares: platform() hands out a
 * reference to it, and a ScopedPlatform changes it in place and later restores its copy. Nested
 * replacements must therefore end in the reverse order of their start.
 */
#include "Platform.h"

#ifdef _WIN32
#include "Win32CurrentDirectory.h"
#include "Win32FileDialog.h"
#include "Win32MessageBox.h"
#include "Win32Registry.h"
#include "Win32Ticks.h"
#else
#include "DesktopMessageBox.h"
#include "FileSettingsStore.h"
#include "PosixCurrentDirectory.h"
#include "SteadyTicks.h"
#include "ZenityFileDialog.h"
#endif

namespace tyx::os {

namespace {

// The real services. Built on first use, so nothing runs at load time; and
// each does its work (files, child processes) only when used.
#ifdef _WIN32
struct RealServices {
    Win32Registry settings;
    Win32FileDialog fileDialog;
    Win32MessageBox messageBox;
    Win32CurrentDirectory currentDirectory;
    Win32Ticks ticks;
};
#else
struct RealServices {
    FileSettingsStore settings;
    ZenityFileDialog fileDialog;
    DesktopMessageBox messageBox;
    PosixCurrentDirectory currentDirectory;
    SteadyTicks ticks;
};
#endif

Services& current()
{
    // Constructed before the table, which holds plain pointers into it.
    static RealServices real;
    static Services services{&real.settings, &real.fileDialog, &real.messageBox, &real.currentDirectory, &real.ticks};
    return services;
}

} // namespace

Services& platform() { return current(); }

// The whole table is copied before any pointer changes. The replacement objects are only pointed
// to, so they must outlive this scope.
ScopedPlatform::ScopedPlatform(const Services& replacement) : previous(current())
{
    Services& services = current();
    if (replacement.settings) services.settings = replacement.settings;
    if (replacement.fileDialog) services.fileDialog = replacement.fileDialog;
    if (replacement.messageBox) services.messageBox = replacement.messageBox;
    if (replacement.currentDirectory) services.currentDirectory = replacement.currentDirectory;
    if (replacement.ticks) services.ticks = replacement.ticks;
}

// All five pointers go back, including any changed meanwhile through the reference platform()
// returns.
ScopedPlatform::~ScopedPlatform() { current() = previous; }

} // namespace tyx::os
