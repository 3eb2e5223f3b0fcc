// libFuzzer target: arbitrary bytes through the midi settings file loader's decoding (see PresetFileInput.h).
#include "PresetFileInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = tyx::fuzz::exerciseMidiSettingsFile(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "midi settings file: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
