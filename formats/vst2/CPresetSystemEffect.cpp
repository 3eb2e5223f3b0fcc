#include "CPresetSystemEffect.h"

#include "AEffEditor.h"
#include "Platform.h"
#include "PresetSystemObserver.h"
#include "Quantiser.h"
#include "SettingsKeys.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace tyx {

namespace {

constexpr bool isParameter(int p) { return p >= 0 && p < kNumSoundParameters; }

constexpr bool isController(int c) { return c >= 0 && c < kNumControllers; }

// "param000" .. "param017"; name holds kValueNameSize bytes.
constexpr size_t kValueNameSize = 32;
void midiValueName(int parameter, char* name) { std::snprintf(name, kValueNameSize, "param%03d", parameter); }

template <typename T>
std::unique_ptr<std::atomic<int32_t>[]> makeTable(T count) {
    return std::unique_ptr<std::atomic<int32_t>[]>(new (std::nothrow) std::atomic<int32_t>[count]);
}

} // namespace

CPresetSystemEffect::CPresetSystemEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffectX(audioMaster, numPrograms, numParams),
      programs(new (std::nothrow) CProgram[kNumPrograms]),
      parameterController(makeTable(kNumSoundParameters)),
      controllerParameter(makeTable(kNumControllers))
{
    if (!parameterController || !controllerParameter) {
        parameterController.reset();
        controllerParameter.reset();
    }
    loadFactoryPrograms();
    resetMidiSettings();
}

CPresetSystemEffect::~CPresetSystemEffect() = default;

CProgram* CPresetSystemEffect::getProgramRecord(int index)
{
    if (!programs || index < 0 || index >= kNumPrograms) return nullptr;
    return &programs[index];
}

CProgram* CPresetSystemEffect::currentRecord() { return getProgramRecord(getCurrentProgramIndex()); }

PresetSystemObserver* CPresetSystemEffect::observer() const { return dynamic_cast<PresetSystemObserver*>(getEditor()); }

void CPresetSystemEffect::loadFactoryPrograms()
{
    if (!programs) return;
    for (int i = 0; i < kNumPrograms; ++i) {
        programs[i].setName(kFactoryPrograms[i].name);
        for (int j = 0; j < kNumSoundParameters; ++j)
            programs[i].setValue(j, kFactoryPrograms[i].values[j]);
    }
}

void CPresetSystemEffect::resume() { wantEvents(1); }

// ---- parameters --------------------------------------------------------

void CPresetSystemEffect::setParameter(VstInt32 index, float value)
{
    if (isParameter(index)) {
        if (CProgram* program = currentRecord()) program->setValue(index, value);
        afterSoundParameterChange(index);
    } else if (index >= kNumSoundParameters && index < kNumParameters && hasMidiTables()) {
        const int controller = stepIndex(value, kControllerSteps); // 128: not assigned
        bind(index - kNumSoundParameters, controller);
    }
}

void CPresetSystemEffect::afterSoundParameterChange(int parameter)
{
    if (!hasMidiTables()) return;
    if (learnArmed.load(std::memory_order_relaxed)) learnTarget.store(parameter, std::memory_order_relaxed);
    if (unlearnArmed.load(std::memory_order_relaxed)) {
        unbindParameter(parameter);
        endUnlearn();
    }
}

float CPresetSystemEffect::getParameter(VstInt32 index)
{
    if (index >= kNumSoundParameters && index < kNumParameters) {
        if (!hasMidiTables()) return -1.0f;
        const int controller = getParameterController(index - kNumSoundParameters);
        return isController(controller) ? stepValue(controller, kControllerSteps) : 1.0f;
    }
    return 0.0f;
}

// ---- programs ----------------------------------------------------------

void CPresetSystemEffect::selectProgram(int index)
{
    if (!programs || index < 0 || index >= kNumPrograms) return;
    currentProgram.store(index, std::memory_order_relaxed);
    // The program's values go to the effect without the store hook: they are
    // not written back into the store and do not touch MIDI learn. The clock
    // mode goes off first: while it is on, DlyTime is ignored, and the
    // program's own Dly<>Clk (applied after DlyTime) decides the mode.
    auto apply = [&](int j, float v) {
        applyParameter(j, v, true);
        announceEdit(j, v);
    };
    apply(kDlyClk, 0.0f);
    for (int j = 0; j < kNumSoundParameters; ++j)
        apply(j, programs[index].getValue(j));
    updateDisplay();
}

void CPresetSystemEffect::renameCurrentProgram(const char* name)
{
    if (name) {
        if (CProgram* program = currentRecord()) program->setName(name);
    }
    updateDisplay();
}

void CPresetSystemEffect::setParameterAndNotify(int index, float value)
{
    if (!std::isfinite(value)) return;               // ignored by setParameter; nothing non-finite goes to the host
    CPresetSystemEffect::setParameter(index, value); // the store hook
    applyParameter(index, value, true);
    announceEdit(index, value);
}

void CPresetSystemEffect::announceEdit(int index, float given)
{
    if (!audioMaster) return;
    beginEdit(index);
    callMaster(audioMasterAutomate, index, 0, nullptr, hostValue(index, getParameter(index)));
    callMaster(audioMasterAutomate, index, 0, nullptr, hostValue(index, given));
    endEdit(index);
}

float CPresetSystemEffect::hostValue(int index, float value)
{
    (void)index;
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void CPresetSystemEffect::setProgramName(char* name)
{
    CProgram* program = currentRecord();
    if (!program) return;
    program->setName(name);
    if (PresetSystemObserver* editor = observer()) {
        char stored[CProgram::kNameSize];
        program->getName(stored);
        editor->programNameChanged(getCurrentProgramIndex(), stored);
    }
}

void CPresetSystemEffect::getProgramName(char* name)
{
    if (CProgram* program = currentRecord())
        program->getName(name);
    else
        *name = 0;
}

bool CPresetSystemEffect::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text)
{
    (void)category;
    CProgram* program = getProgramRecord(index);
    if (!program) return false;
    program->getName(text);
    return true;
}

// ---- MIDI bindings -----------------------------------------------------

void CPresetSystemEffect::bind(int parameter, int controller)
{
    if (!hasMidiTables() || !isParameter(parameter)) return;
    const int old = parameterController[parameter].load(std::memory_order_relaxed);
    if (isController(old) && controllerParameter[old].load(std::memory_order_relaxed) == parameter)
        controllerParameter[old].store(kNotAssigned, std::memory_order_relaxed);
    if (isController(controller)) {
        parameterController[parameter].store(controller, std::memory_order_relaxed);
        controllerParameter[controller].store(parameter, std::memory_order_relaxed);
    } else {
        parameterController[parameter].store(kNotAssigned, std::memory_order_relaxed);
    }
}

void CPresetSystemEffect::bindController(int parameter, int controller) { bind(parameter, controller); }

void CPresetSystemEffect::unbindParameter(int parameter)
{
    if (!hasMidiTables() || !isParameter(parameter)) return;
    const int controller = parameterController[parameter].load(std::memory_order_relaxed);
    if (isController(controller)) controllerParameter[controller].store(kNotAssigned, std::memory_order_relaxed);
    parameterController[parameter].store(kNotAssigned, std::memory_order_relaxed);
}

void CPresetSystemEffect::unbindController(int controller)
{
    if (!hasMidiTables() || !isController(controller)) return;
    const int parameter = controllerParameter[controller].load(std::memory_order_relaxed);
    if (isParameter(parameter)) parameterController[parameter].store(kNotAssigned, std::memory_order_relaxed);
    controllerParameter[controller].store(kNotAssigned, std::memory_order_relaxed);
}

int CPresetSystemEffect::getParameterController(int parameter) const
{
    if (!hasMidiTables() || !isParameter(parameter)) return kNotAssigned;
    return parameterController[parameter].load(std::memory_order_relaxed);
}

int CPresetSystemEffect::getControllerParameter(int controller) const
{
    if (!hasMidiTables() || !isController(controller)) return kNotAssigned;
    const int parameter = controllerParameter[controller].load(std::memory_order_relaxed);
    if (isParameter(parameter) && isController(getParameterController(parameter))) return parameter;
    return kNotAssigned;
}

void CPresetSystemEffect::armLearn()
{
    learnTarget.store(-1, std::memory_order_relaxed);
    learnArmed.store(true, std::memory_order_relaxed);
}

void CPresetSystemEffect::endLearn()
{
    learnArmed.store(false, std::memory_order_relaxed);
    learnTarget.store(-1, std::memory_order_relaxed);
    if (PresetSystemObserver* editor = observer()) editor->learnEnded();
}

void CPresetSystemEffect::setLearnTarget(int parameter) { learnTarget.store(parameter, std::memory_order_relaxed); }

void CPresetSystemEffect::armUnlearn() { unlearnArmed.store(true, std::memory_order_relaxed); }

void CPresetSystemEffect::endUnlearn()
{
    unlearnArmed.store(false, std::memory_order_relaxed);
    if (PresetSystemObserver* editor = observer()) editor->unlearnEnded();
}

// ---- MIDI input --------------------------------------------------------

VstInt32 CPresetSystemEffect::processEvents(VstEvents* events)
{
    if (!hasMidiTables()) return 0;
    if (!events) return 1;
    // The host's list is longer than the two entries its type declares.
    VstEvent* const* entries = events->events;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = entries[i];
        if (!event || event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const unsigned status = (unsigned char)midi->midiData[0];
        const unsigned controller = (unsigned char)midi->midiData[1];
        if ((status & 0xF0) != 0xB0 || controller >= (unsigned)kNumControllers)
            continue; // control changes only, on any channel
        int value = (signed char)midi->midiData[2];
        value = value < 0 ? 0 : value;
        controlChange((int)controller, value);
    }
    return 1;
}

void CPresetSystemEffect::controlChange(int controller, int value)
{
    const int target = learnTarget.load(std::memory_order_relaxed);
    if (learnArmed.load(std::memory_order_relaxed) && isParameter(target) && controller < kFirstUnlearnableController)
        learn(controller);
    const int parameter = controllerParameter[controller].load(std::memory_order_relaxed);
    if (isParameter(parameter))
        setParameter(parameter, (float)value / 127.0f); // the effect's full setParameter; the host is not told
}

// The learned controller leaves every other parameter, then drives the target.
void CPresetSystemEffect::learn(int controller)
{
    for (int p = 0; p < kNumSoundParameters; ++p)
        if (parameterController[p].load(std::memory_order_relaxed) == controller)
            parameterController[p].store(kNotAssigned, std::memory_order_relaxed);
    bind(learnTarget.load(std::memory_order_relaxed), controller);
    endLearn();
}

// MIDI input is declared whatever the host says of itself: scanners ask
// before they are asked, and a host that sends no MIDI simply sends none.
VstInt32 CPresetSystemEffect::canDo(char* text)
{
    if (text && (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0)) return 1;
    return 0;
}

// ---- stored MIDI settings ----------------------------------------------

void CPresetSystemEffect::resetMidiSettings()
{
    if (!hasMidiTables()) return;
    for (int c = 0; c < kNumControllers; ++c)
        controllerParameter[c].store(kNotAssigned, std::memory_order_relaxed);
    for (int p = 0; p < kNumSoundParameters; ++p) {
        const int controller = kParameters[p].defaultController;
        parameterController[p].store(controller, std::memory_order_relaxed);
        controllerParameter[controller].store(p, std::memory_order_relaxed);
    }
    loadMidiSettingsFromRegistry();
}

void CPresetSystemEffect::loadMidiSettingsFromRegistry()
{
    if (!hasMidiTables()) return;
    std::unique_ptr<os::SettingsKey> key = os::platform().settings->openForRead(kMidiKey);
    if (!key) {
        storeMidiSettingsInRegistry(); // first start: record the bindings held now
        return;
    }
    for (int p = 0; p < kNumSoundParameters; ++p) {
        char name[kValueNameSize];
        midiValueName(p, name);
        uint32_t controller = 0;
        if (key->readDword(name, controller) && controller < (uint32_t)kNumControllers)
            bind(p, (int)controller);
        else
            bind(p, kNotAssigned); // missing, unreadable or out of range: unbound
    }
}

void CPresetSystemEffect::storeMidiSettingsInRegistry()
{
    if (!hasMidiTables()) return;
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
        values[p] = os::SettingsValue::dword(names[p], (uint32_t)getParameterController(p));
    }
    if (!key->writeValues(values, kNumSoundParameters))
        services.messageBox->showError(kErrorCaption, "Could not create registry value for storing MIDI settings!");
}

} // namespace tyx
