// The preset-discovery factory: one provider that lists the 17 factory
// programs as presets inside the plug-in (load key: the program's number),
// which the plug-in's preset-load extension then loads.
#pragma once

#include "ClapAbi.h"

namespace tyx::clap {

class ClapPresetProvider {
public:
    static const clap_preset_discovery_factory_t* factory();

private:
    explicit ClapPresetProvider(const clap_preset_discovery_indexer_t* indexer);
    static ClapPresetProvider& self(const clap_preset_discovery_provider_t* p)
    {
        return *static_cast<ClapPresetProvider*>(p->provider_data);
    }
    bool init();
    bool metadata(uint32_t kind, const char* location, const clap_preset_discovery_metadata_receiver_t* receiver);

    clap_preset_discovery_provider_t provider;
    const clap_preset_discovery_indexer_t* indexer;
};

} // namespace tyx::clap
