// The VST 2.4 build loaded through its entry point beside another face's
// build, for what that face must sound and read like; and the test input
// both are fed.
#pragma once

#include "RecordingHost.h"

#include <dlfcn.h>

#include <random>
#include <string>
#include <vector>

namespace tyx::test {

class VstPlugin {
public:
    explicit VstPlugin(const char* path)
    {
        library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        auto entry =
            library ? reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain")) : nullptr;
        host.makeCurrent();
        host.givesTime = false;
        if (entry) effect = entry(RecordingHost::callback);
    }
    ~VstPlugin()
    {
        if (effect) dispatch(effClose);
        if (library) dlclose(library);
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        host.makeCurrent();
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    void start(float rate, VstInt32 block)
    {
        dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(effSetBlockSize, 0, block);
        dispatch(effMainsChanged, 0, 1);
    }
    std::string display(VstInt32 index)
    {
        char text[256] = {};
        dispatch(effGetParamDisplay, index, 0, text);
        return text;
    }
    void set(VstInt32 index, float value)
    {
        host.makeCurrent();
        effect->setParameter(effect, index, value);
    }
    void process(float* inL, float* inR, float* outL, float* outR, int frames)
    {
        float* in[2] = {inL, inR};
        float* out[2] = {outL, outR};
        host.makeCurrent();
        effect->processReplacing(effect, in, out, frames);
    }
    RecordingHost host;
    void* library = nullptr;
    AEffect* effect = nullptr;
};

// Noise with an impulse now and then, so the echoes stand out.
inline std::vector<float> noise(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (float& x : v)
        x = d(random);
    for (size_t i = 0; i < n; i += 9000)
        v[i] = 0.9f;
    return v;
}

} // namespace tyx::test
