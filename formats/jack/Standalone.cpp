/*
 * Runs the core as a JACK client from start to exit status. run() prepares the core and its saved
 * state, starts the client, opens the panel if it can, and stays in loop() until a signal, the
 * window or the server ends it. The core's notes only set atomics, which loop() picks up on the
 * main thread at its next turn.
 */
#include "Standalone.h"

#ifdef TYX_JACK_HAS_PANEL
#include "PanelWindow.h"
#else
namespace tyx::jack {
// Gives unique_ptr a complete type to destroy; `window` stays null in such a build.
class PanelWindow {}; // a build without the editor never opens one
} // namespace tyx::jack
#endif

#include "Platform.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tyx::jack {

namespace {

void say(const std::string& text) { std::fprintf(stderr, "tyx70: %s\n", text.c_str()); }

// A program started from the desktop's menu has no terminal to read.
void sayOnDesktop(const std::string& text, bool gui)
{
    const char* display = std::getenv("DISPLAY");
    if (gui && display && *display && !::isatty(STDERR_FILENO))
        os::platform().messageBox->showError("Tyx70", ("tyx70: " + text).c_str());
}

// Changes other than the programs' (a knob, a learnt binding) are written
// this often at most.
constexpr auto kSaveInterval = std::chrono::seconds(1);

} // namespace

// Members are built in the order the header declares them, so the pipe and the core exist before
// the client that is handed them, and outlive it.
Standalone::Standalone(const ProgramOptions& o)
    : options(o),
      state(o.stateFile.empty() ? StateFile::defaultPath(o.clientName) : o.stateFile),
      jack(core, quit.wakeFd())
{}

Standalone::~Standalone() = default;

void Standalone::sizeChanged(int width, int height)
{
    // The size goes in before the flag: a loop that sees the flag finds this size or a newer one.
    wantedWidth.store(width);
    wantedHeight.store(height);
    resized.store(true);
}

// As a new plug-in instance starts (the default bank where there is a panel
// to set one, program 1), then the state of the last run over it.
void Standalone::startCore()
{
    core.setHost(this);
#ifdef TYX_JACK_HAS_PANEL
    core.loadDefaultBank();
#endif
    core.selectProgram(0);
    if (state.path().empty()) {
        say("no settings folder (neither XDG_CONFIG_HOME nor HOME is set): the state is not kept");
        return;
    }
    std::string message;
    // The core's state is taken before the file is applied; it becomes the baseline for later
    // saves if the file is refused.
    if (state.restore(core, core.saveState(), message) == StateFile::Outcome::Refused) say(message);
    // Drops changes noted during loading, which are not the user's.
    changed.store(false);
}

bool Standalone::openPanel()
{
#ifdef TYX_JACK_HAS_PANEL
    const char* display = std::getenv("DISPLAY");
    if (!options.gui || !display || !*display) return false;
    window = std::make_unique<PanelWindow>(*this, core);
    std::string error;
    if (window->open("Tyx70", error)) return true;
    say(error + ": running without the panel");
    // A null `window` is how run() and loop() know there is no panel.
    window.reset();
#endif
    return false;
}

int Standalone::run()
{
    startCore();
    std::string error;
    if (!jack.open(options.clientName, options.serverName, options.startServer, error) || !jack.start(error)) {
        say(error);
        sayOnDesktop(error, options.gui);
        return 1;
    }
    if (options.connect) {
        std::string warnings;
        jack.connectToSystem(warnings);
        if (!warnings.empty()) std::fprintf(stderr, "tyx70: %s", warnings.c_str());
    }
    openPanel();
    std::fprintf(stderr, "tyx70: running as JACK client '%s' (%u Hz, %u frames a block)%s\n", jack.name(),
                 jack.sampleRate(), jack.bufferSize(), window ? "" : ", without the panel");
    const bool serverStayed = loop();
    // The client stops before the core is deactivated, and the state is saved once the panel is
    // gone and can change nothing more.
    jack.stop();
    core.deactivate();
    window.reset();
    saveState();
    if (jack.xruns() > 0) std::fprintf(stderr, "tyx70: %llu xruns\n", static_cast<unsigned long long>(jack.xruns()));
    jack.close();
    if (!serverStayed) say("the JACK server went away");
    return serverStayed ? 0 : 1;
}

bool Standalone::loop()
{
    auto lastSave = std::chrono::steady_clock::now();
    for (;;) {
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {quit.readFd(), POLLIN, 0};
#ifdef TYX_JACK_HAS_PANEL
        if (window) {
            fds[count++] = {window->windowFd(), POLLIN, 0};
            if (window->panelFd() >= 0) fds[count++] = {window->panelFd(), POLLIN, 0};
        }
#endif
        ::poll(fds, count, window ? 20 : 250); // the panel's idle about every 20 ms
        // poll's result is not needed: a timeout, an interruption and a ready descriptor all lead
        // through the same checks.
        if (quit.takeSignal()) return true;
        if (jack.serverGone()) return false;
#ifdef TYX_JACK_HAS_PANEL
        if (window) {
            if (window->closeRequested()) return true;
            // The flag is cleared before the size is read, so a request arriving in between is
            // handled on the next turn.
            if (resized.exchange(false)) window->resize(wantedWidth.load(), wantedHeight.load());
            window->idle();
        }
#endif
        jack.followSampleRate();
        const auto now = std::chrono::steady_clock::now();
        // A noted change is saved at once, others when the second is up: a knob turned 0.3 s after
        // the last save waits about 0.7 s. save() skips equal bytes, so an idle program writes
        // nothing.
        if (changed.exchange(false) || now - lastSave >= kSaveInterval) {
            saveState();
            lastSave = now;
        }
    }
}

void Standalone::saveState()
{
    std::string message;
    if (!state.save(core.saveState(), message)) say(message);
}

} // namespace tyx::jack
