// What tyx70-render does with its parsed options: render, list, bench,
// write the demo input, draw the editor, or open it in a window. Messages go to standard error as one line each.
#pragma once

#include "AudioBuffer.h"
#include "Effect.h"
#include "Options.h"
#include "ProgramFile.h"
#include "StreamRender.h"

#include <string>

class AudioReader;
class Host;
class Renderer;

class RenderApp {
public:
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    explicit RenderApp(const Options& commandLine) : options(commandLine) {}

    // The exit status of the run.
    int run();

    // Parses argv and runs; what main does.
    static int main(int argc, const char* const* argv);

private:
    static constexpr double kListSampleRate = 44100.0; // without an input: --list and --edit

    int fail(const std::string& message, int status = kExitFailure) const;
    int checkOutputs() const;
    int writeDemoInput() const;
    int list();
    int bench();
    int render();
    int screenshot();
    int edit();
    // --scale: false with a message when the plug-in does not take it.
    bool applyEditorScale(const Effect& effect, std::string& error) const;
    int savePresetOnly();
    int savePreset(const Host& host) const;
    // Renders input through a host already started, into options.output.
    int renderThrough(Host& host, AudioReader& input);
    bool saveChosenPreset(const Host& host, std::string& error) const;

    // These return 0, or the exit status after the message.
    int readProgram();
    int prepareHost(Host& host) const;
    int startHost(Host& host, double sampleRate) const;
    void warnOfUnplayedChannels(const Effect& effect, size_t channels) const;
    void scheduleControlChanges(Host& host, Renderer& renderer, size_t frames) const;
    void printBank() const;
    bool benchSource(AudioBuffer& source, std::string& error) const;
    void report(const StreamRender::Summary& summary, double sampleRate) const;
    std::string plotTitle(const Effect& effect) const;

    const Options& options;
    ProgramFile bankFile;             // --bank, for --list; the factory bank for --program alone
    std::vector<float> programValues; // the program of --preset or --bank, empty without one
    std::string programName;          // and its name
};
