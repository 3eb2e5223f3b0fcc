// The messages between the panel (a UI process of its own, without
// instance-access) and the plug-in: atom objects, the panel's through the
// control port (atom:eventTransfer), the plug-in's through the notify port.
// The sound parameters are not messages: the panel writes their ports and
// follows them through port_event.
//
//   panel -> plug-in
//     #Hello                                   send #Status now, and from now on when it changes
//     #Select    #index Int #request Int       select program 0..16 (answered by #Loaded)
//     #Rename    #name String                  rename the current program
//     #Tempo     #value Float                  the panel's tempo control, 0..1
//     #Load      #kind Int #data Chunk #request Int [#index Int]
//                                              a file's bytes (StoreBytes), taken whole or refused;
//                                              a preset into program #index (else the current one)
//     #Fetch     #kind Int #request Int [#index Int]
//                                              the bytes to save (a preset of program #index)
//     #Learn / #Unlearn  #value Int            arm (1) or end (0)
//     #StoreMidi                               record the bindings for every new instance
//
//   plug-in -> panel
//     #Status    #index Int #names Chunk #values Chunk #bindings Chunk #value Int
//                current program, StatusRecord's names, values, controllers and
//                learn flags (bit 0 learn, bit 1 unlearn)
//     #Display   #data Chunk                   DisplayRecord, about 30 times a second
//     #Loaded    #request Int [#error String]  the outcome of a #Load
//     #Bytes     #request Int #data Chunk      the answer to a #Fetch (empty: none)
#pragma once

#include "CProgram.h"
#include "ParameterIndex.h"
#include "PresetFiles.h"

#include <cstdint>

namespace tyx::lv2 {

// What the panel shows of the store and the MIDI map, as the plug-in last
// told it; compared byte for byte to send only changes.
struct StatusRecord {
    int32_t current = 0;
    char names[kNumPrograms][CProgram::kNameSize] = {};
    float values[kNumSoundParameters] = {};
    int32_t controllers[kNumSoundParameters] = {};
    int32_t learnFlags = 0; // bit 0 learn armed, bit 1 unlearn armed
};

// The engine's display snapshot and the tempo.
struct DisplayRecord {
    float oscPhase = 0.0f;
    float level = 0.0f;
    int32_t currentDelayMs = 0;
    int32_t nominalDelayMs = 0;
    int32_t tick = 0;
    float tempo = 120.0f;
};

constexpr int32_t kLearnFlag = 1;
constexpr int32_t kUnlearnFlag = 2;

// The longest #Load and #Bytes payload: a bank.
constexpr uint32_t kMaxFileBytes = kBankFileSize;

} // namespace tyx::lv2
