// libFuzzer target: arbitrary bytes as the settings file, read through every
// key and value, rewritten and written over (see SettingsFileInput.h).
#include "SettingsFileInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string gFolder; // the folder the input file is written to; tmpfs when there is one

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/tyx-settings-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    gFolder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gFolder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = tyx::fuzz::exerciseSettingsFile(gFolder, data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "settings file: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
