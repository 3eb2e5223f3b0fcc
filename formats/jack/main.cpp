// tyx70: Tyx70 as a standalone JACK program.
#include "ProgramOptions.h"
#include "Standalone.h"
#include "StateFile.h"

#include <cstdio>

// A wrong command line is reported before --help or --version is honoured, with status 2;
// otherwise the status is run()'s.
int main(int argc, char** argv)
{
    using tyx::jack::ProgramOptions;
    const ProgramOptions options = ProgramOptions::parse(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "tyx70: %s\nTry 'tyx70 --help'.\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        // The same choice as in Standalone's constructor, so the help names the file that a run
        // with these options would use. An empty path, meaning no settings folder, is replaced by
        // a text below.
        const std::string state =
            options.stateFile.empty() ? tyx::jack::StateFile::defaultPath(options.clientName) : options.stateFile;
        const std::string settings = tyx::jack::StateFile::settingsPath();
        std::fputs(ProgramOptions::usage(state.empty() ? "(no settings folder: HOME is not set)" : state,
                                         settings.empty() ? "(no settings folder)" : settings)
                       .c_str(),
                   stdout);
        return 0;
    }
    if (options.version) {
        std::printf("tyx70 %s\n", TYX_VERSION);
        return 0;
    }
    tyx::jack::Standalone program(options);
    return program.run();
}
