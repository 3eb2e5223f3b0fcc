// The Windows half of PluginLoader: LoadLibraryA and GetProcAddress. The
// entry-point lookup and the checks of the returned record are shared with
// Linux, in PluginLoader.cpp.
#include "PluginLoader.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace {

HMODULE moduleOf(void* handle) { return static_cast<HMODULE>(handle); }

std::string lastErrorText()
{
    const DWORD code = GetLastError();
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        text, sizeof text, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

} // namespace

void PluginLoader::unload()
{
    if (libraryHandle) FreeLibrary(moduleOf(libraryHandle));
    libraryHandle = nullptr;
}

void* PluginLoader::symbol(const char* name) const
{
    return libraryHandle ? reinterpret_cast<void*>(GetProcAddress(moduleOf(libraryHandle), name)) : nullptr;
}

std::string PluginLoader::defaultPluginPath()
{
    char exe[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string directory = ".";
    if (length > 0 && length < MAX_PATH) {
        directory.assign(exe, length);
        directory.erase(directory.find_last_of("\\/"));
    }
    return directory + "\\Tyx70.dll";
}

// GetProcAddress only finds the module's own exports, so an address it
// returns always lies in the plug-in itself.
bool PluginLoader::definedHere(void* address) const
{
    HMODULE owner = nullptr;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCSTR>(address), &owner) &&
           owner == moduleOf(libraryHandle);
}

AEffect* PluginLoader::load(const std::string& path, audioMasterCallback callback, std::string& error)
{
    unload();
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "no plug-in at '" + path + "'";
        return nullptr;
    }
    // A bare file name would make LoadLibrary search the DLL path instead.
    const std::string openPath = path.find_first_of("\\/:") == std::string::npos ? ".\\" + path : path;
    libraryHandle = LoadLibraryA(openPath.c_str());
    if (!libraryHandle) {
        error = "cannot load '" + path + "' as a DLL: " + lastErrorText();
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
