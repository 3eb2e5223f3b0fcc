#include "PluginCore.h"

#include "EditorListener.h"
#include "ParameterDisplay.h"
#include "ParameterInfo.h"
#include "Platform.h"
#include "PluginHost.h"
#include "Quantiser.h"
#include "RegularFile.h"
#include "SettingsKeys.h"

#include <cmath>
#include <cstdio>

namespace tyx {

namespace {

constexpr bool isParameter(int p) { return p >= 0 && p < kNumSoundParameters; }

// "param000" .. "param017"; name holds kValueNameSize bytes.
constexpr size_t kValueNameSize = 32;
void midiValueName(int parameter, char* name) { std::snprintf(name, kValueNameSize, "param%03d", parameter); }

void showError(const char* text) { os::platform().messageBox->showError(kErrorCaption, text); }

void copyText(char* text, const char* source, int length)
{
    int n = 0;
    for (; n < length && source[n]; ++n)
        text[n] = source[n];
    text[n] = 0;
}

template <size_t N> std::vector<uint8_t> asVector(const uint8_t (&data)[N]) { return {data, data + N}; }

} // namespace

PluginCore::PluginCore(PluginHost* host) : pluginHost(host)
{
    midi.reset();
    loadMidiSettingsFromSettings();
}

PluginCore::~PluginCore() = default;

// ---- audio ---------------------------------------------------------------

void PluginCore::activate(float rate) { engine.resume(rate); }

void PluginCore::deactivate() { engine.suspend(); }

void PluginCore::process(const AudioBlock& block, const Event* events, int eventCount, const Transport& transport)
{
    BlockFacts facts;
    facts.rightInputConnected = block.inRight != nullptr;
    facts.rightOutputConnected = block.outRight != nullptr;
    // A non-finite tempo or position counts as none.
    facts.hasTempo = transport.hasTempo && std::isfinite(transport.tempo);
    if (facts.hasTempo) facts.tempo = transport.tempo;
    facts.hasSongPosition = transport.hasPosition && std::isfinite(transport.position);
    if (facts.hasSongPosition) facts.songPosition = transport.position;
    if (!block.inLeft || !block.outLeft) return;

    bool movedDelay = false;
    int start = 0;
    for (int i = 0; events && i < eventCount; ++i) {
        const int at = events[i].offset < (uint32_t)block.frames ? (int)events[i].offset : block.frames;
        if (at > start) {
            runEngine(block, start, at, facts);
            movedDelay |= engine.blockMovedDelayTime();
            start = at;
        }
        applyEvent(events[i]);
    }
    if (start < block.frames || start == 0) {
        runEngine(block, start, block.frames, facts);
        movedDelay |= engine.blockMovedDelayTime();
    }
    // The host's tempo moved the clock's delay: at most one message a block.
    if (movedDelay) {
        if (PluginHost* h = host()) h->performEdit(kDlyTime, engine.getParameter(kDlyTime));
    }
}

Transport PluginCore::transportAfter(const Transport& transport, int frames) const
{
    Transport later = transport;
    if (frames > 0 && later.hasPosition && later.hasTempo)
        later.position += frames * later.tempo / (60.0 * engine.sampleRate());
    return later;
}

// Frames start..end of the block; the song position moves on with them.
void PluginCore::runEngine(const AudioBlock& block, int start, int end, const BlockFacts& facts)
{
    BlockFacts part = facts;
    if (start > 0 && part.hasSongPosition && part.hasTempo)
        part.songPosition += start * part.tempo / (60.0 * engine.sampleRate());
    const float* inRight = block.inRight ? block.inRight + start : block.inLeft + start;
    float* outRight = block.outRight ? block.outRight + start : nullptr;
    engine.process(block.inLeft + start, inRight, block.outLeft + start, outRight, end - start, part);
}

void PluginCore::applyEvent(const Event& event)
{
    switch (event.type) {
    case Event::Type::Parameter: setParameter(event.number, event.value); break;
    case Event::Type::ControlChange:
        if (std::isfinite(event.value)) controlChange(event.number, (int)event.value);
        break;
    }
}

void PluginCore::controlChange(int controller, int value)
{
    if (controller < 0 || controller >= kNumControllers) return;
    value = value < 0 ? 0 : (value > 127 ? 127 : value);
    if (midi.learnFrom(controller)) {
        if (EditorListener* panel = editor()) panel->learnEnded();
    }
    const int parameter = midi.parameterOf(controller);
    if (isParameter(parameter)) setParameter(parameter, (float)value / 127.0f); // the host is not told
}

// ---- parameters ------------------------------------------------------------

float PluginCore::hostValue(int index, float value)
{
    if (isSwitchParameter(index)) return isSwitchOn(value) ? 1.0f : 0.0f;
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

float PluginCore::parameter(int index) const
{
    if (!isParameter(index)) return 0.0f;
    return hostValue(index, engine.getParameter(index));
}

void PluginCore::setParameter(int index, float value)
{
    if (!isParameter(index) || !std::isfinite(value)) return; // never reaches the store or the engine
    storeValue(index, value);
    apply(index, value, false);
    followClockOff(index, value);
}

void PluginCore::storeValue(int index, float value)
{
    if (index == kDlyTime) delayWhileClocked.store(NAN, std::memory_order_relaxed);
    if (!keepsStoredValue(index, value))
        store.currentProgram().setValue(index, storedValue(index, value));
    else if (index == kDlyTime)
        delayWhileClocked.store(value, std::memory_order_relaxed);
    if (midi.noteParameterMoved(index)) {
        if (EditorListener* panel = editor()) panel->unlearnEnded();
    }
}

// What a session restores must leave the program's bytes as they were: in
// clock mode the tempo gives the delay and the engine ignores a DlyTime (the
// program keeps its own for when the clock goes off), and a switch sent as
// it reads (0 or 1) keeps the 0.25 or 0.75 that a bank may hold for it.
// A switch is stored at the centre of its half, 0.25 off and 0.75 on, as
// banks have always held it, whatever value the host sends for it (hosts
// send 0 and 1, the values it reads).
float PluginCore::storedValue(int index, float value)
{
    if (!isSwitchParameter(index)) return value;
    return stepValue(isSwitchOn(value) ? 1 : 0, kSwitchSteps);
}

bool PluginCore::keepsStoredValue(int index, float value) const
{
    if (index == kDlyTime) return isSwitchOn(engine.getParameter(kDlyClk));
    return isSwitchParameter(index) && isSwitchOn(value) == isSwitchOn(store.currentProgram().getValue(index));
}

// The engine keeps a DlyTime written in clock mode until the next block, and
// a Dly<>Clk off written meanwhile takes it (a host restoring the delay
// before the mode): the program takes it then too.
void PluginCore::followClockOff(int index, float value)
{
    if (index != kDlyClk || isSwitchOn(value)) return;
    const float held = delayWhileClocked.exchange(NAN, std::memory_order_relaxed);
    const float delay = engine.getParameter(kDlyTime);
    if (!std::isnan(held) && delay == (held < 0.0f ? 0.0f : (held > 1.0f ? 1.0f : held)))
        store.currentProgram().setValue(kDlyTime, delay);
}

void PluginCore::apply(int index, float value, bool gesture)
{
    const float delayBefore = index == kDlyTime ? hostValue(index, value) : engine.getParameter(kDlyTime);
    const float shown = engine.setParameter(index, value);
    EditorListener* panel = editor();
    if (panel) panel->parameterChanged(index, shown);
    if (reportDelayTime(delayBefore, gesture) && !gesture && panel && index != kDlyTime)
        panel->parameterChanged(kDlyTime, engine.getParameter(kDlyTime)); // the panel did not cause it either
}

bool PluginCore::reportDelayTime(float before, bool gesture)
{
    const float now = engine.getParameter(kDlyTime);
    if (now == before) return false;
    if (PluginHost* h = host()) {
        if (gesture) h->beginEdit(kDlyTime);
        h->performEdit(kDlyTime, now);
        if (gesture) h->endEdit(kDlyTime);
    }
    return true;
}

void PluginCore::announceEdit(int index, float given)
{
    PluginHost* h = host();
    if (!h) return;
    h->beginEdit(index);
    h->performEdit(index, parameter(index));
    h->performEdit(index, hostValue(index, given));
    h->endEdit(index);
}

void PluginCore::editParameter(int index, float value)
{
    if (!isParameter(index) || !std::isfinite(value)) return;
    storeValue(index, value);
    apply(index, value, true);
    followClockOff(index, value);
    if (PluginHost* h = host()) h->performEdit(index, hostValue(index, value));
}

void PluginCore::editParameterWithGesture(int index, float value)
{
    if (!isParameter(index) || !std::isfinite(value)) return; // nothing non-finite goes to the host
    storeValue(index, value);
    apply(index, value, true);
    followClockOff(index, value);
    announceEdit(index, value);
}

double PluginCore::tailSeconds() const
{
    const float feedback = engine.getParameter(kFbck);
    if (isSwitchOn(engine.getParameter(kRptInf)) || feedback >= 0.9999f) return INFINITY;
    const double repeats = feedback > 1e-6f ? std::ceil(std::log(1e-5) / std::log((double)feedback)) : 0.0;
    return 2.0 * engine.delayMs() / 1000.0 * (repeats + 1.0); // Dlyx2 and modulation's room
}

void PluginCore::beginEdit(int index)
{
    PluginHost* h = host();
    if (h && isParameter(index)) h->beginEdit(index);
}

void PluginCore::endEdit(int index)
{
    PluginHost* h = host();
    if (h && isParameter(index)) h->endEdit(index);
}

void PluginCore::parameterDisplay(int index, char* text) const { tyx::parameterDisplay(index, engine, text); }

void PluginCore::parameterName(int index, char* text)
{
    if (isParameter(index)) copyText(text, kParameters[index].name, kMaxNameLength);
}

void PluginCore::parameterLabel(int index, char* text)
{
    copyText(text, isParameter(index) ? kParameters[index].label : " ", kMaxLabelLength);
}

void PluginCore::bindController(int index, int controller) { midi.bind(index, controller); }

void PluginCore::setTempo(float x)
{
    const float before = engine.getParameter(kDlyTime);
    engine.setTempo(x);
    reportDelayTime(before, true); // the panel's tempo control
}

// ---- programs --------------------------------------------------------------

void PluginCore::programName(int index, char* name) const
{
    if (const CProgram* p = store.program(index))
        p->getName(name);
    else
        name[0] = 0;
}

const CProgram* PluginCore::program(int index) const { return store.program(index); }

void PluginCore::selectProgram(int index)
{
    if (!store.setCurrent(index)) return;
    engine.beginProgramSelection();
    // The program's values go to the engine without the store hook: they are
    // not written back into the store and do not touch MIDI learn. The clock
    // mode goes off first: while it is on, DlyTime is ignored, and the
    // program's own Dly<>Clk (applied after DlyTime) decides the mode.
    const CProgram& chosen = store.currentProgram();
    auto applyAndTell = [&](int j, float v) {
        apply(j, v, true);
        announceEdit(j, v);
    };
    applyAndTell(kDlyClk, 0.0f);
    for (int j = 0; j < kNumSoundParameters; ++j)
        applyAndTell(j, chosen.getValue(j));
    if (PluginHost* h = host()) h->displayChanged();
    if (EditorListener* panel = editor()) panel->programsChanged();
}

void PluginCore::renameCurrentProgram(const char* name)
{
    if (name) store.currentProgram().setName(name);
    if (PluginHost* h = host()) h->displayChanged();
}

void PluginCore::hostRenamedProgram(const char* name)
{
    CProgram& current = store.currentProgram();
    current.setName(name);
    if (EditorListener* panel = editor()) {
        char stored[CProgram::kNameSize];
        current.getName(stored);
        panel->programNameChanged(store.current(), stored);
    }
}

// The whole store is new: the host and the panel show it again.
void PluginCore::programsReplaced()
{
    if (PluginHost* h = host()) h->displayChanged();
    if (EditorListener* panel = editor()) panel->programsChanged();
}

// ---- state -----------------------------------------------------------------

std::vector<uint8_t> PluginCore::saveState() const { return bytes(StoreBytes::State); }

const char* PluginCore::restoreState(const uint8_t* data, size_t size) { return load(StoreBytes::State, data, size); }

std::vector<uint8_t> PluginCore::bytes(StoreBytes kind) const
{
    switch (kind) {
    case StoreBytes::Bank:
    case StoreBytes::DefaultBank: {
        BankRecords bank;
        store.saveBank(bank);
        uint8_t data[kBankFileSize];
        encodeBank(bank, data);
        return asVector(data);
    }
    case StoreBytes::Preset: return presetBytes(store.current());
    case StoreBytes::MidiSettings: {
        MidiRecords records;
        for (int p = 0; p < kNumSoundParameters; ++p)
            records.controllers[p] = midi.controllerOf(p);
        uint8_t data[kMidiFileSize];
        encodeMidiSettings(records, data);
        return asVector(data);
    }
    case StoreBytes::State: {
        StateRecords state;
        store.saveBank(state.bank);
        state.current = store.current();
        for (int p = 0; p < kNumSoundParameters; ++p)
            state.midi.controllers[p] = midi.controllerOf(p);
        uint8_t data[kStateFileSize];
        encodeState(state, data);
        return asVector(data);
    }
    }
    return {};
}

const char* PluginCore::load(StoreBytes kind, const uint8_t* data, size_t size)
{
    if (!data) size = 0;
    switch (kind) {
    case StoreBytes::Bank:
    case StoreBytes::DefaultBank: {
        BankRecords bank;
        if (const char* error = decodeBank(data, size, bank)) return error;
        store.loadBank(bank);
        if (kind == StoreBytes::Bank) {
            selectProgram(0);
        } else if (EditorListener* panel = editor()) {
            panel->programsChanged(); // the default bank: the store only
        }
        return nullptr;
    }
    case StoreBytes::Preset: return loadPreset(store.current(), data, size);
    case StoreBytes::MidiSettings: {
        MidiRecords records;
        if (const char* error = decodeMidiSettings(data, size, records)) return error;
        for (int p = 0; p < kNumSoundParameters; ++p)
            midi.bind(p, records.controllers[p]); // outside 0..127: unbound
        return nullptr;
    }
    case StoreBytes::State: {
        StateRecords state;
        if (const char* error = decodeState(data, size, state)) return error;
        store.loadBank(state.bank);
        for (int p = 0; p < kNumSoundParameters; ++p)
            midi.bind(p, state.midi.controllers[p]);
        store.setCurrent(state.current);
        applyCurrentProgram();
        programsReplaced();
        return nullptr;
    }
    }
    return "Unknown kind of data!";
}

std::vector<uint8_t> PluginCore::presetBytes(int index) const
{
    if (!store.program(index)) return {};
    uint8_t data[kPresetFileSize];
    encodePreset(store.record(index), data);
    return asVector(data);
}

const char* PluginCore::loadPreset(int index, const uint8_t* data, size_t size)
{
    if (!store.program(index)) return "There is no such program!";
    ProgramRecord record;
    if (const char* error = decodePreset(data, data ? size : 0, record)) return error;
    store.setRecord(index, record);
    selectProgram(index);
    return nullptr;
}

// As a host's values: no gesture, and the program is not written back.
void PluginCore::applyCurrentProgram()
{
    engine.beginProgramSelection();
    const CProgram& current = store.currentProgram();
    apply(kDlyClk, 0.0f, false);
    for (int j = 0; j < kNumSoundParameters; ++j)
        apply(j, current.getValue(j), false);
}

// ---- the panel -------------------------------------------------------------

void PluginCore::setEditorListener(EditorListener* listener) { editorListener.store(listener); }

void PluginCore::fetchBytes(StoreBytes kind, BytesReady ready)
{
    if (ready) ready(bytes(kind));
}

void PluginCore::loadBytes(StoreBytes kind, const uint8_t* data, size_t size, LoadDone done)
{
    const char* error = load(kind, data, size);
    if (done) done(error);
}

void PluginCore::fetchPresetBytes(int index, BytesReady ready)
{
    if (ready) ready(presetBytes(index));
}

void PluginCore::loadPresetBytes(int index, const uint8_t* data, size_t size, LoadDone done)
{
    const char* error = loadPreset(index, data, size);
    if (done) done(error);
}

void PluginCore::armLearn() { midi.armLearn(); }

void PluginCore::endLearn()
{
    midi.disarmLearn();
    if (EditorListener* panel = editor()) panel->learnEnded();
}

void PluginCore::armUnlearn() { midi.armUnlearn(); }

void PluginCore::endUnlearn()
{
    midi.disarmUnlearn();
    if (EditorListener* panel = editor()) panel->unlearnEnded();
}

// ---- settings --------------------------------------------------------------

void PluginCore::loadMidiSettingsFromSettings()
{
    std::unique_ptr<os::SettingsKey> key = os::platform().settings->openForRead(kMidiKey);
    if (!key) {
        storeMidiSettings(); // first start: record the bindings held now
        return;
    }
    for (int p = 0; p < kNumSoundParameters; ++p) {
        char name[kValueNameSize];
        midiValueName(p, name);
        uint32_t controller = 0;
        if (key->readDword(name, controller) && controller < (uint32_t)kNumControllers)
            midi.bind(p, (int)controller);
        else
            midi.bind(p, kNotAssigned); // missing, unreadable or out of range: unbound
    }
}

void PluginCore::storeMidiSettings()
{
    os::Services& services = os::platform();
    std::unique_ptr<os::SettingsKey> key = services.settings->openForWrite(kMidiKey);
    if (!key) key = services.settings->createForWrite(kMidiKey);
    if (!key) {
        services.messageBox->showError(kErrorCaption, "Could not create registry key for storing MIDI settings!");
        return;
    }
    // The whole map as one change: an instance starting meanwhile reads all
    // of it or none of it (then stores its own), never a key with values missing.
    char names[kNumSoundParameters][kValueNameSize];
    os::SettingsValue values[kNumSoundParameters];
    for (int p = 0; p < kNumSoundParameters; ++p) {
        midiValueName(p, names[p]);
        values[p] = os::SettingsValue::dword(names[p], (uint32_t)midi.controllerOf(p));
    }
    if (!key->writeValues(values, kNumSoundParameters))
        services.messageBox->showError(kErrorCaption, "Could not create registry value for storing MIDI settings!");
}

// The bank is opened by its bare name once its folder is the process's
// current one, and for reading and writing, as the file dialogs' loads are.
void PluginCore::loadDefaultBank()
{
    os::Services& services = os::platform();
    std::unique_ptr<os::SettingsKey> key = services.settings->openForRead(kProductKey);
    if (!key) return;
    char directory[260];
    char fileName[256];
    if (!key->readString(kDefaultBankDirValue, directory, sizeof directory) &&
        !services.currentDirectory->get(directory, sizeof directory))
        directory[0] = 0;
    if (!key->readString(kDefaultBankFileValue, fileName, sizeof fileName)) fileName[0] = 0;
    if (!directory[0] || !fileName[0] || !services.currentDirectory->change(directory)) return;
    // Something that opens but is no file (a FIFO, a device) reads as empty,
    // without waiting on it, and is refused as a file that holds no bank.
    uint8_t data[kBankFileSize];
    size_t size = 0;
    if (os::readRegularFile(fileName, true, data, sizeof data, size) == os::FileRead::NotOpened) return;
    if (const char* error = load(StoreBytes::DefaultBank, data, size)) showError(error);
}

} // namespace tyx
