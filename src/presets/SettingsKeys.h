// Where the plug-in keeps its settings: the product key with the default
// bank, and its subkey with the MIDI controller bindings.
#pragma once

namespace tyx {

constexpr const char* kProductKey = "SOFTWARE\\Tyx-auralworks\\Tyx70";
constexpr const char* kMidiKey = "SOFTWARE\\Tyx-auralworks\\Tyx70\\MIDI";
constexpr const char* kDefaultBankFileValue = "defbankfile";
constexpr const char* kDefaultBankDirValue = "defbankdir";
constexpr const char* kErrorCaption = "Error...";

} // namespace tyx
