// Which options the installed zenity knows: zenity 3 and 4 differ (4 has
// dropped --confirm-overwrite, for example), and an unknown option makes
// zenity fail instead of showing anything. Learnt once per zenity binary
// from "zenity --help-all".
#pragma once

#include <string>

namespace tyx::os {

class ZenityOptions {
public:
    // True when zenity (a full path) lists option ("--no-markup") in its help.
    bool supports(const std::string& zenity, const std::string& option);

private:
    std::string probedProgram; // the zenity whose help is held; empty before the first use
    std::string help;
};

} // namespace tyx::os
