/*
 * Turns the command line into a checked Options object: one pass over argv, then cross-checks.
 * parse splits each argument into name and value, hands options with values to parseOption, and
 * keeps switches and file names in locals until the loop ends. Only then are clashing modes
 * refused and the final mode fixed. checkFiles runs before checkProgramChoice because it can still
 * change the mode that the latter looks at. The first problem ends the parse with false and one
 * line of text in error; fields stored before it keep their new values.
 */
#include "Options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Ceiling of 86400 seconds for --tail, --bench-seconds and --cc times. It is a whole number, so
// the messages can print it as a long without losing anything.
constexpr double kMaxSeconds = 24.0 * 3600.0;
// The --tempo message spells this limit out as 1000, so the two have to change together.
constexpr double kMaxTempo = 1000.0;
constexpr double kMaxWarmUpSeconds = 60.0; // it takes that long in real time
// The --plot-size message repeats these limits as 64x32 and 8192x8192 in plain text; keep them in
// step.
constexpr int kMinPlotWidth = 64, kMinPlotHeight = 32, kMaxPlotSide = 8192;

// Options that take a value, as "--name VALUE" or "--name=VALUE".
const char* const kValueOptions[] = {"--plugin",     "--set",        "--block",       "--tempo",         "--tail",
                                     "--plot",       "--plot-size",  "--plot-scale",  "--bench-seconds", "--format",
                                     "--demo-input", "--warmup",     "--preset",      "--bank",          "--program",
                                     "--cc",         "--screenshot", "--save-preset", "--scale"};

// parse asks this to decide whether the following argument belongs to the option. An option
// handled in parseOption therefore has to be listed in kValueOptions too, or parse refuses it
// before parseOption is reached.
bool takesValue(const std::string& name)
{
    // Names must match in full; an abbreviation such as --temp is not recognised.
    for (const char* option : kValueOptions)
        if (name == option) return true;
    return false;
}

// Accepts text only if strtod reads it to the end, without a range error and with a finite result:
// "1.5" passes, while "1.5s", "1e999" and "inf" fail. number may be overwritten even when the
// result is false.
bool parseNumber(const std::string& text, double& number)
{
    // Without this test "" would pass as 0: strtod would leave end on the terminator and errno at
    // 0.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // make a good number fail.
    errno = 0;
    number = std::strtod(text.c_str(), &end);
    return *end == '\0' && errno == 0 && std::isfinite(number);
}

// Whole numbers in base 10 only: "010" is 10, and "0x10" stops at the x and fails. A number too
// large for long is caught through errno, so callers can rely on the value when they check their
// own range.
bool parseInteger(const std::string& text, long& number)
{
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    number = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

// Sorts a value into one of two forms. "Mix=0.3" gives name Mix, normalised true and value 0.3;
// "DlyTime=800ms" gives normalised false and value 0, with "800ms" kept in text for reading once
// the plug-in is known.
bool parseAssignment(const std::string& text, ParameterAssignment& assignment, std::string& error)
{
    // Splitting at the last '=' lets the parameter name itself contain one; the value cannot.
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0) {
        error = "--set needs NAME=VALUE, got '" + text + "'";
        return false;
    }
    assignment.name = text.substr(0, equals);
    assignment.text = text.substr(equals + 1);
    char* end = nullptr;
    // strtod reads "nan" as a number, but parseNumber rejects it, so without this test it would
    // pass on as display text. Checking end limits the refusal to text that is a NaN as a whole;
    // "nano" goes on as ordinary text.
    if (std::isnan(std::strtod(assignment.text.c_str(), &end)) && end != assignment.text.c_str() && *end == '\0') {
        error = "--set " + assignment.name + ": '" + assignment.text + "' is not a number";
        return false;
    }
    double value = 0.0;
    // A plain number outside 0 to 1, such as 800, is no error here: it stays text, to be read in
    // the parameter's unit. A plain 1 counts as normalised, so it means full scale and not one
    // unit.
    assignment.normalised = parseNumber(assignment.text, value) && value >= 0.0 && value <= 1.0;
    assignment.value = assignment.normalised ? (float)value : 0.0f;
    return true;
}

// Both limits are included, and option serves only to name the culprit in the message. Callers
// pass the Options field itself as seconds, so a refused number may already be stored there when
// false comes back.
bool parseSeconds(const std::string& option, const std::string& text, double& seconds, std::string& error)
{
    if (!parseNumber(text, seconds) || seconds < 0.0 || seconds > kMaxSeconds) {
        error = option + " needs a number of seconds from 0 to " + std::to_string((long)kMaxSeconds) + ", got '" +
                text + "'";
        return false;
    }
    return true;
}

// SECONDS:CONTROLLER:VALUE with an optional :CHANNEL.
bool parseControlChange(const std::string& text, ControlChange& change, std::string& error)
{
    // Starting with one empty field makes n colons give n+1 fields, empty ones included. "1::64"
    // gives three, and the empty controller is refused later by parseInteger.
    std::vector<std::string> fields(1);
    for (char c : text)
        if (c == ':')
            fields.emplace_back();
        else
            fields.back() += c;
    if (fields.size() < 3 || fields.size() > 4) {
        error = "--cc needs SECONDS:CONTROLLER:VALUE or SECONDS:CONTROLLER:VALUE:CHANNEL, got '" + text + "'";
        return false;
    }
    // Added as text, so the default takes the same path as a typed channel and fields[3] exists
    // for the table below. "2.5:74:100" ends as 2.5 seconds, controller 74, value 100, channel 1.
    if (fields.size() == 3) fields.push_back("1"); // the first channel
    const std::string prefix = "--cc " + text + ": ";
    if (!parseNumber(fields[0], change.seconds) || change.seconds < 0.0 || change.seconds > kMaxSeconds) {
        error = prefix + "the time needs seconds from 0 to " + std::to_string((long)kMaxSeconds) + ", got '" +
                fields[0] + "'";
        return false;
    }
    // Each row refers to a field and to the member of change it fills. The references point into
    // the vector, so fields must not grow after this line.
    struct {
        const char* what;
        const std::string& field;
        long lowest, highest;
        int& result;
    } numbers[] = {{"controller", fields[1], 0, 127, change.controller},
                   {"value", fields[2], 0, 127, change.value},
                   {"channel", fields[3], 1, 16, change.channel}};
    // Rows are checked in table order, and the first bad one is reported. Members filled before it
    // stay set, which does no harm because parseOption discards a refused change.
    for (const auto& number : numbers) {
        long parsed = 0;
        if (!parseInteger(number.field, parsed) || parsed < number.lowest || parsed > number.highest) {
            error = prefix + "the " + number.what + " needs a whole number from " + std::to_string(number.lowest) +
                    " to " + std::to_string(number.highest) + ", got '" + number.field + "'";
            return false;
        }
        // The limits were checked on the long, so the narrowing to int cannot lose anything.
        number.result = (int)parsed;
    }
    return true;
}

} // namespace

// Stores one option together with its value, which may be empty, as from "--plot=". --set and --cc
// add to a list when repeated; for the others the last one given wins. --screenshot and
// --demo-input also set mode, which parse later weighs against the switches.
bool Options::parseOption(const std::string& name, const std::string& value, std::string& error)
{
    if (name == "--plugin") {
        plugin = value;
    } else if (name == "--set") {
        ParameterAssignment assignment;
        if (!parseAssignment(value, assignment, error)) return false;
        // Added only once it has parsed completely, and in command-line order, so repeated
        // settings of one parameter keep their sequence.
        assignments.push_back(assignment);
    } else if (name == "--block") {
        long frames = 0;
        // The number is compared as a long before it is narrowed, so a huge value is refused
        // instead of wrapping into the range 1 to 1048576.
        if (!parseInteger(value, frames) || frames < 1 || frames > kMaxBlockSize) {
            error = "--block needs a whole number of frames from 1 to " + std::to_string(kMaxBlockSize) + ", got '" +
                    value + "'";
            return false;
        }
        blockSize = (int)frames;
    } else if (name == "--tempo") {
        if (!parseNumber(value, tempo) || tempo <= 0.0 || tempo > kMaxTempo) {
            error = "--tempo needs beats per minute above 0 and at most 1000, got '" + value + "'";
            return false;
        }
    } else if (name == "--tail") {
        return parseSeconds(name, value, tailSeconds, error);
    } else if (name == "--bench-seconds") {
        return parseSeconds(name, value, benchSeconds, error);
    } else if (name == "--warmup") {
        // Two limits apply in turn: the shared reader refuses negative numbers and anything that
        // is no number, then the shorter warm-up limit follows. 90 passes the first and stops at
        // the second.
        if (!parseSeconds(name, value, warmUpSeconds, error)) return false;
        if (warmUpSeconds > kMaxWarmUpSeconds) {
            error = "--warmup is at most " + std::to_string((int)kMaxWarmUpSeconds) + " seconds";
            return false;
        }
    } else if (name == "--plot") {
        plot = value;
    } else if (name == "--screenshot") {
        if (value.empty()) {
            error = "--screenshot needs a file name";
            return false;
        }
        mode = Mode::Screenshot;
        screenshot = value;
    } else if (name == "--scale") {
        return parseScale(value, error);
    } else if (name == "--save-preset") {
        // parse and checkFiles take an empty savePreset to mean that the option was not given, so
        // an empty name from "--save-preset=" has to stop here.
        if (value.empty()) {
            error = "--save-preset needs a file name";
            return false;
        }
        savePreset = value;
    } else if (name == "--plot-size") {
        int width = 0, height = 0;
        char tail = 0;
        // The trailing %c converts only if something follows the height: "1200x480" gives two
        // conversions and passes, "1200x480px" gives three and is refused. The minimum sizes also
        // exclude zero and negative numbers.
        if (std::sscanf(value.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < kMinPlotWidth ||
            height < kMinPlotHeight || width > kMaxPlotSide || height > kMaxPlotSide) {
            error = "--plot-size needs WIDTHxHEIGHT from 64x32 to 8192x8192, got '" + value + "'";
            return false;
        }
        plotWidth = width;
        plotHeight = height;
    } else if (name == "--plot-scale") {
        if (value == "linear")
            plotDecibels = false;
        else if (value == "db")
            plotDecibels = true;
        else {
            error = "--plot-scale needs linear or db, got '" + value + "'";
            return false;
        }
    } else if (name == "--format") {
        if (value == "float")
            sampleFormat = AudioFile::SampleFormat::Float;
        else if (value == "pcm16")
            sampleFormat = AudioFile::SampleFormat::Pcm16;
        else if (value == "pcm24")
            sampleFormat = AudioFile::SampleFormat::Pcm24;
        else {
            error = "--format needs float, pcm16 or pcm24, got '" + value + "'";
            return false;
        }
    } else if (name == "--preset") {
        // A clash with --bank is left to checkProgramChoice, because either option may come first
        // on the command line.
        preset = value;
    } else if (name == "--bank") {
        bank = value;
    } else if (name == "--program") {
        // An empty program would look like a missing one to checkProgramChoice. Whether the text
        // is an index or a name is not decided here.
        if (value.empty()) {
            error = "--program needs an index or a name";
            return false;
        }
        program = value;
    } else if (name == "--cc") {
        ControlChange change;
        if (!parseControlChange(value, change, error)) return false;
        controlChanges.push_back(change);
    } else if (name == "--demo-input") {
        // The output name comes with the option itself, which is why checkFiles refuses separate
        // file arguments in this mode.
        mode = Mode::DemoInput;
        output = value;
    }
    return true;
}

// Gives the file arguments their roles as input and output, and refuses a count that does not suit
// the mode. It relies on parse having settled mode, and may itself turn Render into SavePreset.
bool Options::checkFiles(const std::vector<std::string>& files, std::string& error)
{
    switch (mode) {
    // File arguments are ignored here, so --help still works when added to a complete render
    // command.
    case Mode::Help: return true;
    case Mode::SavePreset:
    case Mode::List:
    case Mode::DemoInput:
    case Mode::Screenshot:
        if (!files.empty()) {
            error = "unexpected file argument '" + files[0] + "' (see --help)";
            return false;
        }
        return true;
    case Mode::Bench:
        if (files.size() > 1) {
            error = "--bench takes at most one input file";
            return false;
        }
        // An empty input stands for the synthesised demo signal.
        input = files.empty() ? "" : files[0];
        return true;
    case Mode::Edit:
        // Files come as a pair or not at all, since a single one would be an input with nowhere to
        // render to.
        if (files.size() == 1 || files.size() > 2) {
            error = "--edit takes no files, or INPUT and OUTPUT to render after the window is closed";
            return false;
        }
        input = files.empty() ? "" : files[0];
        output = files.empty() ? "" : files[1];
        return true;
    case Mode::Render:
        // This has to come before the count check, which would refuse the empty list. With two
        // files present, the mode stays Render and savePreset remains set beside it.
        if (files.empty() && !savePreset.empty()) {
            mode = Mode::SavePreset;
            return true;
        }
        if (files.size() != 2) {
            // Two files have been ruled out, so the counts left are none, one, and three or more,
            // each with its own message.
            error = files.empty()       ? "no input and output files given (see --help)"
                    : files.size() == 1 ? "no output file given (usage: tyx70-render [options] INPUT OUTPUT)"
                                        : "too many file arguments (usage: tyx70-render [options] INPUT OUTPUT)";
            return false;
        }
        input = files[0];
        output = files[1];
        return true;
    }
    return true;
}

// 100, 150 or 200, as a percentage (a trailing % allowed) or a factor (1, 1.5, 2).
bool Options::parseScale(const std::string& value, std::string& error)
{
    // The value is compared as text, not as a number, so only these spellings pass: "1.5" gives
    // 150, but "1.50" is refused. No entry gives 0, which leaves 0 free to mean that --scale was
    // not given.
    static const struct {
        const char* text;
        int percent;
    } kNames[] = {{"100", 100}, {"150", 150}, {"200", 200}, {"100%", 100}, {"150%", 150}, {"200%", 200},
                  {"1", 100},   {"1.5", 150}, {"2", 200},   {"1.0", 100},  {"2.0", 200}};
    for (const auto& name : kNames)
        if (value == name.text) {
            editorScale = name.percent;
            return true;
        }
    error = "--scale needs 100, 150 or 200 (or 1, 1.5, 2), got '" + value + "'";
    return false;
}

// Judges only which of preset, bank and program are filled in; no file is opened. A program
// without a bank is allowed, as it then chooses from the factory bank.
bool Options::checkProgramChoice(std::string& error) const
{
    // Neither mode loads a program, so a clash among these options does not stop them.
    if (mode == Mode::Help || mode == Mode::DemoInput) return true;
    if (!preset.empty() && !bank.empty()) {
        error = "choose one of --preset and --bank";
        return false;
    }
    if (!program.empty() && !preset.empty()) {
        error = "--program chooses from a bank; a --preset holds one program";
        return false;
    }
    // List is the one remaining mode without this demand: listing a bank is how the user finds the
    // names to choose from.
    if (!bank.empty() && program.empty() &&
        (mode == Mode::Render || mode == Mode::Bench || mode == Mode::Screenshot || mode == Mode::Edit ||
         mode == Mode::SavePreset)) {
        error = "--bank needs --program N|NAME (--bank FILE --list shows the names)";
        return false;
    }
    return true;
}

// Options and files may be mixed freely: "--tempo=90 in.wav --tail 2 out.wav" leaves in.wav and
// out.wav in files. Fields are not reset first, so defaults hold only if the object is fresh.
bool Options::parse(int argc, const char* const* argv, std::string& error)
{
    std::vector<std::string> files;
    // The mode switches are only noted during the loop, so their order on the command line does
    // not matter.
    bool list = false, bench = false, help = false, edit = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // A lone "-" and an empty argument count as files. After "--" everything does, which
        // allows file names that begin with a dash.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        // The first '=' ends the option name, so "--set=Mix=0.3" yields --set and "Mix=0.3", which
        // parseAssignment splits again. Short options are not split: "-q=1" stays whole and is
        // refused as unknown.
        const size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.erase(equals);
            hasValue = true;
        }
        if (takesValue(argument)) {
            // Testing hasValue and not value.empty() keeps "--plot=" from swallowing the next
            // argument.
            if (!hasValue) {
                if (i + 1 >= argc) {
                    error = argument + " needs a value";
                    return false;
                }
                // The next argument is taken whatever it looks like. "--tail -1" thus reaches
                // parseSeconds and gets its message about the range, instead of -1 being treated
                // as an option.
                value = argv[++i];
            }
            if (!parseOption(argument, value, error)) return false;
            continue;
        }
        if (hasValue) {
            error = argument + " takes no value";
            return false;
        }
        if (argument == "--help" || argument == "-h")
            help = true;
        else if (argument == "--list")
            list = true;
        else if (argument == "--bench")
            bench = true;
        else if (argument == "--edit")
            edit = true;
        else if (argument == "--quiet" || argument == "-q")
            quiet = true;
        else if (argument == "--progress")
            progress = true;
        else {
            error = "unknown option '" + argument + "' (see --help)";
            return false;
        }
    }
    // Each mode asked for adds 1, so --list with --bench makes 2 and is refused. --help is not
    // counted, because it overrides the others below.
    if ((int)list + (int)bench + (int)edit + (int)(mode == Mode::DemoInput) + (int)(mode == Mode::Screenshot) > 1) {
        error = "choose one of --list, --bench, --demo-input, --screenshot and --edit";
        return false;
    }
    // SavePreset is not yet a mode at this point, so a filled savePreset is the only sign that the
    // option was given.
    if (!savePreset.empty() && (bench || mode == Mode::DemoInput)) {
        error = "--save-preset saves the settings of a render, --list, --screenshot or --edit";
        return false;
    }
    // Mode::Edit is set only further down, so the local edit has to be tested here. --help is let
    // through and simply ignores the scale.
    if (editorScale && !edit && mode != Mode::Screenshot && !help) {
        error = "--scale sizes the editor of --screenshot or --edit";
        return false;
    }
    // --help wins over everything else. If no switch was given, mode keeps what parseOption set,
    // or the default Render.
    if (help)
        mode = Mode::Help;
    else if (list)
        mode = Mode::List;
    else if (bench)
        mode = Mode::Bench;
    else if (edit)
        mode = Mode::Edit;
    // The second check is skipped when the first fails, so error keeps the first message.
    return checkFiles(files, error) && checkProgramChoice(error);
}

// Returns a string literal, so the caller has nothing to free. The adjacent literals are joined at
// compile time around the one chosen by _WIN32. Defaults quoted in the text, such as 512 frames, 4
// seconds of tail and 1200x480, repeat the initial values in Options and must follow them.
const char* Options::usage()
{
    return R"(usage: tyx70-render [options] INPUT OUTPUT
       tyx70-render [options] --save-preset FILE.tyx
       tyx70-render [options] --list
       tyx70-render [options] --bench [INPUT]
       tyx70-render --demo-input FILE
       tyx70-render [options] --screenshot FILE.png [--scale S]
       tyx70-render [options] --edit [--scale S] [--save-preset FILE.tyx] [INPUT OUTPUT]

Renders INPUT through a VST 2.4 effect into OUTPUT, as a host would: the
sample rate is the input's, blocks go through processReplacing, and silence
is appended so the echoes ring out. A mono input feeds every plug-in input.

  --plugin PATH        the plug-in binary (default: Tyx70.so beside this program)
  --set NAME=VALUE     set a parameter by the name the plug-in reports
                       ("#N=VALUE" sets index N); repeatable. VALUE is either
                       the normalised value, a plain number from 0 to 1, or
                       for Tyx70 a value as its display shows it, in the
                       parameter's unit: DlyTime=800ms Input=-6dB Fbck=-3dB
                       Rate=2Hz Mix=30% Depth=20% ManVCO=1.2X, switches on or
                       off, Dly<>Clk=clk|dly, Waveform=sin|env|sqr, Num=3
                       Den=16 (Num and Den at 1 are Num=0 and Den=0: a plain
                       0..1 is always normalised)
  --preset FILE.tyx    set the 18 sound parameters from a Tyx70 preset file,
                       as a host restores a project (before any --set)
  --bank FILE.tyb      the same from one program of a Tyx70 bank file; with
                       --list, the bank's program names are listed too
  --program N|NAME     the program of --bank (without --bank: of the factory
                       bank built into Tyx70): an index 0..16 or a name
                       (exact, else ignoring case)
  --cc S:CC:V[:CH]     send MIDI control change CC (0..127) with value V
                       (0..127) on channel CH (1..16, default 1) at S seconds,
                       before the block that holds that time; repeatable
  --block N            frames per processReplacing call (default 512)
  --tempo BPM          tempo the host reports (default 120, 4/4, playing)
  --tail SECONDS       silence appended to the input (default 4)
  --format F           sample format of the output: float, pcm16 or pcm24
                       (default: float for .wav, pcm24 for .flac and .aiff;
                       .ogg is always Vorbis)
  --warmup SECONDS     before rendering, process this much silence in real
                       time with the transport stopped (default 0): for
                       plug-ins that finish setting up on a thread of their own
  --plot FILE.png      picture of the input and output waveforms
  --plot-size WxH      its size in pixels (default 1200x480)
  --plot-scale S       its level scale: linear (sample values, the default)
                       or db (the envelope from -60 to 0 dB, where decaying
                       echoes read as straight slopes)
  --progress           show the progress bar even when stderr is no terminal
  -q, --quiet          no progress bar and no summary
  --list               list the plug-in's names, parameters and programs
                       (after any --preset, --bank and --set) and exit
  --bench              time processReplacing: ns per frame and the multiple of
                       real time, over INPUT or the synthesised demo signal
  --bench-seconds S    seconds of audio to time, repeating the input (default 10)
  --demo-input FILE    write the synthesised demo input (8 s, 44.1 kHz stereo)
  --screenshot FILE.png  draw the plug-in's editor (after any --preset, --bank
                       and --set) without a window, as PNG; Tyx70 answers its
                       own vendor-specific request for this
  --edit               open the editor in a window of its own, embedded as a
                       host does; when it is closed, render INPUT to OUTPUT
                       (if given) with the settings chosen
  --scale S            the editor of --screenshot or --edit at 100, 150 or
                       200 % (also 1, 1.5, 2) instead of the size chosen in
                       its menu; Tyx70 answers its own request for this
  --save-preset FILE.tyx  save the 18 sound parameters as a Tyx70 preset:
                       those given by --preset, --bank, --program and --set,
                       or with --edit as they were when the window was closed
  -h, --help           this text

)"
#ifdef _WIN32
           R"(This Windows build has no libsndfile: it reads and writes WAV only (16- or
24-bit PCM, 32-bit float; --format float by default), and its default plug-in
is Tyx70.dll beside this program.
)"
#else
           R"(Input formats: whatever libsndfile reads (WAV, FLAC, AIFF, Ogg Vorbis, CAF,
W64, AU, ...). Output format from OUTPUT's extension: .wav, .flac, .aiff, .ogg.
)"
#endif
           R"(OUTPUT, --plot and --save-preset are never one of the files read. Channels
beyond the plug-in's inputs are left out, with a warning.

Exit status: 0 success, 1 failure, 2 bad command line (an unknown option,
parameter, value or program, or an output that is an input).
)";
}
