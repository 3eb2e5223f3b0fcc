// The host's block loop: maps file channels onto the plug-in's inputs, then
// feeds blocks through processReplacing with the transport running.
#pragma once

#include "AudioBuffer.h"
#include "ControlSchedule.h"
#include "Effect.h"
#include "HostCallback.h"

#include <vector>

class ProgressBar;

class Renderer {
public:
    // The plug-in must be resumed at the callback's rate with blockSize before processing.
    Renderer(const Effect& plugin, HostCallback& callback, int blockSize);

    // The plug-in's inputs for a file: file channel i feeds input i; a mono
    // file feeds every input; a plug-in with one input gets the mean of all
    // channels; inputs beyond the file's channels get silence. tailFrames of
    // silence are appended.
    AudioBuffer feedFor(const AudioBuffer& file, size_t tailFrames) const;

    // Renders all of feed (one channel per plug-in input) from transport
    // position 0; the result has one channel per plug-in output.
    AudioBuffer render(const AudioBuffer& feed, ProgressBar* progress);

    // Processes seconds of silence with the transport stopped, paced in real
    // time, and leaves the transport at 0. Some plug-ins finish setting
    // themselves up on a thread of their own once processing has begun;
    // in a host that runs faster than real time their first seconds would
    // otherwise not sound as they do in a live host.
    void warmUp(double seconds);

    // One block of silence with the transport playing at 0, which stays
    // there: what a plug-in derives from the host's tempo is then set.
    void processSilence();

    // Control changes to send while the transport plays, at their times
    // measured from transport position 0 (at the host's sample rate).
    void scheduleControlChanges(const std::vector<ControlChange>& changes);
    const ControlSchedule& controlSchedule() const { return controls; }

    // One block of at most blockSize() frames at the current transport
    // position, which then advances by frames while the transport plays.
    // The control changes due within the block go first, in one list.
    // inputs: one pointer per plug-in input, read only; outputs: one per
    // plug-in output. No allocation: the audio path of the host.
    void processBlock(const float* const* inputs, float* const* outputs, int frames);

    int blockSize() const { return maxBlockSize; }
    int inputs() const { return effect.inputs(); }
    int outputs() const { return effect.outputs(); }
    double position() const { return transportPosition; }

private:
    // Silent inputs and discarded outputs of one block.
    struct SilentBlock {
        SilentBlock(int inputs, int outputs, int frames);
        std::vector<std::vector<float>> silence, discarded;
        std::vector<const float*> in;
        std::vector<float*> out;
    };

    const Effect& effect;
    HostCallback& host;
    int maxBlockSize;
    double transportPosition = 0.0; // frames since the start of the transport
    bool playing = true;
    ControlSchedule controls;
    // The plug-in gets its own copy of each input block: some plug-ins use
    // their input buffers as scratch space.
    std::vector<std::vector<float>> inputBlock;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<const float*> sourcePointers;
    std::vector<float*> destinationPointers;
};
