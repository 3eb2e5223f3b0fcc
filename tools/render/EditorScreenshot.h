// The plug-in's editor drawn without a window, through Tyx70's own
// vendor-specific request (EditorSnapshot.h). A plug-in that does not know
// the request answers 0, and the tool says so.
#pragma once

#include "EditorSnapshot.h"
#include "Effect.h"

#include <cstdint>
#include <string>
#include <vector>

class EditorScreenshot {
public:
    // Asks the effect for its panel; false with a one-line message otherwise.
    bool take(const Effect& effect, std::string& error);
    // Writes the picture as PNG.
    bool save(const std::string& path, std::string& error) const;

    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }
    const std::vector<uint8_t>& pixels() const { return pixelData; }

private:
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<uint8_t> pixelData;
};
