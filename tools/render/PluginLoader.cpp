#include "PluginLoader.h"

#ifndef _WIN32 // Windows: Win32PluginLoader.cpp loads with LoadLibraryA
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Bounds on what a sane effect reports; beyond them the record is garbage and
// buffers sized from it would be absurd.
constexpr VstInt32 kMaxChannels = 64;
constexpr VstInt32 kMaxCount = 1 << 20;

} // namespace

PluginLoader::~PluginLoader() { unload(); }

#ifndef _WIN32
void PluginLoader::unload()
{
    if (libraryHandle) dlclose(libraryHandle);
    libraryHandle = nullptr;
}

void* PluginLoader::symbol(const char* name) const { return libraryHandle ? dlsym(libraryHandle, name) : nullptr; }

std::string PluginLoader::defaultPluginPath()
{
    char exe[PATH_MAX + 1] = {};
    const ssize_t length = readlink("/proc/self/exe", exe, PATH_MAX);
    std::string directory = ".";
    if (length > 0) {
        exe[length] = '\0';
        directory.assign(exe);
        directory.erase(directory.find_last_of('/'));
    }
    // Beside the program (a build folder), then where an installation puts
    // it: PREFIX/bin and PREFIX/lib/vst, or ~/.vst for a user's own.
    const char* home = std::getenv("HOME");
    const std::string candidates[] = {directory + "/Tyx70.so", directory + "/../lib/vst/Tyx70.so",
                                      home ? std::string(home) + "/.vst/Tyx70.so" : std::string()};
    struct stat status {};
    for (const std::string& candidate : candidates)
        if (!candidate.empty() && stat(candidate.c_str(), &status) == 0) return candidate;
    return candidates[0];
}

// True when address lies inside the loaded binary itself, not in a library it
// pulled in. Guards the fallback name main, which some other object may define.
bool PluginLoader::definedHere(void* address) const
{
    struct link_map* map = nullptr;
    Dl_info info{};
    if (dlinfo(libraryHandle, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(address, &info) || !info.dli_fname)
        return false;
    return std::strcmp(info.dli_fname, map->l_name) == 0;
}
#endif

PluginLoader::EntryPoint PluginLoader::findEntryPoint(const std::string& path, std::string& error) const
{
    if (void* entry = symbol("VSTPluginMain")) return reinterpret_cast<EntryPoint>(entry);
    void* entry = symbol("main");
    if (entry && definedHere(entry)) return reinterpret_cast<EntryPoint>(entry);
    error = "'" + path + "' is not a VST 2.4 plug-in: it exports neither VSTPluginMain nor main";
    return nullptr;
}

bool PluginLoader::checkEffect(const AEffect* effect, const std::string& path, std::string& error)
{
    const std::string what = "'" + path + "' is not a VST 2.4 plug-in: ";
    if (!effect) {
        error = what + "its entry point returned no effect";
        return false;
    }
    if (effect->magic != kEffectMagic) {
        error = what + "the effect record lacks the 'VstP' magic";
        return false;
    }
    if (!effect->dispatcher) {
        error = what + "the effect has no dispatcher";
        return false;
    }
    if (effect->numInputs < 0 || effect->numInputs > kMaxChannels || effect->numOutputs < 0 ||
        effect->numOutputs > kMaxChannels) {
        error = "'" + path + "' reports " + std::to_string(effect->numInputs) + " inputs and " +
                std::to_string(effect->numOutputs) + " outputs; at most " + std::to_string(kMaxChannels) +
                " each are supported";
        return false;
    }
    if (effect->numParams < 0 || effect->numParams > kMaxCount || effect->numPrograms < 0 ||
        effect->numPrograms > kMaxCount) {
        error = what + "it reports an impossible number of parameters or programs";
        return false;
    }
    return true;
}

#ifndef _WIN32
AEffect* PluginLoader::load(const std::string& path, audioMasterCallback callback, std::string& error)
{
    unload();
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "no plug-in at '" + path + "'";
        return nullptr;
    }
    // A bare file name would make dlopen search the library path instead.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    libraryHandle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!libraryHandle) {
        const char* reason = dlerror();
        error = "cannot load '" + path + "' as a shared object: " + (reason ? reason : "unknown reason");
        return nullptr;
    }
    const EntryPoint entry = findEntryPoint(path, error);
    AEffect* effect = entry ? entry(callback) : nullptr;
    if (!entry || !checkEffect(effect, path, error)) {
        // A record that failed the checks is not driven any further, not even closed.
        return nullptr;
    }
    return effect;
}
#endif
