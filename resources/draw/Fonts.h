// The two faces the artwork prints with.
#pragma once

#include "Font.h"

#include <string>

struct Fonts {
    explicit Fonts(const std::string& folder)
        : regular(folder + "/DejaVuSans.ttf"), bold(folder + "/DejaVuSans-Bold.ttf")
    {}

    Font regular;
    Font bold;
};
