// The text of --list: the effect's identity strings, its channels, every
// parameter (index, name, label, display) and the programs the host sees.
#pragma once

#include "Effect.h"

#include <cstdio>

class EffectListing {
public:
    static void print(const Effect& effect, std::FILE* out);

private:
    static void printParameters(const Effect& effect, std::FILE* out);
    static void printPrograms(const Effect& effect, std::FILE* out);
};
