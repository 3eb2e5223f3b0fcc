/*
 * Offers the factory programs to a CLAP host's preset browser through tables of C callbacks. The
 * host gets the provider from the factory by its id and calls init, which declares one location
 * inside the plug-in. metadata then answers for that location by walking kFactoryPrograms and
 * describing each entry to the host's receiver.
 */
#include "ClapPresetProvider.h"

#include "ClapPlugin.h"
#include "FactoryBank.h"

#include <cstdio>
#include <cstring>

namespace tyx::clap {

namespace {

const clap_preset_discovery_provider_descriptor_t* descriptor()
{
    static const clap_preset_discovery_provider_descriptor_t d = {
        CLAP_VERSION_INIT, "net.tyx-auralworks.tyx70.factory-programs", "Tyx70 factory programs", "Tyx-auralworks"};
    return &d;
}

} // namespace

const clap_preset_discovery_factory_t* ClapPresetProvider::factory()
{
    static const clap_preset_discovery_factory_t f = {
        [](const clap_preset_discovery_factory_t*) -> uint32_t { return 1; },
        [](const clap_preset_discovery_factory_t*, uint32_t index) { return index == 0 ? descriptor() : nullptr; },
        [](const clap_preset_discovery_factory_t*, const clap_preset_discovery_indexer_t* indexer,
           const char* id) -> const clap_preset_discovery_provider_t* {
            if (!indexer || !id || std::strcmp(id, descriptor()->id) != 0) return nullptr;
            // The host owns the object from here and ends it through provider.destroy. The table
            // it holds is a member of that object, so the pointer dies with it.
            return &(new ClapPresetProvider(indexer))->provider;
        },
    };
    return &f;
}

ClapPresetProvider::ClapPresetProvider(const clap_preset_discovery_indexer_t* i) : indexer(i)
{
    std::memset(&provider, 0, sizeof provider);
    provider.desc = descriptor();
    // The captureless callbacks find their object through this pointer alone.
    provider.provider_data = this;
    provider.init = [](const clap_preset_discovery_provider_t* p) { return self(p).init(); };
    provider.destroy = [](const clap_preset_discovery_provider_t* p) { delete &self(p); };
    provider.get_metadata = [](const clap_preset_discovery_provider_t* p, uint32_t kind, const char* location,
                               const clap_preset_discovery_metadata_receiver_t* receiver) {
        return self(p).metadata(kind, location, receiver);
    };
    provider.get_extension = [](const clap_preset_discovery_provider_t*, const char*) -> const void* {
        return nullptr;
    };
}

bool ClapPresetProvider::init()
{
    clap_preset_discovery_location_t location;
    std::memset(&location, 0, sizeof location);
    location.flags = CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT;
    location.name = "Factory programs";
    location.kind = CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;
    location.location = nullptr;
    return indexer->declare_location(indexer, &location);
}

bool ClapPresetProvider::metadata(uint32_t kind, const char* location,
                                  const clap_preset_discovery_metadata_receiver_t* receiver)
{
    // Accepts just the pair that init declared, the plug-in kind with a null location; a path or
    // another kind is refused before the receiver is called.
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !receiver) return false;
    const clap_universal_plugin_id_t plugin = {"clap", ClapPlugin::descriptor()->id};
    for (int i = 0; i < kNumPrograms; ++i) {
        // Room for seven digits and the terminator; the first program's key is "0", the second's
        // "1".
        char key[8];
        std::snprintf(key, sizeof key, "%d", i);
        // A false from the receiver ends the listing early, which still counts as success. The
        // calls below describe the preset begun here, so they must follow it.
        if (!receiver->begin_preset(receiver, kFactoryPrograms[i].name, key)) break;
        receiver->add_plugin_id(receiver, &plugin);
        receiver->set_flags(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
        receiver->add_creator(receiver, "Tyx-auralworks");
    }
    return true;
}

} // namespace tyx::clap
