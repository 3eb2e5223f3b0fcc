/*
 * Maps a bitmap id and scale to an embedded PNG and decodes it, failing when no id or resource is
 * found.
 */
#include "BitmapResource.h"
#include "CBitmap.h"
#include "EmbeddedResource.h"

namespace tyx::gui {

bool loadBitmapResource(int32_t id, int percent, RgbaSurface& pixels)
{
    const int32_t where = bitmapResourceId(id, percent);
    const EmbeddedResource* resource = where ? findEmbeddedResource(where) : nullptr;
    return resource && CBitmap::decodePng(resource->data, resource->size, pixels);
}

} // namespace tyx::gui
