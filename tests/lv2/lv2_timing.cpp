// lv2-timing: the cost of LV2 plug-ins' run, side by side in one process,
// for plug-ins that lv2bench cannot start (it offers no options feature,
// which many delays require). Each plug-in gets urid:map, options (block
// length, sample rate) and buf-size:boundedBlockLength; every control port
// at its default, audio in a decaying noise burst, event inputs empty.
//
//   lv2-timing [-b BLOCK] [-n FRAMES] URI...   seconds for FRAMES frames, as lv2bench prints
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Shared by all plug-ins timed in the process, as the callbacks ignore their handle. Ids start at
// 1 because LV2 reserves 0, so id 1 is names[0].
std::map<std::string, LV2_URID> ids;
std::vector<std::string> names;

LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri)
{
    auto it = ids.find(uri);
    if (it != ids.end()) return it->second;
    names.push_back(uri);
    return ids[uri] = (LV2_URID)names.size();
}

const char* unmapUri(LV2_URID_Unmap_Handle, LV2_URID id)
{
    return id >= 1 && id <= names.size() ? names[id - 1].c_str() : nullptr;
}

// Starts one plug-in, connects its ports, and returns the seconds its run loop took. A plug-in
// that cannot be instantiated gives -1, which no real duration can be.
double timeOne(LilvWorld* world, const LilvPlugin* plugin, uint32_t block, uint32_t frames, double rate)
{
    LV2_URID_Map map{nullptr, mapUri};
    LV2_URID_Unmap unmap{nullptr, unmapUri};
    const int32_t blockLength = (int32_t)block;
    const float sampleRate = (float)rate;
    // Each entry points at a local variable, and these last until the instance has been freed.
    // Minimum, maximum and nominal length are all the same because every run uses a full block;
    // the entry with key 0 ends the list.
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, mapUri(nullptr, LV2_BUF_SIZE__minBlockLength), sizeof(int32_t),
         mapUri(nullptr, LV2_ATOM__Int), &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, mapUri(nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
         mapUri(nullptr, LV2_ATOM__Int), &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, mapUri(nullptr, LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t),
         mapUri(nullptr, LV2_ATOM__Int), &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, mapUri(nullptr, "http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof(float),
         mapUri(nullptr, LV2_ATOM__Float), &sampleRate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    const LV2_Feature mapFeature{LV2_URID__map, &map}, unmapFeature{LV2_URID__unmap, &unmap};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    // This feature carries no data; its presence in the list is the whole message.
    const LV2_Feature bounded{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[] = {&mapFeature, &unmapFeature, &optionsFeature, &bounded, nullptr};
    LilvInstance* instance = lilv_plugin_instantiate(plugin, rate, features);
    if (!instance) return -1.0;

    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    // Sized once and never grown, since the plug-in keeps pointers to the elements of controls.
    std::vector<float> defaults(ports, 0.0f), controls(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    // Adding a port may move the inner vectors, but their heap storage stays where it is, so
    // pointers already connected remain valid.
    std::vector<std::vector<float>> audio;
    std::vector<std::vector<uint64_t>> atoms; // 8-byte aligned sequence buffers
    LilvNode* audioClass = lilv_new_uri(world, LILV_URI_AUDIO_PORT);
    LilvNode* controlClass = lilv_new_uri(world, LILV_URI_CONTROL_PORT);
    LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri(world, LILV_URI_INPUT_PORT);
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        if (lilv_port_is_a(plugin, port, audioClass)) {
            audio.emplace_back(block);
            std::vector<float>& buffer = audio.back();
            // The random part lies between -0.5 and 0.5, and the ramp falls from 1 towards 0
            // across the block: with 512 frames, frame 256 stays within 0.25. The buffer is filled
            // once, so each run gets the burst again.
            if (lilv_port_is_a(plugin, port, inputClass))
                for (uint32_t f = 0; f < block; ++f)
                    buffer[f] = (float)((std::rand() % 2001) - 1000) / 2000.0f * (float)(block - f) / (float)block;
            lilv_instance_connect_port(instance, i, buffer.data());
        } else if (lilv_port_is_a(plugin, port, controlClass)) {
            // lilv reports NaN for a port that states no default; 0 is used instead.
            controls[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
            lilv_instance_connect_port(instance, i, &controls[i]);
        } else if (lilv_port_is_a(plugin, port, atomClass)) {
            atoms.emplace_back(8192);
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(atoms.back().data());
            const bool input = lilv_port_is_a(plugin, port, inputClass);
            // An input says it is a sequence with only its 8-byte body header, which means no
            // events. An output says it is a chunk whose size is the room for writing: 65536 bytes
            // less the 8-byte atom header, so 65528.
            seq->atom.type = input ? mapUri(nullptr, LV2_ATOM__Sequence) : mapUri(nullptr, LV2_ATOM__Chunk);
            seq->atom.size = input ? sizeof(LV2_Atom_Sequence_Body) : 8192 * 8 - sizeof(LV2_Atom);
            seq->body.unit = 0;
            seq->body.pad = 0;
            lilv_instance_connect_port(instance, i, seq);
        } else {
            lilv_instance_connect_port(instance, i, nullptr);
        }
    }
    lilv_node_free(audioClass);
    lilv_node_free(controlClass);
    lilv_node_free(atomClass);
    lilv_node_free(inputClass);

    lilv_instance_activate(instance);
    // The clock starts after activation, so instantiation and buffer setup are not counted.
    const auto start = std::chrono::steady_clock::now();
    // Only whole blocks are run, so the total is rounded up: 1000 frames at a block of 512 take
    // two runs, 1024 frames. The defaults divide evenly into 1024 runs.
    for (uint32_t done = 0; done < frames; done += block) {
        // An atom output's capacity is given back before every run.
        for (auto& buffer : atoms) {
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
            // Inputs still hold their empty sequence and are passed over.
            if (seq->atom.type != mapUri(nullptr, LV2_ATOM__Sequence) ||
                seq->atom.size != sizeof(LV2_Atom_Sequence_Body)) {
                seq->atom.type = mapUri(nullptr, LV2_ATOM__Chunk);
                seq->atom.size = 8192 * 8 - sizeof(LV2_Atom);
            }
        }
        lilv_instance_run(instance, block);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
    return seconds;
}

} // namespace

// Prints one timing line per plug-in on standard output and errors on standard error. The exit
// status is 0 if all ran, 1 if at least one could not, and 2 for wrong usage.
int main(int argc, char** argv)
{
    uint32_t block = 512, frames = 1 << 19;
    std::vector<const char*> uris;
    for (int i = 1; i < argc; ++i) {
        // The bound keeps the step to the option's value inside argv; a -b or -n with nothing
        // after it is taken as a URI.
        if (!std::strcmp(argv[i], "-b") && i + 1 < argc)
            block = (uint32_t)std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            frames = (uint32_t)std::atoi(argv[++i]);
        else
            uris.push_back(argv[i]);
    }
    // A block of 0 must be turned away, because the timing loop advances by block and would never
    // end. Text that is not a number also becomes 0 through atoi.
    if (uris.empty() || block == 0) {
        std::fprintf(stderr, "usage: lv2-timing [-b BLOCK] [-n FRAMES] URI...\n");
        return 2;
    }
    LilvWorld* world = lilv_world_new();
    lilv_world_load_all(world);
    int status = 0;
    for (const char* uri : uris) {
        LilvNode* node = lilv_new_uri(world, uri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
        lilv_node_free(node);
        // A URI that lilv does not know and a plug-in that will not start both end up as -1, and
        // the loop goes on to the next URI.
        const double seconds = plugin ? timeOne(world, plugin, block, frames, 44100.0) : -1.0;
        if (seconds < 0.0) {
            std::fprintf(stderr, "lv2-timing: cannot run %s\n", uri);
            status = 1;
            continue;
        }
        std::printf("%f %s\n", seconds, uri);
    }
    lilv_world_free(world);
    return status;
}
