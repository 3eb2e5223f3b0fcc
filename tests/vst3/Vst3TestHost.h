// A VST 3 host of our own for the tests: it loads a module with dlopen (on
// Windows through the dlfcn shim over LoadLibrary), calls its entry points
// and the factory, and drives one instance as hosts do (initialise, the
// component handler, setup, activation, blocks with parameter queues and a
// process context), recording what the plug-in asks of the host. Every host
// object counts its references, so a test sees what the plug-in kept.
#pragma once

#include "Vst3Abi.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace tyx::test {

using namespace tyx::vst3;

// The module and its entry points (ModuleEntry or InitDll on load,
// ModuleExit or ExitDll on unload) and its factory.
class Vst3Module {
public:
    explicit Vst3Module(const char* path);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    bool loaded() const { return factory != nullptr; }
    IPluginFactory* factory = nullptr;
    std::string error;

private:
    void* library = nullptr;
    bool entered = false;
};

// A stream over bytes in memory that reads and writes at most `chunk`
// bytes a call, as some hosts' streams do.
class MemoryStream : public IBStream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes = {}, size_t chunk = 1 << 20);
    tresult TYX_VST3_API queryInterface(const TUID iid, void** obj) override;
    uint32 TYX_VST3_API addRef() override { return ++references; }
    uint32 TYX_VST3_API release() override { return --references; }
    tresult TYX_VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult TYX_VST3_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult TYX_VST3_API seek(int64 pos, int32 mode, int64* result) override;
    tresult TYX_VST3_API tell(int64* pos) override;

    std::vector<uint8_t> bytes;
    size_t position = 0;
    size_t chunk;
    uint32 references = 1;
};

// One parameter's points in a block.
class ParameterQueue : public IParamValueQueue {
public:
    explicit ParameterQueue(ParamID id) : id(id) {}
    tresult TYX_VST3_API queryInterface(const TUID iid, void** obj) override;
    uint32 TYX_VST3_API addRef() override { return 1; }
    uint32 TYX_VST3_API release() override { return 1; }
    ParamID TYX_VST3_API getParameterId() override { return id; }
    int32 TYX_VST3_API getPointCount() override { return (int32)points.size(); }
    tresult TYX_VST3_API getPoint(int32 index, int32& offset, ParamValue& value) override;
    tresult TYX_VST3_API addPoint(int32 offset, ParamValue value, int32& index) override;

    ParamID id;
    std::vector<std::pair<int32, ParamValue>> points;
};

// The parameter changes of one block, in and out.
class ParameterChanges : public IParameterChanges {
public:
    tresult TYX_VST3_API queryInterface(const TUID iid, void** obj) override;
    uint32 TYX_VST3_API addRef() override { return 1; }
    uint32 TYX_VST3_API release() override { return 1; }
    int32 TYX_VST3_API getParameterCount() override { return (int32)queues.size(); }
    IParamValueQueue* TYX_VST3_API getParameterData(int32 index) override;
    IParamValueQueue* TYX_VST3_API addParameterData(const ParamID& id, int32& index) override;

    // A point for `id` (its queue made on first use).
    void add(ParamID id, int32 offset, ParamValue value);
    // The queue of `id`, or null.
    const ParameterQueue* find(ParamID id) const;
    void clear() { queues.clear(); }
    std::deque<ParameterQueue> queues; // stable addresses while points are added
};

// What the plug-in told the host through its handler.
struct HostEdit {
    char kind; // 'b' begin, 'p' perform, 'e' end
    ParamID id;
    ParamValue value;
};

// The host context, component handler (with the unit handler) and plug
// frame with its Linux run loop, in one object as Ardour has them.
class Vst3TestHost : public IHostApplication,
                     public IComponentHandler,
                     public IUnitHandler,
                     public IPlugFrame,
                     public linux_ui::IRunLoop {
public:
    explicit Vst3TestHost(bool offerRunLoop = true) : offerRunLoop(offerRunLoop) {}
    tresult TYX_VST3_API queryInterface(const TUID iid, void** obj) override;
    uint32 TYX_VST3_API addRef() override { return ++references; }
    uint32 TYX_VST3_API release() override { return --references; }

    tresult TYX_VST3_API getName(String128 name) override;
    tresult TYX_VST3_API createInstance(TUID, TUID, void** obj) override;

    tresult TYX_VST3_API beginEdit(ParamID id) override;
    tresult TYX_VST3_API performEdit(ParamID id, ParamValue value) override;
    tresult TYX_VST3_API endEdit(ParamID id) override;
    tresult TYX_VST3_API restartComponent(int32 flags) override;

    tresult TYX_VST3_API notifyUnitSelection(UnitID) override { return kResultOk; }
    tresult TYX_VST3_API notifyProgramListChange(ProgramListID listId, int32 programIndex) override;

    tresult TYX_VST3_API resizeView(IPlugView* view, ViewRect* newSize) override;

    tresult TYX_VST3_API registerEventHandler(linux_ui::IEventHandler* handler, int fd) override;
    tresult TYX_VST3_API unregisterEventHandler(linux_ui::IEventHandler* handler) override;
    tresult TYX_VST3_API registerTimer(linux_ui::ITimerHandler* handler, uint64 milliseconds) override;
    tresult TYX_VST3_API unregisterTimer(linux_ui::ITimerHandler* handler) override;
    // The run loop turns once: every timer fires, every fd is answered.
    void runOnce();

    bool offerRunLoop;
    uint32 references = 1;
    std::vector<HostEdit> edits;
    std::vector<int32> restarts;
    std::vector<std::pair<ProgramListID, int32>> programListChanges;
    std::vector<ViewRect> resizeRequests;
    std::vector<std::pair<linux_ui::ITimerHandler*, uint64>> timers;
    std::vector<std::pair<linux_ui::IEventHandler*, int>> fds;
    // The edits of one parameter, in order.
    std::vector<HostEdit> editsOf(ParamID id) const;
};

// One instance as a host holds it: the component, and the controller and
// processor the component answers; the destructor takes it down as Ardour
// does (processing off, inactive, handler cleared, terminate and release
// on each pointer).
class Vst3Instance {
public:
    Vst3Instance(const Vst3Module& module, Vst3TestHost& host, bool initialiseTwice = false);
    ~Vst3Instance();
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    bool ready() const { return component && controller && processor; }
    IComponent* component = nullptr;
    IEditController* controller = nullptr;
    IAudioProcessor* processor = nullptr;

    template <typename T> T* query() const
    {
        void* obj = nullptr;
        return component && component->queryInterface(T::iid.bytes, &obj) == kResultOk ? static_cast<T*>(obj) : nullptr;
    }

    bool activate(double rate = 44100.0, int32 maxFrames = 4096);
    void deactivate();
    // Stereo blocks (channels 1 or 0 each way when asked): `in`/`out`
    // parameter changes and the context may be null.
    tresult process(const float* inL, const float* inR, float* outL, float* outR, int32 frames,
                    ParameterChanges* in = nullptr, ParameterChanges* out = nullptr, ProcessContext* context = nullptr,
                    int32 inChannels = 2, int32 outChannels = 2);
    std::vector<uint8_t> state(size_t chunk = 1 << 20) const;
    tresult setState(const std::vector<uint8_t>& bytes, size_t chunk = 1 << 20) const;
    std::string text(ParamID id, ParamValue value) const;
    ParamValue value(ParamID id) const { return controller->getParamNormalized(id); }

private:
    Vst3TestHost& host;
    bool twice;
    bool active = false;
};

std::string narrow(const char16* text);

} // namespace tyx::test
