// The module's factory: one class, Tyx70, an audio module in the category
// Fx|Delay, with as many instances as the host makes. One static object for
// the module's life; each GetPluginFactory hands out one more reference.
//
// Threads: the host's main thread.
#pragma once

#include "Vst3Abi.h"

#include <atomic>

namespace tyx::vst3 {

class Vst3Factory : public IPluginFactory3 {
public:
    static Vst3Factory& instance();

    tresult TYX_VST3_API queryInterface(const TUID iid, void** obj) override;
    uint32 TYX_VST3_API addRef() override { return ++references; }
    uint32 TYX_VST3_API release() override { return references > 0 ? --references : 0; }

    tresult TYX_VST3_API getFactoryInfo(PFactoryInfo* info) override;
    int32 TYX_VST3_API countClasses() override { return 1; }
    tresult TYX_VST3_API getClassInfo(int32 index, PClassInfo* info) override;
    tresult TYX_VST3_API createInstance(FIDString cid, FIDString iid, void** obj) override;
    tresult TYX_VST3_API getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult TYX_VST3_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult TYX_VST3_API setHostContext(FUnknown*) override { return kResultOk; }

private:
    Vst3Factory() = default;
    std::atomic<uint32> references{0};
};

} // namespace tyx::vst3
