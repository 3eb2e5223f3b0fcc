// An effect with no sound of its own that talks to the current
// RecordingHost: what a toolkit or control test needs under an editor.
#pragma once

#include "AudioEffectX.h"
#include "RecordingHost.h"

namespace tyx::test {

class TestEffect : public AudioEffectX {
public:
    explicit TestEffect(VstInt32 programs = 1, VstInt32 parameters = 4)
        : AudioEffectX(RecordingHost::callback, programs, parameters)
    {}
    void processReplacing(float**, float**, VstInt32) override {}
};

} // namespace tyx::test
