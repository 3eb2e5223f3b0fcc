/*
 * Builds the bundle's Turtle files as strings: manifest() names the binaries and presets,
 * description() describes the ports and the panel, presets() gives each program's port values.
 * None of the three depends on another having run. They meet in shared URIs and symbols: a preset
 * is the same subject in the manifest and in presets.ttl, and its values find their ports by
 * portSymbol. The writer keeps only a reference to the bank, so the bank must outlive it.
 */
#include "TurtleWriter.h"

#include "Lv2PortMap.h"
#include "NoteValues.h"
#include "ParameterInfo.h"

#include <cstdio>
#include <cstring>

namespace tyx::lv2 {

namespace {

// Each of the three files starts with this block, so a prefix used anywhere below has to be
// declared here; a Turtle parser rejects an undeclared one.
constexpr const char* kPrefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                  "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                  "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                                  "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                                  "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
                                  "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                  "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                  "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                                  "@prefix work: <http://lv2plug.in/ns/ext/worker#> .\n\n";

// A Turtle string literal: quotes and backslashes escaped, control
// characters dropped (a program name comes from a file).
std::string literal(const char* text)
{
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        // Only the escape is added here; the next line appends the character itself, so a"b comes
        // out as "a\"b".
        if (*c == '"' || *c == '\\') out += '\\';
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // dropped, which would damage UTF-8 names.
        if ((unsigned char)*c >= 0x20) out += *c;
    }
    return out + "\"";
}

// <uri>, built by appending (GCC 12 warns falsely about "<" + a temporary).
std::string iri(const std::string& uri)
{
    std::string out;
    out += '<';
    out += uri;
    out += '>';
    return out;
}

std::string scalePoint(const char* label, float value)
{
    return "[ rdfs:label " + literal(label) + " ; rdf:value " + TurtleWriter::number(value) + " ]";
}

// Joins the points with commas into one object list, so the caller writes lv2:scalePoint once. A
// value of 3 gets the label "3" and the rdf:value 3.0. The label has no decimals, so this suits
// whole values only.
std::string scalePoints(const float* values, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "%.0f", (double)values[i]);
        if (i) out += " ,\n            ";
        out += scalePoint(label, values[i]);
    }
    return out;
}

} // namespace

// Tries one significant digit, then two, and so on, and stops at the first text that reads back as
// x. Nine digits are enough for any finite float, so the loop needs no further fallback. One third
// fails with 0.3333333 and stops at eight digits, 0.33333334.
std::string TurtleWriter::number(float x)
{
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, (double)x);
        if (std::strtof(text, nullptr) == x) break;
    }
    std::string out = text;
    // 1 prints as "1" and becomes "1.0"; 20 prints as "2e+01" with one digit and stays as it is,
    // since the exponent already keeps it from being an integer.
    if (out.find_first_of(".e") == std::string::npos) out += ".0"; // a decimal, never an integer literal
    return out;
}

// The panel's binary beside the plug-in's: Tyx70-lv2.so, Tyx70-lv2-ui.so.
std::string TurtleWriter::uiBinary() const
{
    // The suffix goes before the last dot: in Tyx70-lv2.so the dot is at 9, giving Tyx70-lv2, -ui
    // and .so. A name without a dot gets it at the end.
    const size_t dot = binary.rfind('.');
    return dot == std::string::npos ? binary + "-ui" : binary.substr(0, dot) + "-ui" + binary.substr(dot);
}

// Program 3 ends in "03". manifest() and presets() both take the URI from here, which keeps them
// speaking of the same preset.
std::string TurtleWriter::presetUri(int program)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", program);
    return std::string(kPresetPrefix) + text;
}

// A host reads the manifest first and follows rdfs:seeAlso for the rest, so it holds just the
// types, the binaries and the file names.
std::string TurtleWriter::manifest() const
{
    std::string out = kPrefixes;
    out += "<" + std::string(kPluginUri) + ">\n    a lv2:Plugin ;\n    lv2:binary <" + binary +
           "> ;\n    rdfs:seeAlso <Tyx70.ttl> .\n";
    if (withUi)
        out += "\n<" + std::string(kUiUri) + ">\n    a ui:X11UI ;\n    ui:binary <" + uiBinary() +
               "> ;\n    rdfs:seeAlso <Tyx70.ttl> .\n";
    for (int i = 0; i < kNumPrograms; ++i) {
        out += "\n";
        out += iri(presetUri(i));
        out += "\n    a pset:Preset ;\n    lv2:appliesTo " + iri(kPluginUri) + " ;\n    rdfs:seeAlso <presets.ttl> .\n";
    }
    return out;
}

std::string TurtleWriter::port(int p) const
{
    // The bank's value is converted to the port's own unit, the same one that the minimum and
    // maximum below are given in.
    const float defaultValue = toPortValue(p, bank.programs[0].values[p]);
    std::string out = "    [\n        a lv2:InputPort , lv2:ControlPort ;\n";
    out += "        lv2:index " + std::to_string(p) + " ;\n";
    out += "        lv2:symbol \"" + std::string(portSymbol(p)) + "\" ;\n";
    out += "        lv2:name " + literal(kParameters[p].name) + " ;\n";
    out += "        lv2:default " + number(defaultValue) + " ;\n";
    out += "        lv2:minimum " + number(portMinimum(p)) + " ;\n";
    // No terminator is written here: a kind that adds properties opens with its own " ;", and
    // Linear adds none.
    out += "        lv2:maximum " + number(portMaximum(p));
    switch (portKind(p)) {
    case PortKind::Toggle: out += " ;\n        lv2:portProperty lv2:toggled"; break;
    case PortKind::DelayMs: out += " ;\n        units:unit units:ms"; break;
    case PortKind::RateHz:
        out += " ;\n        units:unit units:hz ;\n        lv2:portProperty pprops:logarithmic";
        break;
    case PortKind::Blend:
        out += " ;\n        lv2:scalePoint " + scalePoint("sin", 0.0f) + " ,\n            " + scalePoint("env", 0.5f) +
               " ,\n            " + scalePoint("sqr", 1.0f);
        break;
    case PortKind::Numerator:
        out += " ;\n        lv2:portProperty lv2:integer , lv2:enumeration ;\n        lv2:scalePoint " +
               scalePoints(kNumerators, kNumNumerators);
        break;
    case PortKind::Denominator:
        out += " ;\n        lv2:portProperty lv2:integer , lv2:enumeration ;\n        lv2:scalePoint " +
               scalePoints(kDenominators, kNumDenominators);
        break;
    case PortKind::Linear: break;
    }
    // The block ends without a separator, because only the caller knows what follows it.
    return out + "\n    ]";
}

std::string TurtleWriter::description() const
{
    std::string out = kPrefixes;
    out += "<" + std::string(kPluginUri) + ">\n";
    out += "    a lv2:Plugin , lv2:DelayPlugin , doap:Project ;\n";
    out += "    doap:name \"Quellon Tyx70\" ;\n";
    out += "    rdfs:comment \"A stereo delay on a clock of its own: echoes, vibrato, chorus, flanging and tape "
           "wow, tempo sync, infinite repeat, 17 programs, MIDI control with learn.\" ;\n";
    out += "    doap:maintainer [\n        foaf:name \"Tyx-auralworks\" ;\n"
           "        foaf:homepage <https://tyx-auralworks.net/>\n    ] ;\n";
    out += "    lv2:minorVersion 0 ;\n    lv2:microVersion 0 ;\n";
    out += "    lv2:optionalFeature urid:map , work:schedule , lv2:hardRTCapable ;\n";
    out += "    lv2:extensionData state:interface , work:interface ;\n";
    if (withUi) out += "    ui:ui <" + std::string(kUiUri) + "> ;\n";
    out += "    lv2:port\n";
    // The sound ports take the indices from 0 up in parameter order, and LV2 wants port indices
    // without gaps, so the Port values used below have to continue from there. Each block can end
    // in a comma because more ports follow.
    for (int p = 0; p < kNumSoundParameters; ++p)
        out += port(p) + " ,\n";
    const struct {
        Port index;
        const char* kind;
        const char* symbol;
        const char* name;
    } audio[] = {
        {kAudioInLeft, "lv2:InputPort", "in_l", "In L"},
        {kAudioInRight, "lv2:InputPort", "in_r", "In R"},
        {kAudioOutLeft, "lv2:OutputPort", "out_l", "Out L"},
        {kAudioOutRight, "lv2:OutputPort", "out_r", "Out R"},
    };
    // The indices come from the Port enumeration, so the description and the code that uses it
    // number these ports alike. The symbols are what hosts identify ports by and should stay as
    // they are.
    for (const auto& a : audio)
        out += "    [\n        a " + std::string(a.kind) + " , lv2:AudioPort ;\n        lv2:index " +
               std::to_string(a.index) + " ;\n        lv2:symbol \"" + a.symbol + "\" ;\n        lv2:name \"" + a.name +
               "\"\n    ] ,\n";
    out += "    [\n        a lv2:InputPort , atom:AtomPort ;\n";
    out += "        atom:bufferType atom:Sequence ;\n";
    out += "        atom:supports midi:MidiEvent , time:Position ;\n";
    out += "        lv2:designation lv2:control ;\n";
    // The host may leave this port, and the notify port below, unconnected; the plug-in must then
    // run without their buffers.
    out += "        lv2:portProperty lv2:connectionOptional ;\n";
    out += "        lv2:index " + std::to_string(kControlIn) + " ;\n";
    out += "        lv2:symbol \"control\" ;\n        lv2:name \"Control\"\n    ] ,\n";
    out += "    [\n        a lv2:OutputPort , atom:AtomPort ;\n";
    out += "        atom:bufferType atom:Sequence ;\n";
    out += "        lv2:portProperty lv2:connectionOptional ;\n";
    // Asks the host for a buffer of at least this many bytes, since the messages to the panel
    // leave through this port.
    out += "        rsz:minimumSize " + std::to_string(kNotifyPortSize) + " ;\n";
    out += "        lv2:index " + std::to_string(kNotifyOut) + " ;\n";
    // The full stop closes the plug-in's statement, so the panel can follow as a subject of its
    // own or the text can end here.
    out += "        lv2:symbol \"notify\" ;\n        lv2:name \"Notify\"\n    ] .\n";
    if (!withUi) return out;

    // The panel needs no instance-access: it follows the ports and talks to
    // the plug-in through the control and notify ports.
    out += "\n<" + std::string(kUiUri) + ">\n    a ui:X11UI ;\n";
    out += "    lv2:requiredFeature ui:parent , ui:idleInterface , urid:map ;\n";
    out += "    lv2:optionalFeature ui:resize , ui:touch , opts:options ;\n";
    // These are the two interfaces that uiExtensionData answers; one added or removed there has to
    // change here too.
    out += "    lv2:extensionData ui:idleInterface , opts:interface ;\n";
    out += "    opts:supportedOption ui:scaleFactor ;\n";
    // Asks the host to pass what the plug-in writes to the notify port on to the panel as whole
    // atoms; without it the panel would have to subscribe to the port itself.
    out += "    ui:portNotification [\n        ui:plugin " + iri(kPluginUri) +
           " ;\n        lv2:symbol \"notify\" ;\n        ui:protocol atom:eventTransfer\n    ] .\n";
    return out;
}

std::string TurtleWriter::presets() const
{
    std::string out = kPrefixes;
    // Declares the state key as a property once, before the presets that use it.
    out += iri(std::string(kStatePrefix) + "program") +
           "\n    a rdf:Property ;\n    rdfs:label \"program\" ;\n"
           "    rdfs:comment \"The program of the bank that the preset selects, 0 to 16.\" .\n\n";
    for (int i = 0; i < kNumPrograms; ++i) {
        const ProgramRecord& program = bank.programs[i];
        out += iri(presetUri(i));
        out += "\n    a pset:Preset ;\n    lv2:appliesTo " + iri(kPluginUri) + " ;\n";
        out += "    rdfs:label " + literal(program.name) + " ;\n";
        // The preset is a program of the bank: restoring it selects that
        // program (state key #program), then the ports give its values.
        out += "    state:state [\n        " + iri(std::string(kStatePrefix) + "program") + " " + std::to_string(i) +
               "\n    ] ;\n    lv2:port ";
        // The commas go before each port but the first, so the list ends cleanly ahead of the full
        // stop.
        for (int p = 0; p < kNumSoundParameters; ++p) {
            if (p) out += " , ";
            out += "[\n        lv2:symbol \"";
            out += portSymbol(p);
            out += "\" ;\n        pset:value ";
            // The same conversion gives the port defaults in port(), so the first preset carries
            // exactly the default values.
            out += number(toPortValue(p, program.values[p]));
            out += "\n    ]";
        }
        out += " .\n\n";
    }
    return out;
}

} // namespace tyx::lv2
