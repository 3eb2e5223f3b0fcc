#include "DesktopMessageBox.h"

#include "ChildProcess.h"

#include <cstdio>

namespace tyx::os {

namespace {

// Without --no-markup zenity reads the text as Pango markup after undoing
// C escapes, so both are neutralised.
std::string escapedMarkup(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

void printLine(const std::string& caption, const std::string& text)
{
    std::string line = caption + ": " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

std::vector<std::string> DesktopMessageBox::zenityArguments(const std::string& zenity, const std::string& caption,
                                                            const std::string& text, const char* kind)
{
    if (zenityOptions.supports(zenity, "--no-markup"))
        return {kind, "--title=" + caption, "--text=" + text, "--no-markup"};
    return {kind, "--title=" + caption, "--text=" + escapedMarkup(text)};
}

void DesktopMessageBox::showError(const char* caption, const char* text)
{
    const std::string title = caption ? caption : "";
    const std::string message = text ? text : "";
    // A program that is present but fails (no display, say) goes straight
    // to standard error: trying the other one could show the message twice.
    if (const auto zenity = ChildProcess::findOnPath("zenity")) {
        const auto result = ChildProcess::run(*zenity, zenityArguments(*zenity, title, message));
        if (result && result->exitStatus == 0) return;
        if (result) return printLine(title, message);
    }
    if (const auto kdialog = ChildProcess::findOnPath("kdialog")) {
        const auto result = ChildProcess::run(*kdialog, {"--title", title, "--error", message});
        if (result && result->exitStatus == 0) return;
    }
    printLine(title, message);
}

// Exit status 0 is Yes, 1 is No (or the window closed); a program that
// cannot show the question leaves it to the next, and without one it is No.
bool DesktopMessageBox::askYesNo(const char* caption, const char* text)
{
    const std::string title = caption ? caption : "";
    const std::string question = text ? text : "";
    if (const auto zenity = ChildProcess::findOnPath("zenity")) {
        const auto result = ChildProcess::run(*zenity, zenityArguments(*zenity, title, question, "--question"));
        if (result && (result->exitStatus == 0 || result->exitStatus == 1)) return result->exitStatus == 0;
    }
    if (const auto kdialog = ChildProcess::findOnPath("kdialog")) {
        const auto result = ChildProcess::run(*kdialog, {"--title", title, "--yesno", question});
        if (result && (result->exitStatus == 0 || result->exitStatus == 1)) return result->exitStatus == 0;
    }
    printLine(title, question + " (no window to ask in: answered No)");
    return false;
}

} // namespace tyx::os
