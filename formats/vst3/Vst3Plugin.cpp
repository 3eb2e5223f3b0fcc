/*
 * Joins one plug-in core to a VST 3 host, with processor and edit controller in the same object,
 * so both sides read and write the same values. Setup stores the sample rate and sizes the spare
 * buffers, activation hands the rate to the core, and process turns the host's parameter queues
 * into timed events for it. What the core changes by itself comes back through beginEdit,
 * performEdit, endEdit and displayChanged. Those go to the host's handlers outside a block and to
 * the output queues inside one. `quiet` mutes them while a state or program is loaded, and
 * `toldProgram` remembers which program the host knows of.
 */
#include "Vst3Plugin.h"

#include "Vst3Parameters.h"
#ifdef TYX_VST3_HAS_EDITOR
#include "Vst3View.h"
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tyx::vst3 {

namespace {

// The plug-in whose process call runs on this thread: the core's notes made
// there are that block's output parameter changes.
thread_local Vst3Plugin* speaking = nullptr;

// Marks this thread as being inside a plug-in's process call for as long as the object lives, so
// each way out of process clears the mark. It resets to null and not to an earlier value, so two
// of them must not be nested on one thread.
struct Speaking {
    explicit Speaking(Vst3Plugin* p) { speaking = p; }
    ~Speaking() { speaking = nullptr; }
};

// Asks an object for another of its interfaces. The pointer returned carries a reference of its
// own, which the caller must release. A null source or a refusal gives null.
template <typename T> T* queried(FUnknown* from)
{
    void* obj = nullptr;
    if (!from || from->queryInterface(T::iid.bytes, &obj) != kResultOk) return nullptr;
    return static_cast<T*>(obj);
}

// An arrangement has one bit per speaker, so stereo counts 2 and mono 1.
int channelsOf(SpeakerArrangement a) { return __builtin_popcountll(a); }

bool acceptedArrangement(SpeakerArrangement a) { return a == kArrStereo || a == kArrMono; }

// A field of the host's context counts only when its valid bit is set and its number is finite.
// Without a context the defaults of Transport stand.
Transport transportOf(const ProcessContext* c)
{
    Transport t;
    if (!c) return t;
    t.hasTempo = (c->state & kTempoValid) != 0 && std::isfinite(c->tempo) && c->tempo > 0.0;
    if (t.hasTempo) t.tempo = c->tempo;
    t.hasPosition = (c->state & kProjectTimeMusicValid) != 0 && std::isfinite(c->projectTimeMusic);
    if (t.hasPosition) t.position = c->projectTimeMusic;
    t.playing = (c->state & kPlaying) != 0;
    return t;
}

// Narrows a block to the frames from..to, counted from the block's own start. A missing right
// channel must stay null, since an offset added to null would look like a buffer.
AudioBlock sliceOf(const AudioBlock& block, int from, int to)
{
    AudioBlock slice = block;
    slice.frames = to - from;
    slice.inLeft += from;
    if (slice.inRight) slice.inRight += from;
    slice.outLeft += from;
    if (slice.outRight) slice.outRight += from;
    return slice;
}

int programOf(ParamValue v)
{
    const ParamValue limited = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    // Rounds to the nearest of the 17 programs: 0.5 gives floor(0.5 * 16 + 0.5) = 8.
    return (int)std::floor(limited * (Vst3Parameters::kProgramCount - 1) + 0.5);
}

} // namespace

const Uid& Vst3Plugin::classId()
{
    static constexpr Uid id = makeUid(kCid[0], kCid[1], kCid[2], kCid[3]);
    return id;
}

Vst3Plugin::Vst3Plugin()
{
    silence.assign((size_t)maxFrames, 0.0f);
    // Holds two channels one after the other, the right one starting at maxFrames.
    scratch.assign(2 * (size_t)maxFrames, 0.0f);
}

Vst3Plugin::~Vst3Plugin()
{
    // The core is detached first, so it has no host to call back while the handlers are released
    // and this object is taken apart.
    core.setHost(nullptr);
    releaseHost();
}

// ---- FUnknown ----

tresult Vst3Plugin::queryInterface(const TUID iid, void** obj)
{
    if (!obj) return kInvalidArgument;
    void* found = nullptr;
    // Each cast moves the pointer to the base that the interface belongs to, so the casts cannot
    // be merged into one. FUnknown is answered with the IComponent pointer each time, because
    // COM-style hosts compare that pointer to tell whether two interfaces belong to one object.
    if (sameUid(iid, FUnknown::iid) || sameUid(iid, IPluginBase::iid) || sameUid(iid, IComponent::iid))
        found = static_cast<IComponent*>(this);
    else if (sameUid(iid, IAudioProcessor::iid))
        found = static_cast<IAudioProcessor*>(this);
    else if (sameUid(iid, IProcessContextRequirements::iid))
        found = static_cast<IProcessContextRequirements*>(this);
    else if (sameUid(iid, IEditController::iid))
        found = static_cast<IEditController*>(this);
    else if (sameUid(iid, IEditController2::iid))
        found = static_cast<IEditController2*>(this);
    else if (sameUid(iid, IMidiMapping::iid))
        found = static_cast<IMidiMapping*>(this);
    else if (sameUid(iid, IUnitInfo::iid))
        found = static_cast<IUnitInfo*>(this);
    *obj = found;
    if (!found) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 Vst3Plugin::addRef() { return ++references; }

uint32 Vst3Plugin::release()
{
    // The count is kept in a local because the member is gone after the delete.
    const uint32 left = --references;
    if (left == 0) delete this;
    return left;
}

// ---- IPluginBase ----

tresult Vst3Plugin::initialize(FUnknown* context)
{
    // Component and controller are one object, so a host may initialise it once for each role. The
    // first call does the work and the others are only counted, for terminate to balance.
    if (initialised++ > 0) return kResultOk;
    if (context) {
        context->addRef();
        hostContext = context;
    }
    core.setHost(this);
    // As the VST build starts: the default bank where there is a panel,
    // then program 0. The host reads the values it starts with.
#ifdef TYX_VST3_HAS_EDITOR
    core.loadDefaultBank();
#endif
    core.selectProgram(0);
    // Noted as known to the host, so a later displayChanged asks for the values again only when
    // the program differs from this one.
    toldProgram = core.currentProgram();
    quiet = false;
    return kResultOk;
}

tresult Vst3Plugin::terminate()
{
    // After two initialize calls the first terminate takes the count from 2 to 1 and stops here,
    // and the second releases the host. A call too many, at count 0, changes nothing.
    if (initialised == 0 || --initialised > 0) return kResultOk;
    quiet = true;
    releaseHost();
    return kResultOk;
}

// Runs from terminate and again from the destructor. Setting the pointers to null makes the second
// run harmless.
void Vst3Plugin::releaseHost()
{
    if (unitHandler) unitHandler->release();
    if (handler) handler->release();
    if (hostContext) hostContext->release();
    unitHandler = nullptr;
    handler = nullptr;
    hostContext = nullptr;
}

// ---- IComponent ----

tresult Vst3Plugin::getControllerClassId(TUID) { return kNotImplemented; } // the component is its controller

tresult Vst3Plugin::setIoMode(int32) { return kNotImplemented; }

int32 Vst3Plugin::getBusCount(int32 type, int32 dir)
{
    // One audio bus each way and one event bus in. An event output, or an unknown type or
    // direction, has none, which getBusInfo, activateBus and getUnitByBus take as a refusal.
    if (type == kAudio && (dir == kInput || dir == kOutput)) return 1;
    return type == kEvent && dir == kInput ? 1 : 0;
}

tresult Vst3Plugin::getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus)
{
    if (index != 0 || getBusCount(type, dir) == 0) return kInvalidArgument;
    std::memset(&bus, 0, sizeof bus);
    bus.mediaType = type;
    bus.direction = dir;
    bus.busType = kMain;
    bus.flags = kDefaultActive;
    if (type == kEvent) {
        bus.channelCount = 16;
        toUtf16("MIDI In", bus.name, 128);
        return kResultTrue;
    }
    // Follows the arrangement accepted last, so a bus set to mono reports one channel.
    bus.channelCount = channelsOf(dir == kInput ? inputArrangement.load() : outputArrangement.load());
    toUtf16(dir == kInput ? "Stereo In" : "Stereo Out", bus.name, 128);
    return kResultTrue;
}

tresult Vst3Plugin::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult Vst3Plugin::activateBus(int32 type, int32 dir, int32 index, TBool)
{
    // Confirms that the bus exists. The on or off state is not kept, and audioBlock goes by the
    // buffers it is given.
    return index == 0 && getBusCount(type, dir) > 0 ? kResultTrue : kInvalidArgument;
}

tresult Vst3Plugin::setActive(TBool state)
{
    if (state)
        core.activate((float)sampleRate);
    else
        core.deactivate();
    return kResultOk;
}

tresult Vst3Plugin::getState(IBStream* stream)
{
    if (!stream) return kInvalidArgument;
    std::vector<uint8_t> bytes = core.saveState();
    size_t done = 0;
    while (done < bytes.size()) {
        int32 written = 0;
        const tresult r = stream->write(bytes.data() + done, (int32)(bytes.size() - done), &written);
        // A stream may take fewer bytes than offered, and the loop then offers the rest. A write
        // that reports success but no progress ends it, since it would otherwise never finish.
        if (r != kResultOk || written <= 0) return kResultFalse;
        done += (size_t)written;
    }
    return kResultOk;
}

tresult Vst3Plugin::setState(IBStream* stream) { return readState(stream); }

// The state's bytes from the stream's position on (hosts keep other chunks
// after it), taken whole or refused whole.
tresult Vst3Plugin::readState(IBStream* stream)
{
    if (!stream) return kInvalidArgument;
    std::vector<uint8_t> bytes(PluginCore::kStateSize);
    size_t done = 0;
    while (done < bytes.size()) {
        int32 read = 0;
        const tresult r = stream->read(bytes.data() + done, (int32)(bytes.size() - done), &read);
        // The end of the stream is no error here: the number of bytes that did arrive goes to
        // restoreState, which decides whether they make a state.
        if (r != kResultOk || read <= 0) break;
        done += (size_t)read;
    }
    // The core's callbacks are muted during the restore. The host is told once afterwards, that
    // all values and the program list may have changed, and is not told at all when the state is
    // refused.
    quiet = true;
    const char* error = core.restoreState(bytes.data(), done);
    quiet = false;
    if (error) return kResultFalse;
    toldProgram = core.currentProgram();
    if (handler) handler->restartComponent(kParamValuesChanged);
    if (unitHandler) unitHandler->notifyProgramListChange(Vst3Parameters::kProgramListId, -1);
    return kResultOk;
}

// ---- IAudioProcessor ----

tresult Vst3Plugin::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts)
{
    if (numIns != 1 || numOuts != 1 || !inputs || !outputs) return kResultFalse;
    // Both sides are checked before either is stored, so a refusal leaves the former pair in
    // force. Mono and stereo may be mixed freely, such as mono in and stereo out.
    if (!acceptedArrangement(inputs[0]) || !acceptedArrangement(outputs[0])) return kResultFalse;
    inputArrangement.store(inputs[0]);
    outputArrangement.store(outputs[0]);
    return kResultTrue;
}

tresult Vst3Plugin::getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr)
{
    if (index != 0 || (dir != kInput && dir != kOutput)) return kInvalidArgument;
    arr = dir == kInput ? inputArrangement.load() : outputArrangement.load();
    return kResultTrue;
}

tresult Vst3Plugin::canProcessSampleSize(int32 size) { return size == kSample32 ? kResultTrue : kResultFalse; }

tresult Vst3Plugin::setupProcessing(ProcessSetup& setup)
{
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    // Written as "not above 0" so that NaN is refused as well.
    if (!(setup.sampleRate > 0.0) || !std::isfinite(setup.sampleRate) || setup.maxSamplesPerBlock <= 0)
        return kInvalidArgument;
    sampleRate = setup.sampleRate;
    maxFrames = setup.maxSamplesPerBlock;
    // Allocated here so that process need not allocate. The sizes must change together with
    // maxFrames, which process uses as the longest part and audioBlock as the start of the right
    // scratch channel.
    silence.assign((size_t)maxFrames, 0.0f);
    scratch.assign(2 * (size_t)maxFrames, 0.0f);
    return kResultOk;
}

uint32 Vst3Plugin::getTailSamples()
{
    const double frames = core.tailSeconds() * sampleRate;
    // Compared as a double before the cast, because converting a number too large for uint32 is
    // undefined in C++. A tail of 2 seconds at 48000 Hz gives 96000 frames.
    return frames >= (double)kInfiniteTail - 1.0 ? kInfiniteTail : (uint32)frames;
}

uint32 Vst3Plugin::getProcessContextRequirements()
{
    return kNeedTempo | kNeedTimeSignature | kNeedTransportState | kNeedProjectTimeMusic;
}

// The audio of bus 0 each way, frames from..from+frames: the host's buffers
// where it gives them, the silence and scratch buffers made at setup for the
// rest (`frames` is at most their length). One channel in plays on both;
// one channel out takes the mono mix.
AudioBlock Vst3Plugin::audioBlock(const ProcessData& data, int32 from, int32 frames)
{
    AudioBlock block;
    block.frames = frames;
    // The spare buffers are not moved by `from`: each part uses them from their start, and no part
    // is longer than they are.
    block.inLeft = silence.data();
    if (data.numInputs > 0 && data.inputs) {
        const AudioBusBuffers& in = data.inputs[0];
        if (in.numChannels > 0 && in.channelBuffers32 && in.channelBuffers32[0]) {
            block.inLeft = in.channelBuffers32[0] + from;
            block.inRight = in.numChannels > 1 && in.channelBuffers32[1] ? in.channelBuffers32[1] + from : nullptr;
        }
    }
    block.outLeft = scratch.data();
    block.outRight = scratch.data() + maxFrames;
    if (data.numOutputs > 0 && data.outputs) {
        AudioBusBuffers& out = data.outputs[0];
        // Cleared because the core writes sound to the output, and a flag left set would let the
        // host treat the channel as silent.
        out.silenceFlags = 0;
        if (out.numChannels > 0 && out.channelBuffers32 && out.channelBuffers32[0]) {
            block.outLeft = out.channelBuffers32[0] + from;
            block.outRight = out.numChannels > 1 ? out.channelBuffers32[1] : nullptr;
            if (block.outRight) block.outRight += from;
            // The bus has two channels but no right buffer. The scratch buffer takes the right
            // side, so the left one does not turn into the mono mix.
            if (out.numChannels > 1 && !block.outRight) block.outRight = scratch.data() + maxFrames;
        }
    }
    return block;
}

// The changes of all queues as one list in time order (at equal offsets in
// the host's order), each a sound parameter or a control change at its
// offset; the block in parts of at most the length announced in the setup
// (a host may hand over more), each in slices of at most kMaxEvents, each
// part and slice played up to the next change at its own song position.
tresult Vst3Plugin::process(ProcessData& data)
{
    if (data.symbolicSampleSize != kSample32) return kInvalidArgument;
    const int32 frames = std::max(data.numSamples, 0);
    // Set before the core runs, so that performEdit can tell the core's own changes in this block
    // from edits made on another thread.
    Speaking speak(this);
    processing = &data;
    const Transport transport = transportOf(data.processContext);

    IParameterChanges* changes = data.inputParameterChanges;
    // Each queue has one cursor in queuePoint, whose size limits how many queues are read.
    const int32 queues = changes ? std::min(changes->getParameterCount(), (int32)kMaxQueues) : 0;
    for (int32 q = 0; q < queues; ++q)
        queuePoint[q] = 0;
    // The next change of all queues, or false when none is left.
    auto next = [&](tyx::Event& e, int32& from) {
        from = -1;
        int32 best = 0;
        for (int32 q = 0; q < queues; ++q) {
            IParamValueQueue* queue = changes->getParameterData(q);
            int32 offset = 0;
            ParamValue value = 0.0;
            if (!queue || queuePoint[q] >= queue->getPointCount() ||
                queue->getPoint(queuePoint[q], offset, value) != kResultOk)
                continue;
            // Only a strictly earlier point replaces the choice, so at equal offsets the queue the
            // host listed first wins.
            if (from >= 0 && offset >= best) continue;
            const ParamID id = queue->getParameterId();
            const int controller = Vst3Parameters::controllerOf(id);
            if ((!Vst3Parameters::isSound(id) && controller < 0) || !std::isfinite(value)) {
                // Moves this queue's cursor on and steps q back by one, so that the loop's ++q
                // lands on the same queue again and its next point is looked at.
                ++queuePoint[q--]; // nothing for the sound: the queue's next point
                continue;
            }
            from = q;
            best = offset;
            e.offset = (uint32_t)std::clamp(offset, 0, frames);
            if (controller >= 0) {
                e.type = tyx::Event::Type::ControlChange;
                e.number = controller;
                // A normalised 0.5 becomes floor(63.5 + 0.5) = 64.
                e.value = (float)std::floor(std::clamp(value, 0.0, 1.0) * 127.0 + 0.5);
            } else {
                e.type = tyx::Event::Type::Parameter;
                e.number = (int32_t)id;
                e.value = Vst3Parameters::pluginValue(id, value);
            }
        }
        return from >= 0;
    };

    tyx::Event pending;
    int32 from = -1;
    bool have = next(pending, from);
    int32 start = 0;
    // Both loops test at the end, so a call with no frames still passes its changes to the core.
    // Hosts use such calls to deliver parameters without audio.
    do {
        const int32 partStart = start;
        // With 1000 frames and a maximum of 512 the parts are 0..512 and 512..1000. Comparing what
        // is left avoids forming start + maxFrames where it could overflow.
        const int32 partEnd = frames - start > maxFrames ? start + maxFrames : frames;
        const AudioBlock block = audioBlock(data, partStart, partEnd - partStart);
        do {
            int taken = 0;
            int32 end = partEnd;
            while (have) {
                // A point that lies before the current slice, as in a queue out of order, is
                // played at the slice's start, so the offset below cannot go negative.
                const int32 at = std::max(start, (int32)pending.offset);
                // A change exactly on the border opens the next part. The last part has none after
                // it, so it also takes changes at the very end of the block.
                if (at >= partEnd && partEnd < frames) break; // the next part's
                if (taken == kMaxEvents) {
                    // The event list is full, so the slice ends where the next change is due. If
                    // that is its own start, the slice has no frames and the next one goes on with
                    // the remaining changes at the same place.
                    end = at;
                    break;
                }
                tyx::Event e = pending;
                // The core counts from the slice's start: a change at 300 in a slice that begins
                // at 256 gets offset 44.
                e.offset = (uint32_t)(at - start);
                coreEvents[taken++] = e;
                ++queuePoint[from];
                have = next(pending, from);
            }
            eventTime = end > 0 ? end - 1 : 0; // the core's own notes come at the slice's end
            // The block's pointers already stand at partStart, so the slice is given relative to
            // it. The song position is counted from the start of the host's block.
            core.process(sliceOf(block, start - partStart, end - partStart), coreEvents, taken,
                         core.transportAfter(transport, start));
            // Past the end of the last part the loop goes on only while changes are waiting, in
            // slices without frames. In earlier parts, waiting changes are left for the next part.
            start = end;
        } while (start < partEnd || (have && partEnd == frames));
    } while (start < frames);

    // The host's data is valid only during this call, and report checks this pointer before using
    // it.
    processing = nullptr;
    return kResultOk;
}

// ---- IEditController ----

tresult Vst3Plugin::setComponentState(IBStream* stream) { return readState(stream); }

int32 Vst3Plugin::getParameterCount() { return Vst3Parameters::kCount; }

tresult Vst3Plugin::getParameterInfo(int32 index, ParameterInfo& info)
{
    return Vst3Parameters::info(index, info) ? kResultTrue : kInvalidArgument;
}

tresult Vst3Plugin::getParamStringByValue(ParamID id, ParamValue value, String128 string)
{
    if (!string || !std::isfinite(value)) return kInvalidArgument; // no number, no text
    char text[128];
    if (id == Vst3Parameters::kProgramId)
        core.programName(programOf(value), text);
    else if (!Vst3Parameters::text(id, value, text, sizeof text))
        return kInvalidArgument;
    toUtf16(text, string, 128);
    return kResultTrue;
}

tresult Vst3Plugin::getParamValueByString(ParamID id, char16* string, ParamValue& value)
{
    if (!string) return kInvalidArgument;
    char text[128];
    fromUtf16(string, text, sizeof text);
    if (id == Vst3Parameters::kProgramId) {
        for (int i = 0; i < Vst3Parameters::kProgramCount; ++i) {
            char name[128];
            core.programName(i, name);
            // The name must match exactly, and when two programs share a name the first one is
            // taken. Index 4 gives 4 / 16 = 0.25.
            if (!std::strcmp(name, text)) {
                value = (ParamValue)i / (Vst3Parameters::kProgramCount - 1);
                return kResultTrue;
            }
        }
        return kResultFalse;
    }
    return Vst3Parameters::parse(id, text, value) ? kResultTrue : kResultFalse;
}

ParamValue Vst3Plugin::normalizedParamToPlain(ParamID id, ParamValue v) { return Vst3Parameters::toPlain(id, v); }

ParamValue Vst3Plugin::plainParamToNormalized(ParamID id, ParamValue v) { return Vst3Parameters::toNormalised(id, v); }

ParamValue Vst3Plugin::getParamNormalized(ParamID id)
{
    if (Vst3Parameters::isSound(id)) return Vst3Parameters::hostValue(id, core.parameter((int)id));
    if (id == Vst3Parameters::kProgramId)
        return (ParamValue)core.currentProgram() / (Vst3Parameters::kProgramCount - 1);
    // Controller parameters hold no value between blocks, so they read as 0.
    return 0.0;
}

// The host's value for the controller side: a sound parameter is played as
// any host value is; the program selector selects (the host then reads the
// values again); a controller parameter carries nothing outside a block.
tresult Vst3Plugin::setParamNormalized(ParamID id, ParamValue value)
{
    if (!Vst3Parameters::known(id)) return kInvalidArgument;
    if (!std::isfinite(value)) return kResultFalse;
    if (Vst3Parameters::isSound(id)) {
        core.setParameter((int)id, Vst3Parameters::pluginValue(id, value));
        return kResultOk;
    }
    if (id != Vst3Parameters::kProgramId) return kResultOk;
    const int program = programOf(value);
    // A host that writes back the program it has just read causes neither a reload nor another
    // restart request.
    if (program == core.currentProgram()) return kResultOk;
    // Muted so that the host hears of the new program once, through the restart below, and not
    // through the core's callbacks as well.
    quiet = true;
    core.selectProgram(program);
    quiet = false;
    toldProgram = program;
    if (handler) handler->restartComponent(kParamValuesChanged);
    return kResultOk;
}

tresult Vst3Plugin::setComponentHandler(IComponentHandler* h)
{
    // Releasing first could drop the last reference to the handler that is about to be kept.
    if (h == handler) return kResultOk;
    if (unitHandler) unitHandler->release();
    if (handler) handler->release();
    handler = h;
    unitHandler = nullptr;
    if (handler) {
        handler->addRef();
        // May be null when the host's handler lacks this interface. Otherwise it holds a reference
        // of its own, released separately from the handler's.
        unitHandler = queried<IUnitHandler>(handler);
    }
    return kResultOk;
}

IPlugView* Vst3Plugin::createView(FIDString name)
{
#ifdef TYX_VST3_HAS_EDITOR
    // A null name is taken as a request for the editor, and any other view type is refused.
    if (name && std::strcmp(name, kEditorView)) return nullptr;
    return new Vst3View(*this);
#else
    (void)name;
    return nullptr;
#endif
}

void Vst3Plugin::viewClosed(Vst3View* v)
{
    // A view that closes after another has taken its place must not clear the newer one.
    if (view == v) view = nullptr;
}

// ---- IMidiMapping ----

tresult Vst3Plugin::getMidiControllerAssignment(int32 busIndex, int16 channel, int16 controller, ParamID& id)
{
    // The channel is checked but not kept: controller 7 gives id 1007 on all 16 channels. Numbers
    // from 128 on, which VST 3 uses for aftertouch and pitch bend, get no parameter.
    if (busIndex != 0 || channel < 0 || channel > 15 || controller < 0 || controller >= 128) return kResultFalse;
    id = Vst3Parameters::kFirstControllerId + (ParamID)controller;
    return kResultTrue;
}

// ---- IUnitInfo ----

tresult Vst3Plugin::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    if (unitIndex != 0) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    toUtf16("Tyx70", info.name, 128);
    // Ties the root unit to the program list, whose id getProgramListInfo reports and
    // getProgramName expects.
    info.programListId = Vst3Parameters::kProgramListId;
    return kResultTrue;
}

tresult Vst3Plugin::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    if (listIndex != 0) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = Vst3Parameters::kProgramListId;
    toUtf16("Programs", info.name, 128);
    info.programCount = Vst3Parameters::kProgramCount;
    return kResultTrue;
}

tresult Vst3Plugin::getProgramName(ProgramListID listId, int32 index, String128 name)
{
    // The core decides whether the index exists, before its name is read.
    if (listId != Vst3Parameters::kProgramListId || !core.program(index) || !name) return kInvalidArgument;
    char text[128];
    core.programName(index, text);
    toUtf16(text, name, 128);
    return kResultTrue;
}

tresult Vst3Plugin::getUnitByBus(int32 type, int32 dir, int32 busIndex, int32, UnitID& unitId)
{
    if (busIndex != 0 || getBusCount(type, dir) == 0) return kInvalidArgument;
    unitId = kRootUnitId;
    return kResultTrue;
}

// ---- the core's notes ----

void Vst3Plugin::beginEdit(int index)
{
    // The start and end of a gesture have no place in a block's output queues, so during this
    // plug-in's own process call they are dropped.
    if (speaking != this && !quiet && handler) handler->beginEdit((ParamID)index);
}

void Vst3Plugin::performEdit(int index, float value)
{
    // Inside the block the value goes to the output queue, because the handler is meant for the
    // controller side and not for the audio thread.
    if (speaking == this) {
        report(index, value);
        return;
    }
    if (!quiet && handler) handler->performEdit((ParamID)index, Vst3Parameters::hostValue((ParamID)index, value));
}

void Vst3Plugin::endEdit(int index)
{
    if (speaking != this && !quiet && handler) handler->endEdit((ParamID)index);
}

// A value the core set during a block, as that block's output change.
void Vst3Plugin::report(int index, float value)
{
    IParameterChanges* out = processing ? processing->outputParameterChanges : nullptr;
    if (!out || !Vst3Parameters::isSound((ParamID)index)) return;
    int32 queueIndex = 0, pointIndex = 0;
    const ParamID id = (ParamID)index;
    IParamValueQueue* queue = out->addParameterData(id, queueIndex);
    // The host may return no queue, and the change is then not reported. The point's time is the
    // last frame of the slice being played, counted from the start of the host's block.
    if (queue) queue->addPoint(eventTime, Vst3Parameters::hostValue(id, value), pointIndex);
}

// Names or the current program changed: the host reads the list again, and
// the values when another program plays.
void Vst3Plugin::displayChanged()
{
    if (speaking == this || quiet) return;
    if (unitHandler) unitHandler->notifyProgramListChange(Vst3Parameters::kProgramListId, -1);
    if (core.currentProgram() != toldProgram && handler) {
        // Updated before the call, so that a host which calls back from restartComponent finds the
        // program already noted and is not asked again.
        toldProgram = core.currentProgram();
        handler->restartComponent(kParamValuesChanged);
    }
}

void Vst3Plugin::sizeChanged(int width, int height)
{
#ifdef TYX_VST3_HAS_EDITOR
    if (view) view->requestSize(width, height);
#else
    (void)width;
    (void)height;
#endif
}

} // namespace tyx::vst3
