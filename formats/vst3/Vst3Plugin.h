// One Tyx70 instance as a VST 3 plug-in: processor and controller in one
// object (component, audio processor, edit controller, MIDI mapping, the
// program list), forwarding to the core; the core's notifications go back
// to the host through its component handler, or, while a block is
// processed, as output parameter changes of that block.
//
// Threads: process (and setProcessing) on the host's audio thread, the MIDI
// mapping from any thread (hosts ask it on the audio thread); everything else
// on the host's main thread. The values both threads touch are the core's
// atomic inputs; the bus arrangement is atomic.
#pragma once

#include "PluginCore.h"
#include "PluginHost.h"
#include "Vst3Abi.h"

#include <atomic>
#include <vector>

namespace tyx::vst3 {

class Vst3View;

class Vst3Plugin final : public IComponent,
                         public IAudioProcessor,
                         public IProcessContextRequirements,
                         public IEditController,
                         public IEditController2,
                         public IMidiMapping,
                         public IUnitInfo,
                         public PluginHost {
public:
    // The class id, as four numbers (moduleinfo.json and sessions key it so).
    static constexpr uint32 kCid[4] = {0x5459E870, 0x7E3A4D1B, 0x9C2F6A81, 0x3D70B514};
    static const Uid& classId();

    Vst3Plugin();
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    // FUnknown (one object answers every interface it implements).
    tresult TYX_VST3_API queryInterface(const TUID iid, void** obj) override;
    uint32 TYX_VST3_API addRef() override;
    uint32 TYX_VST3_API release() override;

    // IPluginBase (reached through IComponent and IEditController alike).
    tresult TYX_VST3_API initialize(FUnknown* context) override;
    tresult TYX_VST3_API terminate() override;

    // IComponent.
    tresult TYX_VST3_API getControllerClassId(TUID classId) override;
    tresult TYX_VST3_API setIoMode(int32 mode) override;
    int32 TYX_VST3_API getBusCount(int32 type, int32 dir) override;
    tresult TYX_VST3_API getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) override;
    tresult TYX_VST3_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult TYX_VST3_API activateBus(int32 type, int32 dir, int32 index, TBool state) override;
    tresult TYX_VST3_API setActive(TBool state) override;
    tresult TYX_VST3_API setState(IBStream* state) override;
    tresult TYX_VST3_API getState(IBStream* state) override;

    // IAudioProcessor.
    tresult TYX_VST3_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                            int32 numOuts) override;
    tresult TYX_VST3_API getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr) override;
    tresult TYX_VST3_API canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 TYX_VST3_API getLatencySamples() override { return 0; }
    tresult TYX_VST3_API setupProcessing(ProcessSetup& setup) override;
    tresult TYX_VST3_API setProcessing(TBool) override { return kResultOk; }
    tresult TYX_VST3_API process(ProcessData& data) override;
    uint32 TYX_VST3_API getTailSamples() override;

    // IProcessContextRequirements.
    uint32 TYX_VST3_API getProcessContextRequirements() override;

    // IEditController.
    tresult TYX_VST3_API setComponentState(IBStream* state) override;
    tresult TYX_VST3_API setControllerState(IBStream*) override { return kResultOk; }
    tresult TYX_VST3_API getControllerState(IBStream*) override { return kResultOk; }
    int32 TYX_VST3_API getParameterCount() override;
    tresult TYX_VST3_API getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult TYX_VST3_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
    tresult TYX_VST3_API getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized) override;
    ParamValue TYX_VST3_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue TYX_VST3_API plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue TYX_VST3_API getParamNormalized(ParamID id) override;
    tresult TYX_VST3_API setParamNormalized(ParamID id, ParamValue value) override;
    tresult TYX_VST3_API setComponentHandler(IComponentHandler* handler) override;
    IPlugView* TYX_VST3_API createView(FIDString name) override;

    // IEditController2.
    tresult TYX_VST3_API setKnobMode(int32) override { return kResultFalse; }
    tresult TYX_VST3_API openHelp(TBool) override { return kResultFalse; }
    tresult TYX_VST3_API openAboutBox(TBool) override { return kResultFalse; }

    // IMidiMapping: controller n of any channel moves parameter
    // kFirstControllerId + n. Lock-free.
    tresult TYX_VST3_API getMidiControllerAssignment(int32 busIndex, int16 channel, int16 midiControllerNumber,
                                                     ParamID& id) override;

    // IUnitInfo: the root unit with the list of the 17 programs.
    int32 TYX_VST3_API getUnitCount() override { return 1; }
    tresult TYX_VST3_API getUnitInfo(int32 unitIndex, UnitInfo& info) override;
    int32 TYX_VST3_API getProgramListCount() override { return 1; }
    tresult TYX_VST3_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
    tresult TYX_VST3_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
    tresult TYX_VST3_API getProgramInfo(ProgramListID, int32, const char8*, String128) override { return kResultFalse; }
    tresult TYX_VST3_API hasProgramPitchNames(ProgramListID, int32) override { return kResultFalse; }
    tresult TYX_VST3_API getProgramPitchName(ProgramListID, int32, int16, String128) override { return kResultFalse; }
    UnitID TYX_VST3_API getSelectedUnit() override { return kRootUnitId; }
    tresult TYX_VST3_API selectUnit(UnitID unitId) override { return unitId == kRootUnitId ? kResultOk : kResultFalse; }
    tresult TYX_VST3_API getUnitByBus(int32 type, int32 dir, int32 busIndex, int32 channel, UnitID& unitId) override;
    tresult TYX_VST3_API setUnitProgramData(int32, int32, IBStream*) override { return kNotImplemented; }

    // PluginHost: the core's notifications.
    void beginEdit(int index) override;
    void performEdit(int index, float value) override;
    void endEdit(int index) override;
    void displayChanged() override;
    void sizeChanged(int width, int height) override;

    // The view whose panel is open (it asks the host for new sizes), and
    // when it closes.
    void viewAttached(Vst3View* v) { view = v; }
    void viewClosed(Vst3View* view);
    PluginCore& pluginCore() { return core; }

private:
    ~Vst3Plugin() override;
    tresult readState(IBStream* stream);
    void releaseHost();
    AudioBlock audioBlock(const ProcessData& data, int32 from, int32 frames);
    int32 takeParameterChanges(IParameterChanges* changes, int32 frames);
    void runBlock(const AudioBlock& block, int32 eventCount, const Transport& transport);
    void report(int index, float value);

    std::atomic<uint32> references{1};
    int initialised = 0; // hosts may initialise a single object twice (once per side)
    FUnknown* hostContext = nullptr;
    IComponentHandler* handler = nullptr;
    IUnitHandler* unitHandler = nullptr;
    Vst3View* view = nullptr;
    PluginCore core;
    std::atomic<SpeakerArrangement> inputArrangement{kArrStereo};
    std::atomic<SpeakerArrangement> outputArrangement{kArrStereo};
    bool quiet = true;    // the host is not told (creating, a state, a program the host chose)
    int toldProgram = -1; // the program the host last heard of

    // The audio thread's own.
    double sampleRate = 44100.0;
    int32 maxFrames = 4096;
    std::vector<float> silence;        // an input the host does not give
    std::vector<float> scratch;        // outputs the host does not take
    ProcessData* processing = nullptr; // the block whose output changes the core's notes go to
    int32 eventTime = 0;
    static constexpr int kMaxEvents = 1024;
    tyx::Event coreEvents[kMaxEvents];
    static constexpr int kMaxQueues = 256;
    int32 queuePoint[kMaxQueues]; // the next point of each input queue while they are merged
};

} // namespace tyx::vst3
