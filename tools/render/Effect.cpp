/*
 * Wraps the raw AEffect record in typed calls: all opcodes go through dispatch, and the string
 * queries go through text, which builds on it. The editor size is checked in two stages, first the
 * rectangle and then the flag that says a window can be shown. Parameter lookup reads every name
 * from the plug-in on each call and keeps no cache. The record is borrowed, so an Effect must not
 * be used once the plug-in has closed.
 */
#include "Effect.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Strips blanks and tabs at both ends and lowers the case, so " Mix " becomes "mix"; text made
// only of blanks becomes empty.
std::string folded(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    std::string result = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    // The unsigned char parameter matters: tolower is undefined for negative values, which plain
    // char can give for non-ASCII bytes.
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return result;
}

std::string joinQuoted(const std::vector<std::string>& names)
{
    std::string joined;
    for (const auto& name : names)
        joined += (joined.empty() ? "'" : ", '") + name + "'";
    return joined;
}

} // namespace

VstIntPtr Effect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return plugin->dispatcher(plugin, opcode, index, value, ptr, opt);
}

std::string Effect::text(VstInt32 opcode, VstInt32 index, VstIntPtr value) const
{
    char buffer[kTextBufferBytes] = {};
    dispatch(opcode, index, value, buffer);
    buffer[kTextBufferBytes - 1] = '\0';
    return buffer;
}

// width and height are written only on success. The rectangle belongs to the plug-in and is only
// read here.
bool Effect::editorSize(int& width, int& height, std::string& error) const
{
    constexpr int kMaxSide = 8192; // a larger editor rectangle is taken as garbage
    ERect* rect = nullptr;
    if (dispatch(effEditGetRect, 0, 0, &rect) == 0 || !rect) {
        error = "the plug-in '" + effectName() + "' has no editor rectangle (effEditGetRect)";
        return false;
    }
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = "the plug-in's editor rectangle " + std::to_string(w) + "x" + std::to_string(h) + " is not usable";
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool Effect::windowEditorSize(int& width, int& height, std::string& error) const
{
    // From here on width and height are set, even if the flag check below then fails.
    if (!editorSize(width, height, error)) return false;
    if (!(plugin->flags & effFlagsHasEditor)) {
        error = "the plug-in '" + effectName() + "' says it has no editor it can show";
        return false;
    }
    return true;
}

VstIntPtr Effect::canDo(const std::string& capability) const
{
    std::vector<char> text(capability.begin(), capability.end()); // the interface passes it as writable
    text.push_back('\0');
    return dispatch(effCanDo, 0, 0, text.data());
}

void Effect::setParameter(int index, float value) const
{
    if (plugin->setParameter) plugin->setParameter(plugin, index, value);
}

int Effect::findParameter(const std::string& name, std::string& error) const
{
    std::vector<int> exact, loose;
    std::vector<std::string> looseNames;
    for (int i = 0; i < parameterCount(); ++i) {
        const std::string candidate = parameterName(i);
        if (candidate == name) exact.push_back(i);
        if (folded(candidate) == folded(name)) {
            loose.push_back(i);
            looseNames.push_back(candidate);
        }
    }
    // An exact match is also counted as a loose one. With parameters "Mix" and "mix", asking for
    // "Mix" finds one exact match and wins, while "MIX" finds none and two loose ones, so it is
    // ambiguous. Two identical names are ambiguous as well.
    if (exact.size() == 1) return exact[0];
    if (exact.empty() && loose.size() == 1) return loose[0];
    if (!loose.empty()) {
        error = "parameter name '" + name + "' is ambiguous: it matches " + joinQuoted(looseNames);
        return -1;
    }
    // Tried only after the names, so a parameter really called "#2" is found by name. With four
    // parameters "#3" gives 3, "#4" is reported as outside #0..#3, and "#3x" falls through to the
    // unknown-name message.
    if (name.size() > 1 && name[0] == '#') {
        char* end = nullptr;
        const long index = std::strtol(name.c_str() + 1, &end, 10);
        if (*end == '\0' && index >= 0 && index < parameterCount()) return (int)index;
        if (*end == '\0') {
            error = "parameter index " + name + " is outside #0..#" + std::to_string(parameterCount() - 1);
            return -1;
        }
    }
    error = "unknown parameter '" + name + "' (--list shows the names)";
    return -1;
}
