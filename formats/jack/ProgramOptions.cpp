/*
 * Turns argv into a ProgramOptions value and builds the help text. parse walks the arguments once
 * and stops at the first error, which it leaves in `error`; it neither prints nor exits, so the
 * caller has to look at `error` before it uses the other fields. Options with a value go through
 * takeValue, which moves the caller's index on when the value is an argument of its own.
 */
#include "ProgramOptions.h"

#include <cstring>

namespace tyx::jack {

namespace {

// A value option, as "--name VALUE" or "--name=VALUE"; true when `arg` is it.
bool takeValue(const char* option, int argc, const char* const* argv, int& i, std::string& value, std::string& error)
{
    const char* arg = argv[i];
    const size_t n = std::strlen(option);
    if (std::strncmp(arg, option, n) != 0) return false;
    // For option "--name", n is 6: in "--name=Foo" arg[6] is '=' and the value starts at arg + 7.
    // In "--names" arg[6] is 's', so the prefix match alone is not enough and the argument ends as
    // unknown.
    if (arg[n] == '=') {
        value = arg + n + 1;
    } else if (arg[n] == 0) {
        // True although there is no value: the argument was recognised, and false would let parse
        // replace this message with "unknown option".
        if (i + 1 >= argc) {
            error = std::string(option) + " needs a value";
            return true;
        }
        // `i` is parse's own loop index, so the value is not parsed again as an option. It is
        // taken whatever it looks like: "--name --connect" names the client "--connect".
        value = argv[++i];
    } else {
        return false;
    }
    // Catches "--name=" as well as an empty argument after "--name".
    if (value.empty()) error = std::string(option) + " needs a value";
    return true;
}

} // namespace

ProgramOptions ProgramOptions::parse(int argc, const char* const* argv)
{
    ProgramOptions o;
    // Starts after the program's name. --help and --version only set a flag and the loop goes on,
    // so a wrong option after them is still an error.
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            o.help = true;
        } else if (!std::strcmp(arg, "--version")) {
            o.version = true;
        } else if (!std::strcmp(arg, "--no-gui")) {
            o.gui = false;
        } else if (!std::strcmp(arg, "--connect")) {
            o.connect = true;
        } else if (!std::strcmp(arg, "--start-server")) {
            o.startServer = true;
        } else if (takeValue("--name", argc, argv, i, o.clientName, o.error) ||
                   takeValue("--server", argc, argv, i, o.serverName, o.error) ||
                   takeValue("--state", argc, argv, i, o.stateFile, o.error)) {
        } else {
            o.error = std::string("unknown option '") + arg + "'";
        }
    }
    return o;
}

// Both paths are inserted as given; the caller replaces an empty one with a text first.
std::string ProgramOptions::usage(const std::string& stateFile, const std::string& settingsFile)
{
    return "Usage: tyx70 [OPTION]...\n"
           "Tyx70, the stereo modulated delay, as a JACK client: ports in_l, in_r,\n"
           "out_l, out_r and midi_in (MIDI control changes drive the parameters\n"
           "bound to them, and MIDI learn), the panel in a window of its own.\n"
           "The tempo and the transport follow a JACK timebase master that gives\n"
           "bars and beats.\n"
           "\n"
           "Options:\n"
           "  --name NAME      the JACK client's name (default Tyx70)\n"
           "  --server NAME    the JACK server to use (default: $JACK_DEFAULT_SERVER or JACK's default)\n"
           "  --connect        connect the inputs and outputs to the system's capture and\n"
           "                   playback ports\n"
           "  --no-gui         run without the panel (also when DISPLAY is not set)\n"
           "  --state FILE     keep the state in FILE instead of the settings folder\n"
           "  --start-server   start a JACK server when none runs (by default tyx70 never does)\n"
           "  --help           show this text and exit\n"
           "  --version        show the version and exit\n"
           "\n"
           "Files:\n"
           "  " +
           stateFile +
           "\n"
           "      the bank, the current program and the MIDI bindings, read at start and\n"
           "      written at quit and whenever they change (one file per client name);\n"
           "      a damaged one is refused, copied to FILE.damaged and replaced only once\n"
           "      something changes; the program then starts as a new instance does\n"
           "  " +
           settingsFile +
           "\n"
           "      the settings the plug-ins share: the default bank and the MIDI bindings\n"
           "      every new instance starts with\n"
           "\n"
           "tyx70 quits when its window is closed, on Ctrl+C (SIGINT) or SIGTERM, and\n"
           "when the JACK server goes away. Started without a terminal (from a menu), it\n"
           "shows why it cannot run in a message box. Exit status: 0 when it ran and quit,\n"
           "1 when it could not run (no JACK server, the client refused) or the server\n"
           "went away, 2 for a wrong command line.\n";
}

} // namespace tyx::jack
