// One hosted plug-in and its life: load and effOpen, parameters set before
// processing, then sample rate, block size and resume; suspend and effClose
// at the end, in that order, whatever happened in between.
#pragma once

#include "Effect.h"
#include "HostCallback.h"
#include "Options.h"
#include "PluginLoader.h"

#include <memory>
#include <string>
#include <vector>

class Host {
public:
    Host() = default;
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads path, checks the effect and opens it.
    bool load(const std::string& path, std::string& error);
    static constexpr size_t kProgramNameBytes = 24;

    // Sets parameters 0, 1, ... to values in index order, as a host restores
    // a project, and names the current program (unless programName is
    // empty); refused, changing nothing, if the plug-in has fewer.
    bool restore(const std::vector<float>& values, const std::string& programName, std::string& error);
    // Resolves every name and value first, so a bad one changes nothing.
    bool apply(const std::vector<ParameterAssignment>& assignments, std::string& error);
    // effSetSampleRate, effSetBlockSize, effMainsChanged(1); needs replacing processing.
    bool start(double sampleRate, int blockSize, double tempo, std::string& error);
    // effMainsChanged(0).
    void stop();
    // effClose; the binary stays loaded until the host is destroyed.
    void close();

    const Effect& effect() const { return *loadedEffect; }
    HostCallback& callback() { return hostCallback; }
    const PluginLoader& loader() const { return pluginLoader; }

private:
    bool valueInUnits(int index, const ParameterAssignment& assignment, float& value, std::string& error) const;

    HostCallback hostCallback;
    PluginLoader pluginLoader;
    std::unique_ptr<Effect> loadedEffect;
    bool open = false;
    bool running = false;
};
