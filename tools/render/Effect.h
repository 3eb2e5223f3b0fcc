// A loaded VST 2.4 effect as the host drives it: dispatcher calls with named
// operations, text queries into safe buffers, parameter lookup by name.
#pragma once

#include "VstAbi.h"

#include <string>
#include <vector>

class Effect {
public:
    // Every text query gets a zeroed buffer this large, terminated by the host
    // before it is read: plug-ins often write past the interface's short limits.
    static constexpr size_t kTextBufferBytes = 512;

    explicit Effect(AEffect* effect) : plugin(effect) {}

    AEffect* raw() const { return plugin; }
    int inputs() const { return plugin->numInputs; }
    int outputs() const { return plugin->numOutputs; }
    int parameterCount() const { return plugin->numParams; }
    int programCount() const { return plugin->numPrograms; }
    bool canReplace() const { return (plugin->flags & effFlagsCanReplacing) != 0 && plugin->processReplacing; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const;
    std::string text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0) const;

    std::string parameterName(int index) const { return text(effGetParamName, index); }
    std::string parameterLabel(int index) const { return text(effGetParamLabel, index); }
    std::string parameterDisplay(int index) const { return text(effGetParamDisplay, index); }
    std::string programName() const { return text(effGetProgramName); }
    // effGetProgramNameIndexed: index is the program, value the category (-1: all).
    std::string programName(int index) const { return text(effGetProgramNameIndexed, index, -1); }
    std::string effectName() const { return text(effGetEffectName); }
    std::string vendor() const { return text(effGetVendorString); }
    std::string product() const { return text(effGetProductString); }

    // The editor's size from effEditGetRect; false, with the reason, when the
    // plug-in gives no rectangle or one that no window could have.
    bool editorSize(int& width, int& height, std::string& error) const;
    // The same, and false also when the plug-in says it has no editor it can
    // show in a window (the has-editor flag).
    bool windowEditorSize(int& width, int& height, std::string& error) const;

    // effCanDo: 1 yes, -1 no, 0 the plug-in does not know.
    VstIntPtr canDo(const std::string& capability) const;

    float parameter(int index) const { return plugin->getParameter ? plugin->getParameter(plugin, index) : 0.0f; }
    void setParameter(int index, float value) const;

    // The index of the parameter called name: an exact match, else the only
    // match ignoring case and surrounding blanks, else "#N" for index N.
    // Returns -1 with a message when there is none or more than one.
    int findParameter(const std::string& name, std::string& error) const;

    void process(float** inputs, float** outputs, VstInt32 frames) const
    {
        plugin->processReplacing(plugin, inputs, outputs, frames);
    }

private:
    AEffect* plugin;
};
