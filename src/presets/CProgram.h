// One stored program: a name of at most 24 characters and one value per
// sound parameter, each 0..1.
//
// Threads: the values are written by the user-interface thread (editor,
// host, files) and by the audio thread (MIDI controllers), and read by both,
// so each is an atomic 32-bit float. The name is written and read on the
// user-interface thread only.
#pragma once

#include "FactoryBank.h"

#include <atomic>

namespace tyx {

class CProgram {
public:
    static constexpr int kNameSize = kProgramNameLength + 1; // with the terminator

    CProgram();
    virtual ~CProgram() = default;

    // Clears the name field, then copies at most 24 characters of name.
    virtual void setName(const char* name);
    // Copies the name and its terminator; out holds kNameSize bytes.
    virtual void getName(char* out) const;
    // Index 0..17: stores the value clamped to 0..1; a NaN and any other
    // index are ignored.
    virtual void setValue(int index, float value);
    // The stored value for 0..17, -1 for any other index.
    virtual float getValue(int index) const;

private:
    char name[kNameSize];
    std::atomic<float> values[kNumSoundParameters];
};

} // namespace tyx
