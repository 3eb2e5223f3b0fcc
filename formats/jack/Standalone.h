// The standalone program: the core as a JACK client, its panel in a window
// of its own, its state kept in a file between runs. It is the core's host:
// the edits it is told of have no one to go to (there is no host's
// automation), a changed program or bank makes it write the state.
//
// Threads: run() on the main thread, which is also the panel's; the core's
// notes may come from any thread and only set atomics.
#pragma once

#include "JackClient.h"
#include "ProgramOptions.h"
#include "PluginCore.h"
#include "PluginHost.h"
#include "QuitSignal.h"
#include "StateFile.h"

#include <atomic>
#include <memory>

namespace tyx::jack {

class PanelWindow;

class Standalone : public PluginHost {
public:
    explicit Standalone(const ProgramOptions& options);
    ~Standalone() override;

    // Runs until a signal, the window's close or the server's end; the exit status.
    int run();

    // PluginHost
    void beginEdit(int) override {}
    void performEdit(int, float) override {}
    void endEdit(int) override {}
    void displayChanged() override { changed.store(true); }
    void sizeChanged(int width, int height) override;

private:
    void startCore();
    bool openPanel();
    // Until asked to quit; false when the server went away.
    bool loop();
    void idlePanel();
    // Writes the state when it differs from the file's.
    void saveState();

    ProgramOptions options;
    QuitSignal quit;
    PluginCore core;
    StateFile state;
    JackClient jack;
    std::unique_ptr<PanelWindow> window;
    std::atomic<bool> changed{false}; // programs or the bank: write soon
    std::atomic<bool> resized{false};
    std::atomic<int> wantedWidth{0}, wantedHeight{0};
};

} // namespace tyx::jack
