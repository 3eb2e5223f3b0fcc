// Tyx70's sound parameters given in their own units, as the plug-in displays
// them: "800ms", "-6dB", "2Hz", "30%", "1.2X", "on"/"off", "clk"/"dly",
// "sin"/"env"/"sqr", the note values of Num and Den ("3", "16"). The value
// is worked out through the same mappings the plug-in plays (the parameter
// table), so 800ms is exactly the value the plug-in shows as 800 ms.
#pragma once

#include <string>

class ParameterUnits {
public:
    // The normalised value of sound parameter index for text; false with a
    // message when text is not a value that parameter can take.
    static bool normalised(int index, const std::string& text, float& value, std::string& error);

    // What the parameter accepts, for messages: "0..3200 ms", "on or off".
    static std::string accepted(int index);
};
