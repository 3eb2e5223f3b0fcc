/*
 * Stores the core's state under four keys and puts it back. save asks the core for the bank and
 * the MIDI settings as bytes and stops at the first store that fails. restore reads the keys,
 * checks their types, ranges and sizes, then joins them into one byte state for
 * PluginCore::restoreState. With none of the four keys it looks for a factory preset's program
 * number instead. Nothing is kept here between calls.
 */
#include "Lv2State.h"

#include "PluginCore.h"

#include <cstring>
#include <vector>

namespace tyx::lv2 {

namespace {

constexpr uint32_t kFlags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;

// What retrieve gave for one key.
struct Value {
    // Null when the host has no value for the key; restore relies on this to tell an absent key
    // from a wrong one.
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
    // Copied rather than cast, because the host's pointer need not be aligned for an int32_t.
    std::memcpy(&out, v.data, sizeof out);
    return true;
}

bool isChunk(const Value& v, const Lv2Urids& u) { return v.data && v.type == u.atomChunk; }

} // namespace

LV2_State_Status Lv2State::save(PluginCore& core, const Lv2Urids& u, LV2_State_Store_Function store,
                                LV2_State_Handle handle)
{
    const std::vector<uint8_t> bank = core.bytes(StoreBytes::Bank);
    const std::vector<uint8_t> midi = core.bytes(StoreBytes::MidiSettings);
    const int32_t version = kVersion;
    const int32_t program = core.currentProgram();
    LV2_State_Status status = store(handle, u.stateVersion, &version, sizeof version, u.atomInt, kFlags);
    if (status == LV2_STATE_SUCCESS) status = store(handle, u.stateBank, bank.data(), bank.size(), u.atomChunk, kFlags);
    if (status == LV2_STATE_SUCCESS)
        status = store(handle, u.stateCurrentProgram, &program, sizeof program, u.atomInt, kFlags);
    if (status == LV2_STATE_SUCCESS)
        status = store(handle, u.stateMidiBindings, midi.data(), midi.size(), u.atomChunk, kFlags);
    return status;
}

// The keys, checked for their kinds here, go to the core as one state (its
// own header, the program, the bank, the bindings), which it checks whole
// and takes whole or not at all.
LV2_State_Status Lv2State::restore(PluginCore& core, const Lv2Urids& u, LV2_State_Retrieve_Function retrieve,
                                   LV2_State_Handle handle)
{
    const Value version = fetch(retrieve, handle, u.stateVersion);
    const Value bankValue = fetch(retrieve, handle, u.stateBank);
    const Value programValue = fetch(retrieve, handle, u.stateCurrentProgram);
    const Value midiValue = fetch(retrieve, handle, u.stateMidiBindings);
    // One key is enough to make it a full state, in which the others may not be missing: a bank
    // without a version fails at the version check below.
    if (!version.data && !bankValue.data && !programValue.data && !midiValue.data) {
        // A factory preset names its program; a state of port values only
        // has nothing of ours to restore.
        const Value preset = fetch(retrieve, handle, u.statePresetProgram);
        if (!preset.data) return LV2_STATE_SUCCESS;
        int32_t program = 0;
        if (!intOf(preset, u, program) || program < 0 || program >= kNumPrograms) return LV2_STATE_ERR_BAD_TYPE;
        core.selectProgram(program);
        return LV2_STATE_SUCCESS;
    }

    int32_t number = 0, current = 0;
    if (!intOf(version, u, number) || number < 1 || number > kVersion) return LV2_STATE_ERR_BAD_TYPE;
    if (!intOf(programValue, u, current) || current < 0 || current >= kNumPrograms) return LV2_STATE_ERR_BAD_TYPE;
    if (!isChunk(bankValue, u) || !isChunk(midiValue, u)) return LV2_STATE_ERR_BAD_TYPE;
    if (bankValue.size != kBankFileSize || midiValue.size != kMidiFileSize) return LV2_STATE_ERR_BAD_TYPE;
    std::vector<uint8_t> state = core.saveState(); // for its header
    // The resize below must shorten the state, not pad it, so its length is checked first.
    if (state.size() != PluginCore::kStateSize) return LV2_STATE_ERR_UNKNOWN;
    state.resize(kHeaderSize);
    // One byte is enough, since current is below kNumPrograms. With a bank of 1637 bytes and
    // bindings of 77, 1715 bytes follow the header.
    state.push_back((uint8_t)current);
    const auto* bank = static_cast<const uint8_t*>(bankValue.data);
    const auto* midi = static_cast<const uint8_t*>(midiValue.data);
    state.insert(state.end(), bank, bank + bankValue.size);
    state.insert(state.end(), midi, midi + midiValue.size);
    // restoreState gives a true value for a refusal, hence the reversed choice.
    return core.restoreState(state.data(), state.size()) ? LV2_STATE_ERR_BAD_TYPE : LV2_STATE_SUCCESS;
}

} // namespace tyx::lv2
