// The command line of tyx70-render, parsed and checked. Every problem is one
// line of text for the user; nothing here touches files or the plug-in.
#pragma once

#include "AudioFile.h"
#include "ControlChange.h"

#include <string>
#include <utility>
#include <vector>

// One --set NAME=VALUE: a parameter by the name the plug-in reports, and its
// value: a plain number from 0 to 1 is the normalised value itself; any
// other text is a value as the plug-in displays it ("800ms", "on"), read
// once the plug-in is known.
struct ParameterAssignment {
    ParameterAssignment() = default;
    ParameterAssignment(std::string parameter, float normalisedValue)
        : name(std::move(parameter)), value(normalisedValue)
    {}

    std::string name;
    float value = 0.0f;     // when normalised
    bool normalised = true; // else text is read once the plug-in is loaded
    std::string text;
};

class Options {
public:
    enum class Mode {
        Render,
        List,
        Bench,
        DemoInput,
        Help,
        Screenshot,
        Edit,
        SavePreset // --save-preset without files: the settings saved, nothing rendered
    };

    static constexpr int kMaxBlockSize = 1 << 20;

    Mode mode = Mode::Render;
    std::string input;
    std::string output;
    std::string plugin; // empty: Tyx70.so beside the executable
    std::string plot;
    std::string screenshot; // --screenshot FILE.png: the editor drawn without a window
    std::string savePreset; // the settings given (with --edit: as the window left them), saved as a preset file
    std::vector<ParameterAssignment> assignments;
    std::string preset; // a .tyx file whose program is set before any --set
    std::string bank;   // a .tyb file, and the program in it: an index or a name (no bank: the factory bank)
    std::string program;
    std::vector<ControlChange> controlChanges; // in command-line order
    int blockSize = 512;
    double tempo = 120.0;     // beats per minute
    double tailSeconds = 4.0; // silence appended: the longest delay (3.2 s) and its echo's decay
    double benchSeconds = 10.0;
    double warmUpSeconds = 0.0; // silence processed in real time before the first block
    int plotWidth = 1200;
    int plotHeight = 480;
    bool plotDecibels = false; // --plot-scale db
    int editorScale = 0;       // --scale: the editor's size in percent (100, 150, 200); 0: the plug-in's own choice
    AudioFile::SampleFormat sampleFormat = AudioFile::SampleFormat::Default;
    bool quiet = false;
    bool progress = false;

    // Fills the options from argv; false with a message in error otherwise.
    bool parse(int argc, const char* const* argv, std::string& error);

    static const char* usage();

private:
    bool parseOption(const std::string& name, const std::string& value, std::string& error);
    bool checkFiles(const std::vector<std::string>& files, std::string& error);
    bool checkProgramChoice(std::string& error) const;
    bool parseScale(const std::string& value, std::string& error);
};
