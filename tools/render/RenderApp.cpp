/*
 * Carries out one run of the command-line tool: the options are parsed, the mode picks one path,
 * and the result becomes the exit status. Steps return 0 to go on or a status that callers pass
 * straight up. Outputs are checked and the program is read before a plug-in is loaded; readProgram
 * leaves its choice in members that prepareHost hands to the host. Modes that process audio or
 * open the editor window also start the host, at a sample rate known beforehand. Rendering and
 * editing with an input share renderThrough, which streams the sound to the output file, then
 * plots and reports.
 */
#include "RenderApp.h"

#include "AudioFile.h"
#include "AudioReader.h"
#include "Benchmark.h"
#include "DemoSignal.h"
#include "EditorScreenshot.h"
#include "EditorWindow.h"
#include "EffectListing.h"
#include "FactoryBank.h"
#include "Host.h"
#include "ProgressBar.h"
#include "Renderer.h"
#include "StreamRender.h"
#include "WaveformPlot.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* kProgram = "tyx70-render";

// For a path without a slash the folder is the current one: "plot" gives ".", "/plot" gives "/",
// and "a/plot" gives "a".
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void warn(const std::string& message) { std::fprintf(stderr, "%s: warning: %s\n", kProgram, message.c_str()); }

// The same file, also through a link or another path to it.
bool sameFile(const std::string& a, const std::string& b)
{
    // With an error_code, equivalent does not throw when a path does not exist; the answer is then
    // false, so an output yet to be created never counts as an existing file.
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error) && !error;
}

// The factory bank the plug-in is built with, for --program without --bank.
std::vector<ProgramRecord> factoryPrograms()
{
    std::vector<ProgramRecord> records(tyx::kNumPrograms);
    for (int p = 0; p < tyx::kNumPrograms; ++p) {
        records[(size_t)p].name = tyx::kFactoryPrograms[p].name;
        for (int i = 0; i < ProgramRecord::kValueCount; ++i)
            records[(size_t)p].values[(size_t)i] = tyx::kFactoryPrograms[p].values[i];
    }
    return records;
}

// Level 1.0 gives 0 dB and 0.5 about -6.0; silence gives minus infinity without taking the
// logarithm of 0.
double decibels(double level) { return level > 0.0 ? 20.0 * std::log10(level) : -INFINITY; }

} // namespace

int RenderApp::main(int argc, const char* const* argv)
{
    Options commandLine;
    std::string error;
    if (!commandLine.parse(argc, argv, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return kExitUsage;
    }
    return RenderApp(commandLine).run();
}

int RenderApp::run()
{
    const bool needsProgram = options.mode != Options::Mode::Help && options.mode != Options::Mode::DemoInput;
    // Done first, before any mode reads or writes a file. A status of 0 falls through to the next
    // step, here and in the same pattern elsewhere.
    if (const int status = checkOutputs()) return status;
    if (needsProgram)
        if (const int status = readProgram()) return status;
    switch (options.mode) {
    case Options::Mode::Help: std::fputs(Options::usage(), stdout); return 0;
    case Options::Mode::DemoInput: return writeDemoInput();
    case Options::Mode::List: return list();
    case Options::Mode::Bench: return bench();
    case Options::Mode::Render: return render();
    case Options::Mode::Screenshot: return screenshot();
    case Options::Mode::Edit: return edit();
    case Options::Mode::SavePreset: return savePresetOnly();
    }
    // Reached only for a mode that has no case above.
    return kExitFailure;
}

// Returns the status it is given, so that a caller can report and leave in a single return
// statement.
int RenderApp::fail(const std::string& message, int status) const
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return status;
}

// Nothing written may be a file read: the input would be lost.
int RenderApp::checkOutputs() const
{
    // In DemoInput mode the first entry is empty, as are options that were not given. Empty paths
    // match nothing in either comparison below.
    const std::pair<const char*, std::string> written[] = {
        {"OUTPUT", options.mode == Options::Mode::DemoInput ? "" : options.output},
        {"--plot", options.plot},
        {"--save-preset", options.savePreset},
        {"--screenshot", options.screenshot}};
    const std::pair<const char*, std::string> read[] = {
        {"INPUT", options.input}, {"--preset", options.preset}, {"--bank", options.bank}, {"--plugin", options.plugin}};
    for (size_t w = 0; w < std::size(written); ++w) {
        for (const auto& [what, path] : read)
            if (sameFile(written[w].second, path))
                return fail(std::string(written[w].first) + " '" + written[w].second + "' is the file " + what + " '" +
                                path + "': nothing is written over a file that is read",
                            kExitUsage);
        // Starting at w + 1 tests each pair once. Equal text catches two outputs that do not exist
        // yet, which sameFile cannot recognise; sameFile catches an existing file named in two
        // ways.
        for (size_t other = w + 1; other < std::size(written); ++other)
            if (!written[w].second.empty() &&
                (written[w].second == written[other].second || sameFile(written[w].second, written[other].second)))
                return fail(std::string(written[w].first) + " and " + written[other].first + " name the same file '" +
                                written[w].second + "'",
                            kExitUsage);
    }
    return 0;
}

int RenderApp::writeDemoInput() const
{
    std::string error;
    if (!AudioFile::save(options.output, DemoSignal::make(), options.sampleFormat, error)) return fail(error);
    if (!options.quiet) std::printf("%s: wrote the demo input %s\n", kProgram, options.output.c_str());
    return 0;
}

// The file is read, and the program chosen, before the plug-in is loaded:
// a bad file or name stops the run before anything is written.
int RenderApp::readProgram()
{
    ProgramFile file;
    std::string error;
    // A preset takes precedence and returns here, so the bank and program options are not looked
    // at.
    if (!options.preset.empty()) {
        if (!file.read(options.preset, ProgramFile::Kind::Preset, error)) return fail(error);
        // Copied, because the local file object and its records end with this function.
        programValues.assign(file.programs()[0].values.begin(), file.programs()[0].values.end());
        programName = file.programs()[0].name;
        return 0;
    }
    if (!options.bank.empty()) {
        // The bank is read into a member because printBank shows its names later.
        if (!bankFile.read(options.bank, ProgramFile::Kind::Bank, error)) return fail(error);
    } else if (!options.program.empty()) {
        bankFile.assign(factoryPrograms(), "the factory bank");
    }
    if (options.program.empty()) return 0; // --list only: the names are shown
    const int index = bankFile.find(options.program, error);
    // An unknown program is a usage error, unlike a file that cannot be read, which takes the
    // default status of fail.
    if (index < 0) return fail(error, kExitUsage);
    const ProgramRecord& program = bankFile.programs()[(size_t)index];
    programValues.assign(program.values.begin(), program.values.end());
    programName = program.name;
    return 0;
}

// effOpen, then the program's values and name, then every --set: a host
// restoring a project and then applying the user's changes, all before
// resume. A program or value the plug-in cannot take is a bad argument.
int RenderApp::prepareHost(Host& host) const
{
    const std::string path = options.plugin.empty() ? PluginLoader::defaultPluginPath() : options.plugin;
    std::string error;
    if (!host.load(path, error)) return fail(error);
    if (!host.restore(programValues, programName, error) || !host.apply(options.assignments, error))
        return fail(error, kExitUsage);
    // The preset holds the program plus the assignments, taken before the host is started. Edit is
    // left out because its settings are final only when the window closes; edit saves them itself
    // at that point.
    if (!options.savePreset.empty() && options.mode != Options::Mode::Edit) return savePreset(host);
    return 0;
}

// Callers need the sample rate first, so they open or make their input before coming here. The
// host is prepared before it is started, so the settings are in place when processing begins.
int RenderApp::startHost(Host& host, double sampleRate) const
{
    if (const int status = prepareHost(host)) return status;
    std::string error;
    if (!host.start(sampleRate, options.blockSize, options.tempo, error)) return fail(error);
    return 0;
}

int RenderApp::savePreset(const Host& host) const
{
    std::string error;
    if (!saveChosenPreset(host, error)) return fail(error);
    if (!options.quiet) std::printf("%s: saved the settings as %s\n", kProgram, options.savePreset.c_str());
    return 0;
}

int RenderApp::savePresetOnly()
{
    // Nothing more to do: prepareHost writes the preset whenever one is asked for outside Edit
    // mode. The host is never started.
    Host host;
    return prepareHost(host);
}

// frames: how long the run processes, for the warning about changes it never reaches.
void RenderApp::scheduleControlChanges(Host& host, Renderer& renderer, size_t frames) const
{
    // Returning here also keeps both warnings away from runs without control changes.
    if (options.controlChanges.empty()) return;
    // In VST 2.4 a negative answer means no and 0 means not known, so both lead to the warning.
    if (host.effect().canDo("receiveVstMidiEvent") <= 0)
        warn("the plug-in does not say it receives MIDI (effCanDo \"receiveVstMidiEvent\"); "
             "the control changes are sent anyway");
    renderer.scheduleControlChanges(options.controlChanges);
    // The run processes frames 0 to frames - 1. At 44100 Hz a run of 44100 frames ends at "1.000
    // s", and a change at frame 44100 is counted as late.
    if (const size_t late = renderer.controlSchedule().countFrom(frames)) {
        char end[32];
        std::snprintf(end, sizeof end, "%.3f s", (double)frames / host.callback().sampleRate());
        warn(std::to_string(late) + (late == 1 ? " control change falls" : " control changes fall") +
             " at or after the end (" + end + ") and " + (late == 1 ? "is" : "are") + " not sent");
    }
}

// The plug-in resumed at the tempo and one block of silence processed, so
// what follows the host's tempo (Tyx70's clock-mode DlyTime) is listed as a
// render would play it.
int RenderApp::list()
{
    Host host;
    if (const int status = prepareHost(host)) return status;
    std::string error;
    // A plug-in without outputs, or one that will not start, is still listed, with its settings as
    // prepareHost left them; the failure does not end the run.
    if (host.effect().outputs() > 0 && host.start(kListSampleRate, options.blockSize, options.tempo, error)) {
        Renderer renderer(host.effect(), host.callback(), options.blockSize);
        renderer.processSilence();
    }
    EffectListing::print(host.effect(), stdout);
    if (!options.bank.empty()) printBank();
    return 0;
}

void RenderApp::printBank() const
{
    const auto& programs = bankFile.programs();
    std::printf("bank '%s': %zu programs\n", options.bank.c_str(), programs.size());
    for (size_t i = 0; i < programs.size(); ++i) {
        std::string name = programs[i].name;
        // Works on a copy, so the records keep their bytes. Bytes from 0x80 up fail the test
        // whether char is signed or not: they are either negative or above 127.
        for (char& c : name)
            c = c >= 32 && c < 127 ? c : '?'; // the file's bytes reach a terminal
        // The number shown is the index that --program accepts.
        std::printf("  %5zu  %s\n", i, name.c_str());
    }
}

bool RenderApp::benchSource(AudioBuffer& source, std::string& error) const
{
    if (options.input.empty()) {
        source = DemoSignal::make();
        return true;
    }
    if (!AudioFile::read(options.input, source, error)) return false;
    if (const size_t bad = source.replaceNonFinite()) warn(std::to_string(bad) + " non-finite input samples read as 0");
    return true;
}

int RenderApp::bench()
{
    // Loaded before the host, whose start needs this signal's sample rate; without an input file
    // that is the rate of the demo signal.
    AudioBuffer file;
    std::string error;
    if (!benchSource(file, error)) return fail(error);
    Host host;
    if (const int status = startHost(host, file.sampleRate)) return status;
    Renderer renderer(host.effect(), host.callback(), options.blockSize);
    // The warm-up comes before the benchmark call, so it is no part of the frames reported.
    renderer.warmUp(options.warmUpSeconds);
    const AudioBuffer source = renderer.feedFor(file, 0);
    // Rounded rather than cut, so a product that floating point leaves just below a whole number
    // does not lose a frame: 10 s at 44100 Hz is 441000 frames.
    const size_t frames = (size_t)std::llround(options.benchSeconds * file.sampleRate);
    scheduleControlChanges(host, renderer, frames);
    const Benchmark::Result result = Benchmark::run(renderer, source, frames);
    std::printf("bench: %s, block %d, %zu frames (%.2f s at %.0f Hz, %d in/%d out): ",
                host.effect().effectName().c_str(), options.blockSize, result.frames,
                (double)result.frames / file.sampleRate, file.sampleRate, renderer.inputs(), renderer.outputs());
    // With no frames processed there is no time per frame to show.
    if (result.frames == 0)
        std::printf("nothing timed\n");
    else
        std::printf("%.1f ns/frame, %.1fx real time\n", result.nanosecondsPerFrame, result.realTimeMultiple);
    return 0;
}

int RenderApp::render()
{
    AudioReader input;
    std::string error;
    // Opened before the plug-in is loaded: its sample rate starts the host, and an unreadable
    // input ends the run early.
    if (!input.open(options.input, error)) return fail(error);
    Host host;
    if (const int status = startHost(host, input.sampleRate())) return status;
    warnOfUnplayedChannels(host.effect(), input.channelCount());
    return renderThrough(host, input);
}

void RenderApp::warnOfUnplayedChannels(const Effect& effect, size_t channels) const
{
    // With 6 channels and 2 inputs the warning names channels 3 to 6. A plug-in with no inputs is
    // passed over as well.
    const size_t inputs = (size_t)effect.inputs();
    if (inputs < 2 || channels <= inputs) return; // one input: the channels are mixed
    warn("the input has " + std::to_string(channels) + " channels and the plug-in " + std::to_string(inputs) +
         " inputs: channel" + (channels == inputs + 1 ? " " : "s ") + std::to_string(inputs + 1) +
         (channels == inputs + 1 ? "" : " to " + std::to_string(channels)) + " are not played");
}

int RenderApp::renderThrough(Host& host, AudioReader& input)
{
    std::string error;
    // Tested up front, because the plot is saved only after the whole render and a long run would
    // otherwise end in this error. It also comes before the output file is created.
    if (!options.plot.empty() && access(directoryOf(options.plot).c_str(), W_OK) != 0)
        return fail("cannot write plot '" + options.plot + "': its folder is not writable");
    AudioFile outputFile;
    if (!outputFile.create(options.output, input.sampleRate(), (size_t)host.effect().outputs(), options.sampleFormat,
                           error))
        return fail(error);

    Renderer renderer(host.effect(), host.callback(), options.blockSize);
    renderer.warmUp(options.warmUpSeconds);
    // A tail of 0.5 s at 48000 Hz is 24000 frames; with an input of 48000 frames, the progress bar
    // and the control-change warning then work with 72000.
    const size_t tailFrames = (size_t)std::llround(options.tailSeconds * input.sampleRate());
    const size_t frames = input.frames() + tailFrames; // as the file's header gives its length
    scheduleControlChanges(host, renderer, frames);
    // --quiet wins over --progress. Without either, the bar appears only when standard error is a
    // terminal, so a redirected log is not filled with redraws.
    ProgressBar progress(frames, !options.quiet && (options.progress || isatty(STDERR_FILENO)));
    StreamRender stream(renderer, input, tailFrames);
    // Must be asked for before the run, since the plot further down draws the signals of that run.
    if (!options.plot.empty()) stream.keepSignals();
    const bool rendered = stream.run(outputFile, &progress, error);
    // Called whether or not the run succeeded, so that an error message starts on a line of its
    // own.
    progress.finish();
    // Taken while the host is still open, because the title asks the effect for its names.
    const std::string title = plotTitle(host.effect());
    host.close();
    // The output file is closed here only after a good render, and a failure to close it fails the
    // run too.
    if (!rendered || !outputFile.close(error)) return fail(error);

    const StreamRender::Summary& summary = stream.summary();
    if (summary.nonFiniteInput) warn(std::to_string(summary.nonFiniteInput) + " non-finite input samples read as 0");
    if (!options.plot.empty()) {
        WaveformPlot plot(options.plotWidth, options.plotHeight);
        plot.setTitle(title);
        if (options.plotDecibels) plot.setLevelScale(WaveformPlot::LevelScale::Decibels);
        plot.draw(stream.feed(), stream.output());
        if (!plot.save(options.plot, error)) return fail(error);
    }
    if (!options.quiet) report(summary, input.sampleRate());
    // Non-finite input only warns, but non-finite output makes the run fail. By now the sound
    // file, the plot and the summary line are already written, so the result can still be
    // examined.
    if (summary.nonFiniteOutput > 0)
        return fail("the plug-in produced " + std::to_string(summary.nonFiniteOutput) +
                    " non-finite samples; written as 0 to " + options.output);
    return 0;
}

// What the plot shows: the plug-in, its program and the settings given.
std::string RenderApp::plotTitle(const Effect& effect) const
{
    // For an effect named Tyx70 with program Lead, DlyTime given as 800ms and a tempo of 140 that
    // is not the default, the title is "Tyx70 - Lead DlyTime=800ms, 140 BPM".
    std::string title = effect.effectName();
    const std::string program = effect.programName();
    if (!program.empty()) title += " - " + program;
    for (const ParameterAssignment& assignment : options.assignments) {
        char value[32];
        std::snprintf(value, sizeof value, "%g", assignment.value);
        // An assignment given as a normalised value shows that number; any other shows the text
        // the user typed, with its unit.
        title += " " + assignment.name + "=" + (assignment.normalised ? std::string(value) : assignment.text);
    }
    // A freshly made Options holds the default tempo, so the tempo appears only when it differs.
    if (options.tempo != Options().tempo) {
        char tempo[32];
        std::snprintf(tempo, sizeof tempo, ", %g BPM", options.tempo);
        title += tempo;
    }
    return title;
}

// One summary line: what was written, its peak, and how far it is from the
// signal that went in (root mean square of the difference, per sample).
void RenderApp::report(const StreamRender::Summary& summary, double sampleRate) const
{
    // Counts every channel's samples: a squared difference of 4.0 over 50 frames of 2 channels is
    // 4.0 / 100, whose root is 0.2. An empty render gives 0 instead of dividing by zero.
    const double samples = (double)(summary.frames * summary.channels);
    const double rmsDifference = samples > 0 ? std::sqrt(summary.squaredDifference / samples) : 0.0;
    std::printf("%s: wrote %s: %zu frames, %zu channels, %.0f Hz (%.2f s); peak %.1f dBFS; "
                "difference from input %.6f RMS\n",
                kProgram, options.output.c_str(), summary.frames, summary.channels, sampleRate,
                (double)summary.frames / sampleRate, decibels(summary.peak), rmsDifference);
}

// --scale, through Tyx70's own request (EditorSnapshot.h).
bool RenderApp::applyEditorScale(const Effect& effect, std::string& error) const
{
    // 0 means that no scale was asked for; the plug-in then gets no request, so one that does not
    // know it still works.
    if (options.editorScale == 0) return true;
    // Only the answer 1 counts as done. Any other is an error, so the editor is not shown at a
    // size the user did not choose.
    if (effect.dispatch(effVendorSpecific, kEditorScaleRequest, options.editorScale) == 1) return true;
    error = "the plug-in '" + effect.effectName() + "' cannot show its editor at " +
            std::to_string(options.editorScale) + " % (it does not answer Tyx70's scale request)";
    return false;
}

// The editor drawn off screen after the settings, as the user would see it
// on opening the window.
int RenderApp::screenshot()
{
    Host host;
    std::string error;
    if (const int status = prepareHost(host)) return status;
    // The scale is requested before the shot is taken, so the image has the size asked for. The
    // host is prepared but not started in this mode.
    if (!applyEditorScale(host.effect(), error)) return fail(error);
    EditorScreenshot shot;
    if (!shot.take(host.effect(), error) || !shot.save(options.screenshot, error)) return fail(error);
    if (!options.quiet)
        std::printf("%s: wrote the editor of %s (%dx%d) to %s\n", kProgram, host.effect().effectName().c_str(),
                    shot.width(), shot.height(), options.screenshot.c_str());
    return 0;
}

// The editor in a window of the tool's own; the host runs (resumed at the
// input's rate) while the user plays with it. Closing the window saves the
// preset first, so a failed render cannot lose the settings chosen.
int RenderApp::edit()
{
    AudioReader input;
    std::string error;
    // Without an input there is nothing to render: the host runs at kListSampleRate and the mode
    // ends after the window closes and any preset is saved.
    const bool rendering = !options.input.empty();
    if (rendering && !input.open(options.input, error)) return fail(error);
    Host host;
    if (const int status = startHost(host, rendering ? input.sampleRate() : kListSampleRate)) return status;
    if (rendering) warnOfUnplayedChannels(host.effect(), input.channelCount());
    if (!applyEditorScale(host.effect(), error)) return fail(error);
    const std::string title = host.effect().effectName() + " - " + kProgram;
    if (!EditorWindow::run(host.effect(), title, error)) return fail(error);
    if (!options.savePreset.empty())
        if (const int status = savePreset(host)) return status;
    // The same host goes on into the render without being loaded again, so the sound is made with
    // the settings left in the editor.
    return rendering ? renderThrough(host, input) : 0;
}

bool RenderApp::saveChosenPreset(const Host& host, std::string& error) const
{
    const Effect& effect = host.effect();
    // The loop below reads parameters 0 to 17, so a plug-in with fewer is refused. One with more
    // is accepted, and only its first 18 are stored.
    if (effect.parameterCount() < ProgramRecord::kValueCount) {
        error = "the plug-in '" + effect.effectName() + "' has " + std::to_string(effect.parameterCount()) +
                " parameters; a Tyx70 preset holds " + std::to_string(ProgramRecord::kValueCount);
        return false;
    }
    ProgramRecord program;
    // Name and values come from the effect and not from the options or programValues, so changes
    // made by --set or in the editor are saved too.
    program.name = effect.programName();
    for (int i = 0; i < ProgramRecord::kValueCount; ++i)
        program.values[(size_t)i] = effect.parameter(i);
    return ProgramFile::writePreset(options.savePreset, program, error);
}
