/*
 * Bodies of a test host that takes the host's side of the VST 3 calls. A module is opened and
 * entered first, its factory then makes an instance, and the instance drives the component,
 * controller and processor through setup, blocks and saved state. In the other direction the
 * plug-in calls back into the host object, the streams and the parameter queues, which mostly log
 * or store what they get for a test to read afterwards. Lifetimes nest: the instance has to go
 * before the host it refers to and before the module whose library holds the plug-in's code.
 */
#include "Vst3TestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace tyx::test {

namespace {

// Passing `self` as T* converts the object to that base before the address becomes a void*; with
// several bases the addresses differ, and the plug-in will use the pointer as exactly T. No
// reference is added here, so a counted caller has to do that after a match.
template <typename T> bool answer(const TUID iid, void** obj, T* self)
{
    if (!sameUid(iid, T::iid)) return false;
    *obj = self;
    return true;
}

} // namespace

// Works on single UTF-16 units: anything from 0x80 up becomes '?', so a surrogate pair gives two
// of them. Null gives an empty string.
std::string narrow(const char16* text)
{
    std::string s;
    for (; text && *text; ++text)
        s += *text < 0x80 ? (char)*text : '?';
    return s;
}

// ---- module ----

Vst3Module::Vst3Module(const char* path)
{
    // RTLD_NOW makes an unresolved symbol fail here, with a message, instead of at some later call
    // in the middle of a test.
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* e = dlerror();
        error = e ? e : "dlopen failed";
        return;
    }
    auto get = reinterpret_cast<IPluginFactory* (*)()>(dlsym(library, "GetPluginFactory"));
#if defined(_WIN32)
    auto enter = reinterpret_cast<bool (*)()>(dlsym(library, "InitDll"));
    entered = enter && enter();
#else
    auto enter = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
    // The chain stops early, so ModuleEntry is not called unless ModuleExit exists to balance it.
    entered = enter && dlsym(library, "ModuleExit") && enter(library);
#endif
    // Returning leaves the library open for the destructor to close. If entry worked but the
    // factory function is absent, `entered` is still true and the exit function still runs.
    if (!entered || !get) {
        error = "no entry points, or the module's entry failed";
        return;
    }
    factory = get();
    if (!factory) error = "GetPluginFactory gave nothing";
}

Vst3Module::~Vst3Module()
{
    // The factory's code lives in the library, so it is released first, then the module's exit
    // runs, and only then is the library closed. Exit is called only after a successful entry.
    if (factory) factory->release();
#if defined(_WIN32)
    auto leave = library ? reinterpret_cast<bool (*)()>(dlsym(library, "ExitDll")) : nullptr;
#else
    auto leave = library ? reinterpret_cast<bool (*)()>(dlsym(library, "ModuleExit")) : nullptr;
#endif
    if (entered && leave) leave();
    if (library) dlclose(library);
}

// ---- stream ----

MemoryStream::MemoryStream(std::vector<uint8_t> b, size_t c) : bytes(std::move(b)), chunk(c) {}

tresult MemoryStream::queryInterface(const TUID iid, void** obj)
{
    if (answer<IBStream>(iid, obj, this) || answer<FUnknown>(iid, obj, static_cast<FUnknown*>(this))) {
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytes < 0) return kInvalidArgument;
    // The inner min keeps the unsigned subtraction from wrapping when a seek went past the end:
    // with 10 bytes and position 12 it gives 10 - 10 = 0. With position 5, chunk 7 and 100 bytes
    // asked, 5 are read. The end of the data is kResultOk with a count of 0, so a reader has to
    // look at the count.
    const size_t n = std::min({(size_t)numBytes, chunk, bytes.size() - std::min(position, bytes.size())});
    if (n) std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    if (numBytesRead) *numBytesRead = (int32)n;
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0) return kInvalidArgument;
    // A write longer than `chunk` is cut short and still succeeds; the caller has to loop on the
    // count written.
    const size_t n = std::min((size_t)numBytes, chunk);
    // Grows only when the write passes the end, so writing in the middle overwrites and keeps the
    // tail. A gap left by a seek past the end is filled with zeros.
    if (bytes.size() < position + n) bytes.resize(position + n);
    std::memcpy(bytes.data() + position, buffer, n);
    position += n;
    if (numBytesWritten) *numBytesWritten = (int32)n;
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    // Any mode other than set or current counts from the end: 10 bytes and pos -4 give position 6.
    // Landing before the start is refused and leaves the position alone; landing past the end is
    // allowed.
    const int64 base = mode == kIBSeekSet ? 0 : (mode == kIBSeekCur ? (int64)position : (int64)bytes.size());
    if (base + pos < 0) return kInvalidArgument;
    position = (size_t)(base + pos);
    if (result) *result = (int64)position;
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos)
{
    if (!pos) return kInvalidArgument;
    *pos = (int64)position;
    return kResultOk;
}

// ---- parameter changes ----

tresult ParameterQueue::queryInterface(const TUID iid, void** obj)
{
    // No reference is added, since the queue belongs to its ParameterChanges and its count is a
    // fixed 1.
    if (answer<IParamValueQueue>(iid, obj, this)) return kResultOk;
    *obj = nullptr;
    return kNoInterface;
}

tresult ParameterQueue::getPoint(int32 index, int32& offset, ParamValue& value)
{
    if (index < 0 || index >= (int32)points.size()) return kInvalidArgument;
    offset = points[(size_t)index].first;
    value = points[(size_t)index].second;
    return kResultOk;
}

tresult ParameterQueue::addPoint(int32 offset, ParamValue value, int32& index)
{
    // Points stay in the order of the calls: they are not sorted by offset, and two at the same
    // offset are both kept.
    index = (int32)points.size();
    points.emplace_back(offset, value);
    return kResultOk;
}

tresult ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    if (answer<IParameterChanges>(iid, obj, this)) return kResultOk;
    *obj = nullptr;
    return kNoInterface;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index)
{
    return index >= 0 && index < (int32)queues.size() ? &queues[(size_t)index] : nullptr;
}

// Keeps one queue per id, so adding an id again returns the existing queue and its index. The
// pointer holds until the queues are cleared.
IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i].id == id) {
            index = (int32)i;
            return &queues[i];
        }
    index = (int32)queues.size();
    queues.emplace_back(id);
    return &queues.back();
}

void ParameterChanges::add(ParamID id, int32 offset, ParamValue value)
{
    int32 index = 0, point = 0;
    addParameterData(id, index)->addPoint(offset, value, point);
}

const ParameterQueue* ParameterChanges::find(ParamID id) const
{
    for (const auto& q : queues)
        if (q.id == id) return &q;
    return nullptr;
}

// ---- host ----

tresult Vst3TestHost::queryInterface(const TUID iid, void** obj)
{
    if (!obj) return kInvalidArgument;
    // FUnknown is reached through IHostApplication by name, so that each query for it gives the
    // same address whichever base was asked. The run loop is answered only when offered, which
    // lets a test play a host without one.
    const bool found = answer<FUnknown>(iid, obj, static_cast<IHostApplication*>(this)) ||
                       answer<IHostApplication>(iid, obj, this) || answer<IComponentHandler>(iid, obj, this) ||
                       answer<IUnitHandler>(iid, obj, this) || answer<IPlugFrame>(iid, obj, this) ||
                       (offerRunLoop && answer<linux_ui::IRunLoop>(iid, obj, this));
    if (!found) {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

tresult Vst3TestHost::getName(String128 name)
{
    const char* mine = "Tyx70 test host";
    int i = 0;
    for (; mine[i]; ++i)
        name[i] = (char16)mine[i];
    name[i] = 0;
    return kResultOk;
}

tresult Vst3TestHost::createInstance(TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kResultFalse;
}

tresult Vst3TestHost::beginEdit(ParamID id)
{
    // Begin and end carry 0.0 as a filler; only 'p' entries hold a real value. All three kinds
    // share one list, so their order across parameters is kept.
    edits.push_back({'b', id, 0.0});
    return kResultOk;
}

tresult Vst3TestHost::performEdit(ParamID id, ParamValue value)
{
    edits.push_back({'p', id, value});
    return kResultOk;
}

tresult Vst3TestHost::endEdit(ParamID id)
{
    edits.push_back({'e', id, 0.0});
    return kResultOk;
}

tresult Vst3TestHost::restartComponent(int32 flags)
{
    restarts.push_back(flags);
    return kResultOk;
}

tresult Vst3TestHost::notifyProgramListChange(ProgramListID listId, int32 programIndex)
{
    programListChanges.emplace_back(listId, programIndex);
    return kResultOk;
}

tresult Vst3TestHost::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize) return kInvalidArgument;
    // Logged before the view is called, so the request is on record whatever onSize returns. The
    // view hears of its new size inside its own request, and no window is resized here.
    resizeRequests.push_back(*newSize);
    return view->onSize(newSize);
}

tresult Vst3TestHost::registerEventHandler(linux_ui::IEventHandler* handler, int fd)
{
    if (!handler) return kInvalidArgument;
    fds.emplace_back(handler, fd);
    return kResultOk;
}

tresult Vst3TestHost::unregisterEventHandler(linux_ui::IEventHandler* handler)
{
    const size_t before = fds.size();
    // Removes each entry of the handler, so one registered for several fds loses them all in one
    // call. The result tells whether there was anything to remove.
    fds.erase(std::remove_if(fds.begin(), fds.end(), [&](const auto& f) { return f.first == handler; }), fds.end());
    return fds.size() < before ? kResultOk : kInvalidArgument;
}

tresult Vst3TestHost::registerTimer(linux_ui::ITimerHandler* handler, uint64 milliseconds)
{
    if (!handler || milliseconds == 0) return kInvalidArgument;
    // The interval is stored for tests to inspect; runOnce fires the timer without regard to it.
    timers.emplace_back(handler, milliseconds);
    return kResultOk;
}

tresult Vst3TestHost::unregisterTimer(linux_ui::ITimerHandler* handler)
{
    const size_t before = timers.size();
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const auto& t) { return t.first == handler; }),
                 timers.end());
    return timers.size() < before ? kResultOk : kInvalidArgument;
}

// Nothing is waited for or polled: handlers are called whether or not their fd has data, so they
// must cope with finding none. A handler unregistered by another's callback in the same pass is
// still called from the copy and has to stay alive until the pass ends.
void Vst3TestHost::runOnce()
{
    // Copies: a callback may unregister itself.
    const auto t = timers;
    for (const auto& timer : t)
        timer.first->onTimer();
    // Copied after the timers ran, so fds they added or removed are already taken into account.
    const auto f = fds;
    for (const auto& fd : f)
        fd.first->onFDIsSet(fd.second);
}

std::vector<HostEdit> Vst3TestHost::editsOf(ParamID id) const
{
    std::vector<HostEdit> mine;
    for (const auto& e : edits)
        if (e.id == id) mine.push_back(e);
    return mine;
}

// ---- instance ----

Vst3Instance::Vst3Instance(const Vst3Module& module, Vst3TestHost& h, bool initialiseTwice)
    : host(h), twice(initialiseTwice)
{
    // Each early return leaves at least one of the three pointers null, which is what ready()
    // reports and the destructor checks for.
    if (!module.loaded()) return;
    PClassInfo info;
    if (module.factory->getClassInfo(0, &info) != kResultOk) return;
    void* obj = nullptr;
    if (module.factory->createInstance(info.cid, IComponent::iid.bytes, &obj) != kResultTrue || !obj) return;
    component = static_cast<IComponent*>(obj);
    if (component->initialize(static_cast<IHostApplication*>(&host)) != kResultOk) {
        // A component that failed to initialise is released without terminate; the null keeps the
        // destructor from touching it again.
        component->release();
        component = nullptr;
        return;
    }
    // Both interfaces are asked of the component itself, so a plug-in whose controller is a
    // separate class does not become ready. Each successful query brings a reference that the
    // destructor gives back.
    controller = query<IEditController>();
    processor = query<IAudioProcessor>();
    if (!controller || !processor) return;
    if (twice) controller->initialize(static_cast<IHostApplication*>(&host));
    controller->setComponentHandler(&host);
}

Vst3Instance::~Vst3Instance()
{
    if (active) deactivate();
    if (controller) {
        // The handler is cleared while the controller is still alive, so the plug-in can drop its
        // reference to the host before terminate.
        controller->setComponentHandler(nullptr);
        if (twice) controller->terminate();
        controller->release();
    }
    if (processor) processor->release();
    if (component) {
        component->terminate();
        component->release();
    }
}

bool Vst3Instance::activate(double rate, int32 maxFrames)
{
    // Needs ready() to be true. Sample size, rate and largest block are fixed before the component
    // goes active, and `active` is set only once the steps checked here have succeeded.
    ProcessSetup setup{kRealtime, kSample32, maxFrames, rate};
    if (processor->setupProcessing(setup) != kResultOk) return false;
    if (component->activateBus(kAudio, kInput, 0, 1) != kResultTrue) return false;
    if (component->activateBus(kAudio, kOutput, 0, 1) != kResultTrue) return false;
    if (component->setActive(1) != kResultOk) return false;
    processor->setProcessing(1);
    active = true;
    return true;
}

void Vst3Instance::deactivate()
{
    // Undoes activation in reverse: processing stops before the component goes inactive.
    processor->setProcessing(0);
    component->setActive(0);
    active = false;
}

tresult Vst3Instance::process(const float* inL, const float* inR, float* outL, float* outR, int32 frames,
                              ParameterChanges* in, ParameterChanges* out, ProcessContext* context, int32 inChannels,
                              int32 outChannels)
{
    // The bus struct takes non-const pointers for inputs and outputs alike, hence the cast. These
    // arrays and the structs below live only for this call, and they hold two channels, so the
    // channel counts must not exceed 2.
    float* ins[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* outs[2] = {outL, outR};
    AudioBusBuffers inBus{};
    inBus.numChannels = inChannels;
    inBus.channelBuffers32 = ins;
    AudioBusBuffers outBus{};
    outBus.numChannels = outChannels;
    outBus.channelBuffers32 = outs;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = in;
    data.outputParameterChanges = out;
    data.processContext = context;
    return processor->process(data);
}

std::vector<uint8_t> Vst3Instance::state(size_t chunk) const
{
    MemoryStream stream({}, chunk);
    // A small `chunk` forces the component to cope with short writes. A failure gives an empty
    // vector, the same as a component that wrote nothing.
    if (component->getState(&stream) != kResultOk) return {};
    return stream.bytes;
}

tresult Vst3Instance::setState(const std::vector<uint8_t>& bytes, size_t chunk) const
{
    MemoryStream stream(bytes, chunk);
    const tresult a = component->setState(&stream);
    // The component has moved the position by reading, so the stream is rewound for the controller
    // to see the same bytes from the start. The controller is called even if the component failed,
    // and the component's error is the one returned first.
    stream.position = 0;
    const tresult b = controller->setComponentState(&stream);
    return a != kResultOk ? a : b;
}

std::string Vst3Instance::text(ParamID id, ParamValue value) const
{
    String128 s{};
    // The marker keeps a refused conversion apart from a text that is really empty.
    if (controller->getParamStringByValue(id, value, s) != kResultTrue) return "<none>";
    return narrow(s);
}

} // namespace tyx::test
