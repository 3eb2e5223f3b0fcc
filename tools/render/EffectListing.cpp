/*
 * Prints what the plug-in reports about itself as aligned text. Every value is asked at the moment
 * of printing, so parameters set beforehand show up in the table. Nothing is set in the effect:
 * program names are read by index, without sending a program change.
 */
#include "EffectListing.h"

#include <string>

namespace {

// Reads the id as four characters, highest byte first: 0x41624331 becomes "AbC1". Bytes outside
// printable ASCII turn into '?', so the output stays on one line.
std::string fourCC(VstInt32 id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = (char)((id >> shift) & 0xff);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

} // namespace

void EffectListing::print(const Effect& effect, std::FILE* out)
{
    const AEffect* raw = effect.raw();
    std::fprintf(out, "effect:   %s\n", effect.effectName().c_str());
    std::fprintf(out, "vendor:   %s\n", effect.vendor().c_str());
    std::fprintf(out, "product:  %s\n", effect.product().c_str());
    std::fprintf(out, "id:       '%s' (%d), version %d\n", fourCC(raw->uniqueID).c_str(), raw->uniqueID, raw->version);
    std::fprintf(out, "audio:    %d in, %d out%s\n", effect.inputs(), effect.outputs(),
                 effect.canReplace() ? "" : " (no processReplacing)");
    printParameters(effect, out);
    printPrograms(effect, out);
}

void EffectListing::printParameters(const Effect& effect, std::FILE* out)
{
    std::fprintf(out, "parameters: %d\n", effect.parameterCount());
    std::fprintf(out, "  %5s  %-16s %-8s %-10s %s\n", "index", "name", "label", "value", "display");
    for (int i = 0; i < effect.parameterCount(); ++i) {
        // Quoted, so that blank and empty labels can be told apart.
        char label[Effect::kTextBufferBytes + 2];
        // The longest label is 511 characters; with two quotes and the terminator it needs 514
        // bytes, exactly the size of the array, so nothing is cut off.
        std::snprintf(label, sizeof label, "\"%s\"", effect.parameterLabel(i).c_str());
        std::fprintf(out, "  %5d  %-16s %-8s %-10.6f %s\n", i, effect.parameterName(i).c_str(), label,
                     effect.parameter(i), effect.parameterDisplay(i).c_str());
    }
}

void EffectListing::printPrograms(const Effect& effect, std::FILE* out)
{
    // The index comes from effGetProgram, while the name beside it is asked separately, without an
    // index.
    const int current = (int)effect.dispatch(effGetProgram);
    std::fprintf(out, "programs: %d, current %d \"%s\"\n", effect.programCount(), current,
                 effect.programName().c_str());
    for (int i = 0; i < effect.programCount(); ++i)
        std::fprintf(out, "  %5d  %s\n", i, effect.programName(i).c_str());
}
