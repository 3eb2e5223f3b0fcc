// Helper for the concurrency test: one process of several that write the
// same settings file at once. Waits until its standard input closes (so
// that all start together), then for each round writes a number and a
// string under its own key and a number under a key all writers share.
// Exits 0 when every write reported success.
#include "FileSettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    const std::string file = argv[1];
    const int writer = std::atoi(argv[2]);
    const int rounds = std::atoi(argv[3]);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }

    tyx::os::FileSettingsStore store(file);
    const std::string own = "SOFTWARE\\Tyx-auralworks\\Tyx70\\Writer" + std::to_string(writer);
    const std::string shared = "SOFTWARE\\Tyx-auralworks\\Tyx70\\Shared";
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        auto mine = store.createForWrite(own.c_str());
        auto common = store.createForWrite(shared.c_str());
        if (!mine || !common) {
            ++failures;
            continue;
        }
        char number[32], text[64], sharedName[32];
        std::snprintf(number, sizeof number, "v%d", round);
        std::snprintf(text, sizeof text, "writer %d round %d\n\\", writer, round);
        std::snprintf(sharedName, sizeof sharedName, "w%dr%d", writer, round);
        failures += !mine->writeDword(number, uint32_t(writer * 100000 + round));
        number[0] = 's';
        failures += !mine->writeString(number, text);
        failures += !common->writeDword(sharedName, uint32_t(round));
    }
    if (failures) std::fprintf(stderr, "writer %d: %d failed writes\n", writer, failures);
    return failures ? 1 : 0;
}
