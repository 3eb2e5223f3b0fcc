// The program's command line: what it was asked to do, or why it cannot.
#pragma once

#include <string>

namespace tyx::jack {

struct ProgramOptions {
    std::string clientName = "Tyx70"; // --name
    std::string serverName;           // --server (empty: JACK's default)
    std::string stateFile;            // --state (empty: the settings folder's)
    bool connect = false;             // --connect: to the system's capture and playback ports
    bool gui = true;                  // --no-gui clears it
    bool startServer = false;         // --start-server: let libjack start a server
    bool help = false;
    bool version = false;
    std::string error; // not empty: the command line is wrong

    static ProgramOptions parse(int argc, const char* const* argv);
    // The usage text, naming the state file in use.
    static std::string usage(const std::string& stateFile, const std::string& settingsFile);
};

} // namespace tyx::jack
