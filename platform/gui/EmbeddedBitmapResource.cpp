#include "BitmapResource.h"
#include "CBitmap.h"
#include "EmbeddedResource.h"

namespace tyx::gui {

bool loadBitmapResource(int32_t id, RgbaSurface& pixels)
{
    const EmbeddedResource* resource = findEmbeddedResource(id);
    return resource && CBitmap::decodePng(resource->data, resource->size, pixels);
}

} // namespace tyx::gui
