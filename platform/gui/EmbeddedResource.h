// Files built into the binary: the PNG of every bitmap id found in
// resources/png/<id>.png, of the 150 % and 200 % ones in
// resources/png/150/<id>.png and 200/<id>.png (under id + 10000 and
// id + 20000, BitmapResource.h), and the text font. Generated at build time; the
// bytes are constant and live as long as the program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tyx::gui {

struct EmbeddedResource {
    int32_t id;
    const uint8_t* data;
    size_t size;
};

// The id under which the font (DejaVu Sans, TrueType) is embedded; bitmap
// ids are 128 and up.
inline constexpr int32_t kEmbeddedFontId = 1;

// The resource with this id, or null when there is none.
const EmbeddedResource* findEmbeddedResource(int32_t id);

} // namespace tyx::gui
