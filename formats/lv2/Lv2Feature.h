#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace tyx::lv2 {

// The data of the host feature named `uri`, or null where the host offers none.
inline const void* featureData(const LV2_Feature* const* features, const char* uri)
{
    for (int i = 0; features && features[i]; ++i)
        if (std::strcmp(features[i]->URI, uri) == 0) return features[i]->data;
    return nullptr;
}

} // namespace tyx::lv2
