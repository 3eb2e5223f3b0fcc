// The library's one export, clap_entry: the plug-in factory (one
// descriptor) and the preset-discovery factory.
#include "ClapAbi.h"
#include "ClapPlugin.h"
#include "ClapPresetProvider.h"

#include <cstring>

using tyx::clap::ClapPlugin;
using tyx::clap::ClapPresetProvider;

namespace {

const clap_plugin_factory_t kFactory = {
    [](const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [](const clap_plugin_factory_t*, uint32_t index) { return index == 0 ? ClapPlugin::descriptor() : nullptr; },
    [](const clap_plugin_factory_t*, const clap_host_t* host, const char* id) { return ClapPlugin::create(host, id); },
};

const void* factory(const char* id)
{
    if (!id) return nullptr;
    if (!std::strcmp(id, CLAP_PLUGIN_FACTORY_ID)) return &kFactory;
    if (!std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID) || !std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT))
        return ClapPresetProvider::factory();
    return nullptr;
}

} // namespace

// Declared first with the export attribute: a const object defined alone
// would have internal linkage in C++.
extern "C" {
extern CLAP_EXPORT const clap_plugin_entry_t clap_entry;
const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION_INIT,
    [](const char*) { return true; }, // nothing to set up: every instance carries its own state
    []() {},
    factory,
};
}
