#include "Lv2State.h"

#include <cstring>

namespace tyx::lv2 {

namespace {

constexpr uint32_t kFlags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;

// What retrieve gave for one key.
struct Value {
    const void* data = nullptr;
    size_t size = 0;
    uint32_t type = 0;
};

Value fetch(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, LV2_URID key)
{
    Value v;
    uint32_t flags = 0;
    v.data = retrieve(handle, key, &v.size, &v.type, &flags);
    return v;
}

bool intOf(const Value& v, const Lv2Urids& u, int32_t& out)
{
    if (!v.data || v.type != u.atomInt || v.size != sizeof(int32_t)) return false;
    std::memcpy(&out, v.data, sizeof out);
    return true;
}

bool isChunk(const Value& v, const Lv2Urids& u) { return v.data && v.type == u.atomChunk; }

} // namespace

LV2_State_Status Lv2State::save(Lv2Effect& effect, const Lv2Urids& u, LV2_State_Store_Function store,
                                LV2_State_Handle handle)
{
    BankRecords bank;
    MidiRecords midi;
    int current = 0;
    effect.saveStore(bank, current, midi);
    uint8_t bankBytes[kBankFileSize];
    uint8_t midiBytes[kMidiFileSize];
    encodeBank(bank, bankBytes);
    encodeMidiSettings(midi, midiBytes);
    const int32_t version = kVersion;
    const int32_t program = current;
    LV2_State_Status status = store(handle, u.stateVersion, &version, sizeof version, u.atomInt, kFlags);
    if (status == LV2_STATE_SUCCESS)
        status = store(handle, u.stateBank, bankBytes, sizeof bankBytes, u.atomChunk, kFlags);
    if (status == LV2_STATE_SUCCESS)
        status = store(handle, u.stateCurrentProgram, &program, sizeof program, u.atomInt, kFlags);
    if (status == LV2_STATE_SUCCESS)
        status = store(handle, u.stateMidiBindings, midiBytes, sizeof midiBytes, u.atomChunk, kFlags);
    return status;
}

LV2_State_Status Lv2State::restore(Lv2Effect& effect, const Lv2Urids& u, LV2_State_Retrieve_Function retrieve,
                                   LV2_State_Handle handle)
{
    const Value version = fetch(retrieve, handle, u.stateVersion);
    const Value bankValue = fetch(retrieve, handle, u.stateBank);
    const Value programValue = fetch(retrieve, handle, u.stateCurrentProgram);
    const Value midiValue = fetch(retrieve, handle, u.stateMidiBindings);
    if (!version.data && !bankValue.data && !programValue.data && !midiValue.data) {
        // A factory preset names its program; a state of port values only
        // has nothing of ours to restore.
        const Value preset = fetch(retrieve, handle, u.statePresetProgram);
        if (!preset.data) return LV2_STATE_SUCCESS;
        int32_t program = 0;
        if (!intOf(preset, u, program) || program < 0 || program >= kNumPrograms) return LV2_STATE_ERR_BAD_TYPE;
        effect.selectProgram(program);
        return LV2_STATE_SUCCESS;
    }

    int32_t number = 0, current = 0;
    if (!intOf(version, u, number) || number < 1 || number > kVersion) return LV2_STATE_ERR_BAD_TYPE;
    if (!intOf(programValue, u, current) || current < 0 || current >= kNumPrograms) return LV2_STATE_ERR_BAD_TYPE;
    if (!isChunk(bankValue, u) || !isChunk(midiValue, u)) return LV2_STATE_ERR_BAD_TYPE;
    BankRecords bank;
    MidiRecords midi;
    if (decodeBank(static_cast<const uint8_t*>(bankValue.data), bankValue.size, bank) ||
        decodeMidiSettings(static_cast<const uint8_t*>(midiValue.data), midiValue.size, midi))
        return LV2_STATE_ERR_BAD_TYPE;
    return effect.restoreStore(bank, current, midi) ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
}

} // namespace tyx::lv2
