/*
 * Answers whether a zenity binary knows an option by searching its help text, which is fetched on
 * the first question and reused while the same path is asked about.
 */
#include "ZenityOptions.h"

#include "ChildProcess.h"

namespace tyx::os {

namespace {

bool isOptionCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The option as a whole word: "--save" does not match "--save-as".
bool listsOption(const std::string& help, const std::string& option)
{
    // Searches on after a partial match: in "--save-as --save" the hit at 0 is followed by '-', so
    // only the one at 10 counts.
    for (size_t at = help.find(option); at != std::string::npos; at = help.find(option, at + 1)) {
        const size_t end = at + option.size();
        const bool startsWord = at == 0 || !isOptionCharacter(help[at - 1]);
        const bool endsWord = end == help.size() || !isOptionCharacter(help[end]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

} // namespace

bool ZenityOptions::supports(const std::string& zenity, const std::string& option)
{
    if (probedProgram != zenity) {
        const auto result = ChildProcess::run(zenity, {"--help-all"});
        // A failed run leaves the help empty, so no option counts as supported; the path is still
        // remembered, so it is not run again.
        help = result ? result->output : std::string();
        probedProgram = zenity;
    }
    return listsOption(help, option);
}

} // namespace tyx::os
