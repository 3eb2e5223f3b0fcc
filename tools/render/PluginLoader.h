// Loads a VST 2.4 plug-in binary: dlopen, the entry point (VSTPluginMain,
// else the older name main), and the checks that make the returned record
// safe to drive. Every failure is a message, never a crash of the host.
#pragma once

#include "VstAbi.h"

#include <string>

class PluginLoader {
public:
    PluginLoader() = default;
    ~PluginLoader();
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    // Returns the plug-in's AEffect, or null with a one-line message in error.
    AEffect* load(const std::string& path, audioMasterCallback callback, std::string& error);
    // Releases the binary; the effect must be closed first.
    void unload();

    // A symbol of the loaded binary (tests read fixture state through it).
    void* symbol(const char* name) const;

    // Tyx70.so in the directory of the running executable, else where an
    // installation put it (PREFIX/lib/vst beside PREFIX/bin, then ~/.vst).
    static std::string defaultPluginPath();

private:
    typedef AEffect* (*EntryPoint)(audioMasterCallback);

    EntryPoint findEntryPoint(const std::string& path, std::string& error) const;
    bool definedHere(void* address) const;
    static bool checkEffect(const AEffect* effect, const std::string& path, std::string& error);

    void* libraryHandle = nullptr;
};
