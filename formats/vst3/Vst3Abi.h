// Our own description of the VST 3 binary interface: the types, result
// codes, interface ids, structs and interfaces (COM-style vtables, methods
// in slot order) that an effect with an editor needs, and nothing else.
// Names of methods are ours where two interfaces of one object would clash
// (the controller's state calls); only the slot order is binding.
//
// Every struct's size and every field's offset is checked below, and every
// interface id's bytes for the platform this is compiled for, so the Linux
// and the MinGW build each check their own target.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define TYX_VST3_API __stdcall // ignored on x64; kept for the declared convention
// extern "C" keeps the exported name unmangled, since a host looks the module's entry points up by
// their plain names.
#define TYX_VST3_EXPORT extern "C" __declspec(dllexport)
#else
#define TYX_VST3_API
// Default visibility keeps the symbol in the dynamic table even when the rest is built with hidden
// visibility.
#define TYX_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace tyx::vst3 {

using int8 = char;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using FIDString = const char8*;
using String128 = char16[128];
using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;
using UnitID = int32;
using ProgramListID = int32;
using TUID = char[16];

// ---- result codes: Windows uses COM's values, every other system small integers ----
#if defined(_WIN32)
constexpr tresult kNoInterface = (tresult)0x80004002L;
constexpr tresult kResultOk = 0;
// The same value as kResultOk: a yes/no answer and a plain success cannot be told apart by number.
constexpr tresult kResultTrue = 0;
// Not an error code but the answer "no". A caller that tests for a negative result would take it
// for success, so compare with kResultOk or kResultTrue instead.
constexpr tresult kResultFalse = 1;
// The constant does not fit a signed 32-bit number, so the cast wraps it to a negative one:
// 0x80070057 becomes -2147024809. Windows error codes have the top bit set.
constexpr tresult kInvalidArgument = (tresult)0x80070057L;
constexpr tresult kNotImplemented = (tresult)0x80004001L;
constexpr tresult kInternalError = (tresult)0x80004005L;
constexpr tresult kNotInitialized = (tresult)0x8000FFFFL;
constexpr tresult kOutOfMemory = (tresult)0x8007000EL;
#else
// The one negative code in this branch; the other failures are small positive numbers. The sign of
// a result therefore means different things on the two platforms, and code should use the names.
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif

// ---- interface and class ids ----
// Written as four 32-bit numbers; in memory Windows lays them out as a GUID
// (the first number little-endian, the second as two little-endian halves,
// the rest big-endian), every other system big-endian throughout.
struct Uid {
    // The array is wrapped in a struct because a function cannot return a bare array, and makeUid
    // has to return one by value at compile time.
    char bytes[16];
};

// Example with IPluginBase, whose first two numbers are 0x22888DDB and 0x156E45AE: Windows stores
// DB 8D 88 22 6E 15 AE 45, other systems 22 88 8D DB 15 6E 45 AE. The numbers are written once and
// the byte order is settled here.
constexpr Uid makeUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
{
    // The braces zero the array; before C++20 a constexpr function may not hold an uninitialised
    // variable.
    Uid u{};
    // Writes v from its top byte down: the shifts are 24, 16, 8 and 0, so 0xC0000000 lands as C0
    // 00 00 00 whatever the byte order of the machine.
    auto big = [&u](int at, uint32 v) {
        for (int i = 0; i < 4; ++i)
            u.bytes[at + i] = (char)((v >> (24 - 8 * i)) & 0xff);
    };
#if defined(_WIN32)
    // Lowest byte first: shifts of 0, 8, 16 and 24.
    for (int i = 0; i < 4; ++i)
        u.bytes[i] = (char)((l1 >> (8 * i)) & 0xff);
    // The upper half of l2 comes first, but within each half the low byte leads: 0x156E45AE
    // becomes 6E 15, then AE 45.
    u.bytes[4] = (char)((l2 >> 16) & 0xff);
    u.bytes[5] = (char)((l2 >> 24) & 0xff);
    u.bytes[6] = (char)(l2 & 0xff);
    u.bytes[7] = (char)((l2 >> 8) & 0xff);
#else
    big(0, l1);
    big(4, l2);
#endif
    // The last eight bytes are the same on both platforms, so only the first eight can differ
    // between a Windows id and another system's.
    big(8, l3);
    big(12, l4);
    return u;
}

// Ids hold zero bytes: compared whole, never as strings.
inline bool sameUid(const char* a, const Uid& b)
{
    // A null id matches nothing, so a caller may pass on a host's pointer without testing it
    // first.
    if (!a) return false;
    // A string comparison would stop at the first zero byte. The id of FUnknown starts with eight
    // of them and would equal any other id that begins with a zero.
    for (int i = 0; i < 16; ++i)
        if (a[i] != b.bytes[i]) return false;
    return true;
}

// ---- constants ----
enum MediaTypes : int32 {
    // The enums have fixed underlying types so that their values match the integers that cross the
    // interface. Methods and structs still take plain int32 or uint32, because a host may send a
    // value that is not listed here.
    kAudio = 0,
    kEvent = 1
};
enum BusDirections : int32 {
    // The direction is seen from the effect: an input bus brings audio or events into it.
    kInput = 0,
    kOutput = 1
};
enum BusTypes : int32 {
    kMain = 0,
    kAux = 1
};
enum BusFlags : uint32 {
    // A bit for BusInfo::flags, not an index.
    kDefaultActive = 1 << 0
};
enum SymbolicSampleSizes : int32 {
    // The size agreed in ProcessSetup decides which member of the AudioBusBuffers union may be
    // read: kSample32 goes with channelBuffers32, kSample64 with channelBuffers64.
    kSample32 = 0,
    kSample64 = 1
};
enum ProcessModes : int32 {
    kRealtime = 0,
    kPrefetch = 1,
    kOffline = 2
};
// Answers for getTailSamples: 0 means the output ends with the input, all bits set means it may
// never end. Values between are a length in samples.
constexpr uint32 kNoTail = 0;
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;
// One bit per speaker position, so an arrangement is a set and its number of bits is the channel
// count. Mono has a bit of its own (19) and is not the left speaker alone.
constexpr SpeakerArrangement kSpeakerL = 1 << 0, kSpeakerR = 1 << 1, kSpeakerM = 1 << 19;
// kArrStereo works out as 3 and kArrMono as 0x80000. Compare whole arrangements, since another
// two-channel layout has two bits as well but different ones.
constexpr SpeakerArrangement kArrEmpty = 0, kArrMono = kSpeakerM, kArrStereo = kSpeakerL | kSpeakerR;
// All bits set marks "no parameter", so no real parameter may use this id.
constexpr ParamID kNoParamId = 0xFFFFFFFFu;
// The root unit has the id 0, so 0 cannot stand for "none"; a missing parent or program list is -1
// instead.
constexpr int32 kRootUnitId = 0, kNoParentUnitId = -1, kNoProgramListId = -1;
// Belongs in PFactoryInfo::flags and tells the host that the factory's strings include Unicode
// ones.
constexpr int32 kUnicodeFactory = 1 << 4;
// The value for the cardinality of a class that may be created any number of times.
constexpr int32 kManyInstances = 0x7FFFFFFF;
// Hosts compare the category as text to find effects among a factory's classes, so the spelling
// and the spaces count.
constexpr const char* kVstAudioEffectClass = "Audio Module Class";
// Window kinds named by the host in isPlatformTypeSupported and attached. They arrive as pointers
// to the host's own copy, so compare the characters and not the addresses.
constexpr const char* kPlatformTypeHWND = "HWND";
constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
// The view name a host passes to createView when it wants the editor.
constexpr const char* kEditorView = "editor";
// A count, so valid controller numbers for a mapping run from 0 to 129.
constexpr int16 kCountCtrlNumber = 130; // 0..127 controllers, 128 aftertouch, 129 pitch bend

enum ParameterFlags : int32 {
    // These bits are combined in ParameterInfo::flags. The numbering jumps from bit 4 to bit 15,
    // so a new flag's position must come from the interface and not from the next free number.
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
};

enum RestartFlags : int32 {
    // Bits for restartComponent; several changes can be reported in one call by combining them.
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
};

enum ProcessContextState : uint32 {
    // A state of the transport, while the other bits listed here say whether a field of
    // ProcessContext holds a usable value.
    kPlaying = 1 << 1,
    // Test the matching bit before reading a field: projectTimeMusic with this one, tempo with
    // kTempoValid, the two time signature numbers with kTimeSigValid. Without it the field's
    // content means nothing.
    kProjectTimeMusicValid = 1 << 9,
    kTempoValid = 1 << 10,
    kTimeSigValid = 1 << 13,
};

enum ProcessContextNeeds : uint32 {
    // What the effect asks for, as opposed to what the host delivered. The positions differ from
    // ProcessContextState: tempo is bit 6 here and bit 10 there, and bit 10 here asks for the
    // transport state. Mixing the two sets compiles without a complaint.
    kNeedProjectTimeMusic = 1 << 2,
    kNeedTempo = 1 << 6,
    kNeedTimeSignature = 1 << 7,
    kNeedTransportState = 1 << 10,
};

enum EventTypes : uint16 {
    // The type tells which member of the union in Event is filled in; reading another one gives
    // garbage.
    kNoteOnEvent = 0,
    kNoteOffEvent = 1,
    kDataEvent = 2,
    kPolyPressureEvent = 3,
    // The highest value a uint16 can hold, far from the consecutive numbers above.
    kLegacyMIDICCOutEvent = 65535,
};

enum SeekModes : int32 {
    // Origins for IBStream::seek: the start, the current position or the end of the stream.
    kIBSeekSet = 0,
    kIBSeekCur = 1,
    kIBSeekEnd = 2
};

// ---- structs: natural alignment, as both x86-64 targets lay them out ----
struct PFactoryInfo {
    // The texts are fixed arrays inside the struct, so a writer must cut them to length and leave
    // room for the terminator: at most 63 characters here.
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};

struct PClassInfo {
    // Raw id bytes in the platform's order, as makeUid lays them out, with no terminator.
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};

struct PClassInfo2 {
    // The first four fields repeat PClassInfo at the same offsets; what is new starts at byte 116.
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    // Only some texts become 16-bit in this variant: category and subCategories stay 8-bit. The
    // name doubles from 64 to 128 bytes, which moves classFlags from 116 to 180, so the struct
    // cannot be filled by copying a PClassInfo2.
    char16 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

struct BusInfo {
    int32 mediaType;
    int32 direction;
    int32 channelCount;
    // 128 units of 16 bits with the terminator, so 256 bytes stored in the struct itself.
    String128 name;
    int32 busType;
    uint32 flags;
};

struct RoutingInfo {
    int32 mediaType;
    int32 busIndex;
    int32 channel;
};

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    // An upper limit for the numSamples of later process calls; a block may be shorter.
    int32 maxSamplesPerBlock;
    // Three int32 take 12 bytes and a double needs a multiple of 8, so 4 bytes of padding put the
    // rate at 16.
    double sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    // One bit per channel, the lowest for channel 0; a set bit says that channel is silent.
    uint64 silenceFlags;
    // Both pointers share the same 8 bytes, and nothing in this struct tells which is meant. The
    // sample size in ProcessSetup and ProcessData does.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct ProcessContext {
    // Must be read first: its bits (ProcessContextState) say which of the fields below count.
    uint32 state;
    double sampleRate;
    int64 projectTimeSamples;
    int64 systemTime;
    int64 continousTimeSamples;
    // Measured in quarter notes, not in samples or bars.
    double projectTimeMusic;
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    // Beats per minute.
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    // Ends at byte 108; 4 bytes of padding bring the size to 112, a multiple of the 8 that the
    // doubles require.
    int32 samplesToNextClock;
};

// ProcessData holds pointers to these two, so their names are enough here and the definitions can
// follow with the other interfaces.
class IParameterChanges;
class IEventList;

struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    // May be 0: a host can call process just to hand over parameter changes, without any audio.
    int32 numSamples;
    // Counts buses, not channels. inputs and outputs point to that many AudioBusBuffers, and each
    // of those gives its own channel count.
    int32 numInputs;
    int32 numOutputs;
    // Five int32 fill 20 bytes, so 4 bytes of padding place this pointer at 24.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    // Optional in the interface: test for null before looking at its state bits.
    ProcessContext* processContext;
};

struct ParameterInfo {
    // The lasting key of a parameter, which need not equal its index. Hosts store it with
    // automation, so changing an id cuts saved projects off from the parameter.
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // The number of steps, one less than the number of values: 0 is continuous, 1 a switch, 3 a
    // list of four.
    int32 stepCount;
    // In 0..1 like the other normalized values, whatever the units text says. It lands on 776,
    // already a multiple of 8, so no padding comes before it.
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

struct ViewRect {
    // Edges in pixels, not a size: the width is right - left and the height bottom - top.
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};

struct NoteOnEvent {
    int16 channel;
    int16 pitch;
    // Sits before velocity here but last in NoteOffEvent, so the two structs must not be read
    // through one another.
    float tuning;
    float velocity;
    int32 length;
    int32 noteId;
};

struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct DataEvent {
    uint32 size;
    uint32 type;
    // The data lies outside the event: size counts the bytes at this address.
    const uint8* bytes;
};

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

struct LegacyMIDICCOutEvent {
    uint8 controlNumber;
    // int8 is plain char in this header, so on x86 values from 128 up would read as negative.
    int8 channel;
    int8 value;
    int8 value2;
};

struct NoteExpressionValueEvent {
    uint32 typeId;
    int32 noteId;
    double value;
};

struct NoteExpressionTextEvent {
    // The two text sizes and ids take 12 bytes, 4 bytes of padding follow, and the pointer ends at
    // 24. This is the largest union member and so sets the size of Event.
    uint32 typeId;
    int32 noteId;
    uint32 textLen;
    const char16* text;
};

struct ChordEvent {
    int16 root;
    int16 bassNote;
    int16 mask;
    // The fourth 16-bit field, which brings the pointer to offset 8 with no padding; ScaleEvent
    // has one field fewer and gets 2 bytes of padding there.
    uint16 textLen;
    const char16* text;
};

struct ScaleEvent {
    int16 root;
    int16 mask;
    uint16 textLen;
    const char16* text;
};

struct Event {
    int32 busIndex;
    // Counted in samples from the start of the current block.
    int32 sampleOffset;
    double ppqPosition;
    uint16 flags;
    uint16 type;
    // The fields above end at byte 20, and the union needs a multiple of 8 for its pointers and
    // double, so it starts at 24. With 24 bytes for the largest member the event takes 48.
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
};

// ---- interfaces: pure virtual methods in slot order, no destructor ----
#define TYX_VST3_IID(l1, l2, l3, l4) static constexpr Uid iid = makeUid(l1, l2, l3, l4)

// The base of the interfaces below; its three methods hold slots 0 to 2 in each vtable. A virtual
// destructor would take slots too and shift the methods after it, so that a host would call the
// wrong ones. Objects go away through release instead.
class FUnknown {
public:
    // A static member adds neither a field nor a slot. A derived interface's iid hides this one,
    // so IPluginBase::iid and FUnknown::iid stay distinct.
    TYX_VST3_IID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    // The array parameter is really a const char pointer, which is what sameUid takes. By COM's
    // rules a successful answer carries a reference that the caller must release; an unknown id
    // gives kNoInterface and a null in *obj.
    virtual tresult TYX_VST3_API queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 TYX_VST3_API addRef() = 0;
    virtual uint32 TYX_VST3_API release() = 0;
};

class IPluginBase : public FUnknown {
public:
    TYX_VST3_IID(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    // Slot 3, right after FUnknown's. The host calls initialize before using the object and
    // terminate before its last release.
    virtual tresult TYX_VST3_API initialize(FUnknown* context) = 0;
    virtual tresult TYX_VST3_API terminate() = 0;
};

class IPluginFactory : public FUnknown {
public:
    TYX_VST3_IID(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    virtual tresult TYX_VST3_API getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 TYX_VST3_API countClasses() = 0;
    virtual tresult TYX_VST3_API getClassInfo(int32 index, PClassInfo* info) = 0;
    // Both ids are typed as strings but point to 16 raw bytes, possibly with zeros among them.
    // Compare them with sameUid; string functions would stop early.
    virtual tresult TYX_VST3_API createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

// Extends IPluginFactory's vtable at its end, with getClassInfo2 in slot 7. A host that knows just
// the older interface uses the first seven slots of the same object.
class IPluginFactory2 : public IPluginFactory {
public:
    TYX_VST3_IID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    virtual tresult TYX_VST3_API getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    TYX_VST3_IID(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
    // Slots 8 and 9 follow. One object implementing IPluginFactory3 can therefore answer for all
    // three factory ids with one pointer.
    virtual tresult TYX_VST3_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult TYX_VST3_API setHostContext(FUnknown* context) = 0;
};

class IBStream : public FUnknown {
public:
    TYX_VST3_IID(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    // The number of bytes really read comes back through the pointer and can be smaller than asked
    // for, so a loader has to check it as well as the result code.
    virtual tresult TYX_VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult TYX_VST3_API write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult TYX_VST3_API seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult TYX_VST3_API tell(int64* pos) = 0;
};

class IComponent : public IPluginBase {
public:
    TYX_VST3_IID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    // An output: the method writes 16 bytes to the array the host passes in.
    virtual tresult TYX_VST3_API getControllerClassId(TUID classId) = 0;
    virtual tresult TYX_VST3_API setIoMode(int32 mode) = 0;
    virtual int32 TYX_VST3_API getBusCount(int32 type, int32 dir) = 0;
    // References in these signatures are passed as plain pointers in the binary interface, so they
    // fit the vtable call like the pointer parameters elsewhere.
    virtual tresult TYX_VST3_API getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) = 0;
    virtual tresult TYX_VST3_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult TYX_VST3_API activateBus(int32 type, int32 dir, int32 index, TBool state) = 0;
    // Brackets the time in which process may be called; memory is best allocated here and not in
    // the audio call.
    virtual tresult TYX_VST3_API setActive(TBool state) = 0;
    virtual tresult TYX_VST3_API setState(IBStream* state) = 0;
    virtual tresult TYX_VST3_API getState(IBStream* state) = 0;
};

// Derives from FUnknown and not from IComponent, so an object that offers both has two vtables.
// queryInterface must convert to the interface asked for before storing the pointer, or the host
// calls through the wrong table.
class IAudioProcessor : public FUnknown {
public:
    TYX_VST3_IID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    // The host proposes one arrangement per bus. After a kResultFalse it asks getBusArrangement
    // for what the effect uses instead.
    virtual tresult TYX_VST3_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult TYX_VST3_API getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult TYX_VST3_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 TYX_VST3_API getLatencySamples() = 0;
    // Comes while the component is inactive, before setActive turns it on, so the rate and the
    // largest block are known when buffers are made.
    virtual tresult TYX_VST3_API setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult TYX_VST3_API setProcessing(TBool state) = 0;
    // Runs on the audio thread in real time: no waiting, no allocation.
    virtual tresult TYX_VST3_API process(ProcessData& data) = 0;
    virtual uint32 TYX_VST3_API getTailSamples() = 0;
};

class IProcessContextRequirements : public FUnknown {
public:
    TYX_VST3_IID(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
    // Returns ProcessContextNeeds bits. A host can leave out context fields that were not asked
    // for, so a field that process starts to read must get its bit here too.
    virtual uint32 TYX_VST3_API getProcessContextRequirements() = 0;
};

// Implemented by the host and handed over through setComponentHandler; the controller calls it.
class IComponentHandler : public FUnknown {
public:
    TYX_VST3_IID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
    // An edit by the user is one beginEdit, any number of performEdit calls and one endEdit for
    // the same id. Hosts use the brackets to record automation and to group undo steps.
    virtual tresult TYX_VST3_API beginEdit(ParamID id) = 0;
    virtual tresult TYX_VST3_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult TYX_VST3_API endEdit(ParamID id) = 0;
    virtual tresult TYX_VST3_API restartComponent(int32 flags) = 0;
};

// createView returns a pointer to it before the class is defined further down.
class IPlugView;

class IEditController : public IPluginBase {
public:
    TYX_VST3_IID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
    // Receives the state that the component wrote with getState, so the controller can show the
    // same values after a project is loaded.
    virtual tresult TYX_VST3_API setComponentState(IBStream* state) = 0;
    // The controller's own state (setState/getState in the interface):
    // renamed so they stay apart from the component's in one object.
    virtual tresult TYX_VST3_API setControllerState(IBStream* state) = 0;
    // Renaming works because a C++ call is made by slot number; moving this line or the one above
    // would break it.
    virtual tresult TYX_VST3_API getControllerState(IBStream* state) = 0;
    virtual int32 TYX_VST3_API getParameterCount() = 0;
    // Takes a position from 0 to getParameterCount() - 1, while the methods below take the id
    // found in the info. The two are easy to confuse because both are 32-bit integers.
    virtual tresult TYX_VST3_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    // The array parameter is just a pointer, so the compiler checks no length: the host's buffer
    // holds 128 units, the terminator included.
    virtual tresult TYX_VST3_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult TYX_VST3_API getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized) = 0;
    // Converts between 0..1 and the parameter's own units; plainParamToNormalized is the inverse,
    // and the two have to agree.
    virtual ParamValue TYX_VST3_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue TYX_VST3_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue TYX_VST3_API getParamNormalized(ParamID id) = 0;
    virtual tresult TYX_VST3_API setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult TYX_VST3_API setComponentHandler(IComponentHandler* handler) = 0;
    // The caller receives a reference to the new view and releases it; null means there is no view
    // of that name.
    virtual IPlugView* TYX_VST3_API createView(FIDString name) = 0;
};

class IEditController2 : public FUnknown {
public:
    TYX_VST3_IID(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
    virtual tresult TYX_VST3_API setKnobMode(int32 mode) = 0;
    // With onlyCheck set the host merely asks whether there is help, and nothing should open.
    virtual tresult TYX_VST3_API openHelp(TBool onlyCheck) = 0;
    virtual tresult TYX_VST3_API openAboutBox(TBool onlyCheck) = 0;
};

class IMidiMapping : public FUnknown {
public:
    TYX_VST3_IID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
    // Answers kResultTrue and sets id when the controller is mapped. This is how MIDI controllers
    // reach a VST 3 effect: as changes of the parameter named here, not as events.
    virtual tresult TYX_VST3_API getMidiControllerAssignment(int32 busIndex, int16 channel, int16 midiControllerNumber,
                                                             ParamID& id) = 0;
};

// The changes of one parameter within one block, as points in the order of their sample offsets.
class IParamValueQueue : public FUnknown {
public:
    TYX_VST3_IID(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
    virtual ParamID TYX_VST3_API getParameterId() = 0;
    virtual int32 TYX_VST3_API getPointCount() = 0;
    virtual tresult TYX_VST3_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult TYX_VST3_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown {
public:
    TYX_VST3_IID(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
    virtual int32 TYX_VST3_API getParameterCount() = 0;
    // The index counts the parameters changed in this block and is not a parameter index; the id
    // comes from the queue's getParameterId.
    virtual IParamValueQueue* TYX_VST3_API getParameterData(int32 index) = 0;
    virtual IParamValueQueue* TYX_VST3_API addParameterData(const ParamID& id, int32& index) = 0;
};

class IEventList : public FUnknown {
public:
    TYX_VST3_IID(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
    virtual int32 TYX_VST3_API getEventCount() = 0;
    // Fills a copy supplied by the caller, but pointers inside it, such as DataEvent::bytes, still
    // refer to memory of the sender.
    virtual tresult TYX_VST3_API getEvent(int32 index, Event& e) = 0;
    virtual tresult TYX_VST3_API addEvent(Event& e) = 0;
};

class IUnitInfo : public FUnknown {
public:
    TYX_VST3_IID(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
    virtual int32 TYX_VST3_API getUnitCount() = 0;
    virtual tresult TYX_VST3_API getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 TYX_VST3_API getProgramListCount() = 0;
    virtual tresult TYX_VST3_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    // Programs are addressed by list id and position; the list ids come from getProgramListInfo.
    virtual tresult TYX_VST3_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult TYX_VST3_API getProgramInfo(ProgramListID listId, int32 programIndex, const char8* attributeId,
                                                String128 attributeValue) = 0;
    virtual tresult TYX_VST3_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult TYX_VST3_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                     String128 name) = 0;
    virtual UnitID TYX_VST3_API getSelectedUnit() = 0;
    virtual tresult TYX_VST3_API selectUnit(UnitID unitId) = 0;
    virtual tresult TYX_VST3_API getUnitByBus(int32 type, int32 dir, int32 busIndex, int32 channel, UnitID& unitId) = 0;
    virtual tresult TYX_VST3_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
};

class IUnitHandler : public FUnknown {
public:
    TYX_VST3_IID(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
    virtual tresult TYX_VST3_API notifyUnitSelection(UnitID unitId) = 0;
    // Tells the host that program names or contents changed, so that it asks IUnitInfo again.
    virtual tresult TYX_VST3_API notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;
};

class IConnectionPoint : public FUnknown {
public:
    TYX_VST3_IID(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
};

class IHostApplication : public FUnknown {
public:
    TYX_VST3_IID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
    virtual tresult TYX_VST3_API getName(String128 name) = 0;
    // The ids are raw bytes here too, taken as non-const arrays, so a constexpr iid has to be
    // copied or cast before the call.
    virtual tresult TYX_VST3_API createInstance(TUID cid, TUID iid, void** obj) = 0;
};

class IPlugFrame : public FUnknown {
public:
    TYX_VST3_IID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
    // The view asks its frame for a new size; a host that agrees calls the view's onSize.
    virtual tresult TYX_VST3_API resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IPlugView : public FUnknown {
public:
    TYX_VST3_IID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
    virtual tresult TYX_VST3_API isPlatformTypeSupported(FIDString type) = 0;
    // parent is a native window handle whose kind is given by type: an HWND on Windows, an X11
    // window id for the X11 name. After removed the handle must not be used any more.
    virtual tresult TYX_VST3_API attached(void* parent, FIDString type) = 0;
    virtual tresult TYX_VST3_API removed() = 0;
    virtual tresult TYX_VST3_API onWheel(float distance) = 0;
    virtual tresult TYX_VST3_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult TYX_VST3_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult TYX_VST3_API getSize(ViewRect* size) = 0;
    virtual tresult TYX_VST3_API onSize(ViewRect* newSize) = 0;
    virtual tresult TYX_VST3_API onFocus(TBool state) = 0;
    // The host sets the frame, and passes null to take it back.
    virtual tresult TYX_VST3_API setFrame(IPlugFrame* frame) = 0;
    virtual tresult TYX_VST3_API canResize() = 0;
    // Corrects the rectangle in place to a size the view can take.
    virtual tresult TYX_VST3_API checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugViewContentScaleSupport : public FUnknown {
public:
    TYX_VST3_IID(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
    // A factor of 1 is the unscaled size; 1.5 stands for 150 %.
    virtual tresult TYX_VST3_API setContentScaleFactor(float factor) = 0;
};

namespace linux_ui {

class IEventHandler : public FUnknown {
public:
    TYX_VST3_IID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
    // Returns nothing, unlike the other handlers' tresult methods; fd tells which descriptor is
    // ready when one handler serves several.
    virtual void TYX_VST3_API onFDIsSet(int fd) = 0;
};

class ITimerHandler : public FUnknown {
public:
    TYX_VST3_IID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
    virtual void TYX_VST3_API onTimer() = 0;
};

class IRunLoop : public FUnknown {
public:
    TYX_VST3_IID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
    // On Linux the host owns the event loop, and a view reaches it by asking its frame for
    // IRunLoop. What is registered has to be unregistered before the handler goes away, or the
    // loop would call a dead object.
    virtual tresult TYX_VST3_API registerEventHandler(IEventHandler* handler, int fd) = 0;
    virtual tresult TYX_VST3_API unregisterEventHandler(IEventHandler* handler) = 0;
    // The interval is a uint64 even though typical values are small; a narrower type would change
    // the signature.
    virtual tresult TYX_VST3_API registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
    virtual tresult TYX_VST3_API unregisterTimer(ITimerHandler* handler) = 0;
};

} // namespace linux_ui

#undef TYX_VST3_IID

// ---- checks: sizes and offsets ----
#define TYX_AT(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "." #field)
// The size also covers padding at the end, which offsets alone would miss, and the alignment
// decides where the struct may sit inside another one. Here 64 + 256 + 128 + 4 = 452.
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
TYX_AT(PFactoryInfo, url, 64);
TYX_AT(PFactoryInfo, email, 320);
TYX_AT(PFactoryInfo, flags, 448);
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
TYX_AT(PClassInfo, cardinality, 16);
TYX_AT(PClassInfo, category, 20);
TYX_AT(PClassInfo, name, 52);
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
TYX_AT(PClassInfo2, cardinality, 16);
TYX_AT(PClassInfo2, category, 20);
TYX_AT(PClassInfo2, name, 52);
TYX_AT(PClassInfo2, classFlags, 116);
TYX_AT(PClassInfo2, subCategories, 120);
TYX_AT(PClassInfo2, vendor, 248);
TYX_AT(PClassInfo2, version, 312);
TYX_AT(PClassInfo2, sdkVersion, 376);
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
TYX_AT(PClassInfoW, cardinality, 16);
TYX_AT(PClassInfoW, category, 20);
TYX_AT(PClassInfoW, name, 52);
// 52 + 64 * 2 = 180: the wide name alone moves the rest by 64 bytes against PClassInfo2.
TYX_AT(PClassInfoW, classFlags, 180);
TYX_AT(PClassInfoW, subCategories, 184);
TYX_AT(PClassInfoW, vendor, 312);
TYX_AT(PClassInfoW, version, 440);
TYX_AT(PClassInfoW, sdkVersion, 568);
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
TYX_AT(BusInfo, direction, 4);
TYX_AT(BusInfo, channelCount, 8);
TYX_AT(BusInfo, name, 12);
TYX_AT(BusInfo, busType, 268);
TYX_AT(BusInfo, flags, 272);
static_assert(sizeof(RoutingInfo) == 12 && alignof(RoutingInfo) == 4);
TYX_AT(RoutingInfo, busIndex, 4);
TYX_AT(RoutingInfo, channel, 8);
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
TYX_AT(ProcessSetup, symbolicSampleSize, 4);
TYX_AT(ProcessSetup, maxSamplesPerBlock, 8);
TYX_AT(ProcessSetup, sampleRate, 16);
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
TYX_AT(AudioBusBuffers, silenceFlags, 8);
// Equal offsets confirm that the two pointers overlap.
TYX_AT(AudioBusBuffers, channelBuffers32, 16);
TYX_AT(AudioBusBuffers, channelBuffers64, 16);
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
TYX_AT(ProcessData, symbolicSampleSize, 4);
TYX_AT(ProcessData, numSamples, 8);
TYX_AT(ProcessData, numInputs, 12);
TYX_AT(ProcessData, numOutputs, 16);
// 24 and not 20: the padding after numOutputs is part of the layout, and a packed struct would
// fail here.
TYX_AT(ProcessData, inputs, 24);
TYX_AT(ProcessData, outputs, 32);
TYX_AT(ProcessData, inputParameterChanges, 40);
TYX_AT(ProcessData, outputParameterChanges, 48);
TYX_AT(ProcessData, inputEvents, 56);
TYX_AT(ProcessData, outputEvents, 64);
TYX_AT(ProcessData, processContext, 72);
static_assert(sizeof(FrameRate) == 8 && alignof(FrameRate) == 4);
TYX_AT(FrameRate, flags, 4);
static_assert(sizeof(Chord) == 4 && alignof(Chord) == 2);
TYX_AT(Chord, rootNote, 1);
TYX_AT(Chord, chordMask, 2);
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
TYX_AT(ProcessContext, sampleRate, 8);
TYX_AT(ProcessContext, projectTimeSamples, 16);
TYX_AT(ProcessContext, systemTime, 24);
TYX_AT(ProcessContext, continousTimeSamples, 32);
TYX_AT(ProcessContext, projectTimeMusic, 40);
TYX_AT(ProcessContext, barPositionMusic, 48);
TYX_AT(ProcessContext, cycleStartMusic, 56);
TYX_AT(ProcessContext, cycleEndMusic, 64);
TYX_AT(ProcessContext, tempo, 72);
TYX_AT(ProcessContext, timeSigNumerator, 80);
TYX_AT(ProcessContext, timeSigDenominator, 84);
TYX_AT(ProcessContext, chord, 88);
TYX_AT(ProcessContext, smpteOffsetSubframes, 92);
TYX_AT(ProcessContext, frameRate, 96);
// A Chord of 4 bytes, smpteOffsetSubframes of 4 and a FrameRate of 8 lead from 88 to 104.
TYX_AT(ProcessContext, samplesToNextClock, 104);
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
TYX_AT(ParameterInfo, title, 4);
// 4 + 256 = 260, and the next two texts follow at the same distance.
TYX_AT(ParameterInfo, shortTitle, 260);
TYX_AT(ParameterInfo, units, 516);
TYX_AT(ParameterInfo, stepCount, 772);
TYX_AT(ParameterInfo, defaultNormalizedValue, 776);
TYX_AT(ParameterInfo, unitId, 784);
TYX_AT(ParameterInfo, flags, 788);
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4);
TYX_AT(ViewRect, top, 4);
TYX_AT(ViewRect, right, 8);
TYX_AT(ViewRect, bottom, 12);
static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);
TYX_AT(UnitInfo, parentUnitId, 4);
TYX_AT(UnitInfo, name, 8);
TYX_AT(UnitInfo, programListId, 264);
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);
TYX_AT(ProgramListInfo, name, 4);
TYX_AT(ProgramListInfo, programCount, 260);
static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
TYX_AT(Event, sampleOffset, 4);
TYX_AT(Event, ppqPosition, 8);
TYX_AT(Event, flags, 16);
TYX_AT(Event, type, 18);
// Two members stand for the union; members of a union share one address, so the others start at 24
// as well.
TYX_AT(Event, noteOn, 24);
TYX_AT(Event, midiCCOut, 24);
static_assert(sizeof(NoteOnEvent) == 20 && alignof(NoteOnEvent) == 4);
TYX_AT(NoteOnEvent, pitch, 2);
TYX_AT(NoteOnEvent, tuning, 4);
TYX_AT(NoteOnEvent, velocity, 8);
TYX_AT(NoteOnEvent, length, 12);
TYX_AT(NoteOnEvent, noteId, 16);
static_assert(sizeof(NoteOffEvent) == 16 && alignof(NoteOffEvent) == 4);
TYX_AT(NoteOffEvent, velocity, 4);
TYX_AT(NoteOffEvent, noteId, 8);
TYX_AT(NoteOffEvent, tuning, 12);
static_assert(sizeof(DataEvent) == 16 && alignof(DataEvent) == 8);
TYX_AT(DataEvent, type, 4);
TYX_AT(DataEvent, bytes, 8);
static_assert(sizeof(PolyPressureEvent) == 12 && alignof(PolyPressureEvent) == 4);
TYX_AT(PolyPressureEvent, pressure, 4);
TYX_AT(PolyPressureEvent, noteId, 8);
// Made of single bytes, so it needs no alignment and has no padding.
static_assert(sizeof(LegacyMIDICCOutEvent) == 4 && alignof(LegacyMIDICCOutEvent) == 1);
TYX_AT(LegacyMIDICCOutEvent, channel, 1);
TYX_AT(LegacyMIDICCOutEvent, value, 2);
TYX_AT(LegacyMIDICCOutEvent, value2, 3);
static_assert(sizeof(NoteExpressionValueEvent) == 16 && alignof(NoteExpressionValueEvent) == 8);
TYX_AT(NoteExpressionValueEvent, noteId, 4);
TYX_AT(NoteExpressionValueEvent, value, 8);
static_assert(sizeof(NoteExpressionTextEvent) == 24 && alignof(NoteExpressionTextEvent) == 8);
// Two uint32 come before it; the 4 bytes after it are padding up to the pointer at 16.
TYX_AT(NoteExpressionTextEvent, textLen, 8);
TYX_AT(NoteExpressionTextEvent, text, 16);
static_assert(sizeof(ChordEvent) == 16 && alignof(ChordEvent) == 8);
TYX_AT(ChordEvent, bassNote, 2);
TYX_AT(ChordEvent, mask, 4);
TYX_AT(ChordEvent, textLen, 6);
TYX_AT(ChordEvent, text, 8);
static_assert(sizeof(ScaleEvent) == 16 && alignof(ScaleEvent) == 8);
TYX_AT(ScaleEvent, mask, 2);
TYX_AT(ScaleEvent, textLen, 4);
TYX_AT(ScaleEvent, text, 8);
#undef TYX_AT
// The structs above are built on these sizes; char16_t could in principle be wider than 16 bits.
static_assert(sizeof(char16) == 2 && sizeof(TBool) == 1 && sizeof(String128) == 256 && sizeof(TUID) == 16);
static_assert(sizeof(int) == 4, "Linux::FileDescriptor is an int of 4 bytes");

// ---- checks: interface ids, byte for byte, as each platform lays them out ----
constexpr bool uidIs(const Uid& u, const unsigned char (&b)[16])
{
    // The stored bytes are plain char, signed on x86: without the cast 0xC0 would be -64 and never
    // equal the table's 192.
    for (int i = 0; i < 16; ++i)
        if ((unsigned char)u.bytes[i] != b[i]) return false;
    return true;
}
#if defined(_WIN32)
// Both byte tables stay in the source, but each build checks the one for its target. The
// interface's name becomes the message, so a failure says which id is wrong.
#define TYX_IID_BYTES(interface, linuxBytes, windowsBytes)                                                             \
    static_assert(uidIs(interface::iid, windowsBytes), #interface)
#else
#define TYX_IID_BYTES(interface, linuxBytes, windowsBytes) static_assert(uidIs(interface::iid, linuxBytes), #interface)
#endif
// The parentheses of B( ) keep the sixteen commas-separated bytes together as one macro argument;
// bare braces would be split at the commas. It expands to a braced list that binds to uidIs's
// array parameter, where a list of more than 16 bytes does not compile.
#define B(...)                                                                                                         \
    {                                                                                                                  \
        __VA_ARGS__                                                                                                    \
    }
// Its first two numbers are zero, so both layouts come out the same and this check cannot reveal a
// mistake in the byte order. The next ones can.
TYX_IID_BYTES(FUnknown, B(0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46),
              B(0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46));
// The tables are written out by hand and not derived with makeUid, so they test that function as
// well as the four numbers. The two rows differ in the first eight bytes and agree in the last
// eight.
TYX_IID_BYTES(IPluginBase,
              B(0x22, 0x88, 0x8D, 0xDB, 0x15, 0x6E, 0x45, 0xAE, 0x83, 0x58, 0xB3, 0x48, 0x08, 0x19, 0x06, 0x25),
              B(0xDB, 0x8D, 0x88, 0x22, 0x6E, 0x15, 0xAE, 0x45, 0x83, 0x58, 0xB3, 0x48, 0x08, 0x19, 0x06, 0x25));
TYX_IID_BYTES(IPluginFactory,
              B(0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F, 0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F),
              B(0x1C, 0x81, 0x4D, 0x7A, 0x11, 0x52, 0x1F, 0x4A, 0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F));
TYX_IID_BYTES(IPluginFactory2,
              B(0x00, 0x07, 0xB6, 0x50, 0xF2, 0x4B, 0x4C, 0x0B, 0xA4, 0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB),
              B(0x50, 0xB6, 0x07, 0x00, 0x4B, 0xF2, 0x0B, 0x4C, 0xA4, 0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB));
TYX_IID_BYTES(IPluginFactory3,
              B(0x45, 0x55, 0xA2, 0xAB, 0xC1, 0x23, 0x4E, 0x57, 0x9B, 0x12, 0x29, 0x10, 0x36, 0x87, 0x89, 0x31),
              B(0xAB, 0xA2, 0x55, 0x45, 0x23, 0xC1, 0x57, 0x4E, 0x9B, 0x12, 0x29, 0x10, 0x36, 0x87, 0x89, 0x31));
TYX_IID_BYTES(IBStream,
              B(0xC3, 0xBF, 0x6E, 0xA2, 0x30, 0x99, 0x47, 0x52, 0x9B, 0x6B, 0xF9, 0x90, 0x1E, 0xE3, 0x3E, 0x9B),
              B(0xA2, 0x6E, 0xBF, 0xC3, 0x99, 0x30, 0x52, 0x47, 0x9B, 0x6B, 0xF9, 0x90, 0x1E, 0xE3, 0x3E, 0x9B));
TYX_IID_BYTES(IComponent,
              B(0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02),
              B(0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02));
TYX_IID_BYTES(IAudioProcessor,
              B(0x42, 0x04, 0x3F, 0x99, 0xB7, 0xDA, 0x45, 0x3C, 0xA5, 0x69, 0xE7, 0x9D, 0x9A, 0xAE, 0xC3, 0x3D),
              B(0x99, 0x3F, 0x04, 0x42, 0xDA, 0xB7, 0x3C, 0x45, 0xA5, 0x69, 0xE7, 0x9D, 0x9A, 0xAE, 0xC3, 0x3D));
TYX_IID_BYTES(IProcessContextRequirements,
              B(0x2A, 0x65, 0x43, 0x03, 0xEF, 0x76, 0x4E, 0x3D, 0x95, 0xB5, 0xFE, 0x83, 0x73, 0x0E, 0xF6, 0xD0),
              B(0x03, 0x43, 0x65, 0x2A, 0x76, 0xEF, 0x3D, 0x4E, 0x95, 0xB5, 0xFE, 0x83, 0x73, 0x0E, 0xF6, 0xD0));
TYX_IID_BYTES(IEditController,
              B(0xDC, 0xD7, 0xBB, 0xE3, 0x77, 0x42, 0x44, 0x8D, 0xA8, 0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E),
              B(0xE3, 0xBB, 0xD7, 0xDC, 0x42, 0x77, 0x8D, 0x44, 0xA8, 0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E));
TYX_IID_BYTES(IEditController2,
              B(0x7F, 0x4E, 0xFE, 0x59, 0xF3, 0x20, 0x49, 0x67, 0xAC, 0x27, 0xA3, 0xAE, 0xAF, 0xB6, 0x30, 0x38),
              B(0x59, 0xFE, 0x4E, 0x7F, 0x20, 0xF3, 0x67, 0x49, 0xAC, 0x27, 0xA3, 0xAE, 0xAF, 0xB6, 0x30, 0x38));
TYX_IID_BYTES(IMidiMapping,
              B(0xDF, 0x0F, 0xF9, 0xF7, 0x49, 0xB7, 0x46, 0x69, 0xB6, 0x3A, 0xB7, 0x32, 0x7A, 0xDB, 0xF5, 0xE5),
              B(0xF7, 0xF9, 0x0F, 0xDF, 0xB7, 0x49, 0x69, 0x46, 0xB6, 0x3A, 0xB7, 0x32, 0x7A, 0xDB, 0xF5, 0xE5));
TYX_IID_BYTES(IComponentHandler,
              B(0x93, 0xA0, 0xBE, 0xA3, 0x0B, 0xD0, 0x45, 0xDB, 0x8E, 0x89, 0x0B, 0x0C, 0xC1, 0xE4, 0x6A, 0xC6),
              B(0xA3, 0xBE, 0xA0, 0x93, 0xD0, 0x0B, 0xDB, 0x45, 0x8E, 0x89, 0x0B, 0x0C, 0xC1, 0xE4, 0x6A, 0xC6));
TYX_IID_BYTES(IConnectionPoint,
              B(0x70, 0xA4, 0x15, 0x6F, 0x6E, 0x6E, 0x40, 0x26, 0x98, 0x91, 0x48, 0xBF, 0xAA, 0x60, 0xD8, 0xD1),
              B(0x6F, 0x15, 0xA4, 0x70, 0x6E, 0x6E, 0x26, 0x40, 0x98, 0x91, 0x48, 0xBF, 0xAA, 0x60, 0xD8, 0xD1));
TYX_IID_BYTES(IParameterChanges,
              B(0xA4, 0x77, 0x96, 0x63, 0x0B, 0xB6, 0x4A, 0x56, 0xB4, 0x43, 0x84, 0xA8, 0x46, 0x6F, 0xEB, 0x9D),
              B(0x63, 0x96, 0x77, 0xA4, 0xB6, 0x0B, 0x56, 0x4A, 0xB4, 0x43, 0x84, 0xA8, 0x46, 0x6F, 0xEB, 0x9D));
TYX_IID_BYTES(IParamValueQueue,
              B(0x01, 0x26, 0x3A, 0x18, 0xED, 0x07, 0x4F, 0x6F, 0x98, 0xC9, 0xD3, 0x56, 0x46, 0x86, 0xF9, 0xBA),
              B(0x18, 0x3A, 0x26, 0x01, 0x07, 0xED, 0x6F, 0x4F, 0x98, 0xC9, 0xD3, 0x56, 0x46, 0x86, 0xF9, 0xBA));
TYX_IID_BYTES(IEventList,
              B(0x3A, 0x2C, 0x42, 0x14, 0x34, 0x63, 0x49, 0xFE, 0xB2, 0xC4, 0xF3, 0x97, 0xB9, 0x69, 0x5A, 0x44),
              B(0x14, 0x42, 0x2C, 0x3A, 0x63, 0x34, 0xFE, 0x49, 0xB2, 0xC4, 0xF3, 0x97, 0xB9, 0x69, 0x5A, 0x44));
TYX_IID_BYTES(IUnitInfo,
              B(0x3D, 0x4B, 0xD6, 0xB5, 0x91, 0x3A, 0x4F, 0xD2, 0xA8, 0x86, 0xE7, 0x68, 0xA5, 0xEB, 0x92, 0xC1),
              B(0xB5, 0xD6, 0x4B, 0x3D, 0x3A, 0x91, 0xD2, 0x4F, 0xA8, 0x86, 0xE7, 0x68, 0xA5, 0xEB, 0x92, 0xC1));
TYX_IID_BYTES(IUnitHandler,
              B(0x4B, 0x51, 0x47, 0xF8, 0x46, 0x54, 0x48, 0x6B, 0x8D, 0xAB, 0x30, 0xBA, 0x16, 0x3A, 0x3C, 0x56),
              B(0xF8, 0x47, 0x51, 0x4B, 0x54, 0x46, 0x6B, 0x48, 0x8D, 0xAB, 0x30, 0xBA, 0x16, 0x3A, 0x3C, 0x56));
TYX_IID_BYTES(IPlugView,
              B(0x5B, 0xC3, 0x25, 0x07, 0xD0, 0x60, 0x49, 0xEA, 0xA6, 0x15, 0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29),
              B(0x07, 0x25, 0xC3, 0x5B, 0x60, 0xD0, 0xEA, 0x49, 0xA6, 0x15, 0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29));
TYX_IID_BYTES(IPlugFrame,
              B(0x36, 0x7F, 0xAF, 0x01, 0xAF, 0xA9, 0x46, 0x93, 0x8D, 0x4D, 0xA2, 0xA0, 0xED, 0x08, 0x82, 0xA3),
              B(0x01, 0xAF, 0x7F, 0x36, 0xA9, 0xAF, 0x93, 0x46, 0x8D, 0x4D, 0xA2, 0xA0, 0xED, 0x08, 0x82, 0xA3));
TYX_IID_BYTES(IPlugViewContentScaleSupport,
              B(0x65, 0xED, 0x96, 0x90, 0x8A, 0xC4, 0x45, 0x25, 0x8A, 0xAD, 0xEF, 0x7A, 0x72, 0xEA, 0x70, 0x3F),
              B(0x90, 0x96, 0xED, 0x65, 0xC4, 0x8A, 0x25, 0x45, 0x8A, 0xAD, 0xEF, 0x7A, 0x72, 0xEA, 0x70, 0x3F));
// The run loop interfaces live in a nested namespace, but their ids follow the same platform rule
// and are checked on Windows too.
TYX_IID_BYTES(linux_ui::IRunLoop,
              B(0x18, 0xC3, 0x53, 0x66, 0x97, 0x76, 0x4F, 0x1A, 0x9C, 0x5B, 0x83, 0x85, 0x7A, 0x87, 0x13, 0x89),
              B(0x66, 0x53, 0xC3, 0x18, 0x76, 0x97, 0x1A, 0x4F, 0x9C, 0x5B, 0x83, 0x85, 0x7A, 0x87, 0x13, 0x89));
TYX_IID_BYTES(linux_ui::IEventHandler,
              B(0x56, 0x1E, 0x65, 0xC9, 0x13, 0xA0, 0x49, 0x6F, 0x81, 0x3A, 0x2C, 0x35, 0x65, 0x4D, 0x79, 0x83),
              B(0xC9, 0x65, 0x1E, 0x56, 0xA0, 0x13, 0x6F, 0x49, 0x81, 0x3A, 0x2C, 0x35, 0x65, 0x4D, 0x79, 0x83));
TYX_IID_BYTES(linux_ui::ITimerHandler,
              B(0x10, 0xBD, 0xD9, 0x4F, 0x41, 0x42, 0x47, 0x74, 0x82, 0x1F, 0xAD, 0x8F, 0xEC, 0xA7, 0x2C, 0xA9),
              B(0x4F, 0xD9, 0xBD, 0x10, 0x42, 0x41, 0x74, 0x47, 0x82, 0x1F, 0xAD, 0x8F, 0xEC, 0xA7, 0x2C, 0xA9));
TYX_IID_BYTES(IHostApplication,
              B(0x58, 0xE5, 0x95, 0xCC, 0xDB, 0x2D, 0x49, 0x69, 0x8B, 0x6A, 0xAF, 0x8C, 0x36, 0xA6, 0x64, 0xE5),
              B(0xCC, 0x95, 0xE5, 0x58, 0x2D, 0xDB, 0x69, 0x49, 0x8B, 0x6A, 0xAF, 0x8C, 0x36, 0xA6, 0x64, 0xE5));
#undef B
#undef TYX_IID_BYTES

} // namespace tyx::vst3
