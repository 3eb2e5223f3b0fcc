// A render from an input file into an output file one block at a time: the
// file's channels mapped onto the plug-in's inputs block by block, then the
// tail of silence, in blocks of the host's block size across the whole run
// as if file and tail were one signal. Memory stays bounded whatever the
// file's length; only a plot keeps the whole signals.
#pragma once

#include "AudioBuffer.h"

#include <string>

class AudioFile;
class AudioReader;
class ProgressBar;
class Renderer;

class StreamRender {
public:
    // What the run wrote, for the summary line and the warnings.
    struct Summary {
        size_t frames = 0;
        size_t channels = 0;
        size_t nonFiniteInput = 0;  // read as 0
        size_t nonFiniteOutput = 0; // written as 0
        double peak = 0.0;
        double squaredDifference = 0.0; // output against the input feeding it
    };

    StreamRender(Renderer& renderer, AudioReader& input, size_t tailFrames);

    // Keeps the whole feed and output for a plot.
    void keepSignals() { keeping = true; }

    bool run(AudioFile& output, ProgressBar* progress, std::string& error);

    const Summary& summary() const { return written; }
    const AudioBuffer& feed() const { return keptFeed; }
    const AudioBuffer& output() const { return keptOutput; }

private:
    // The next block's feed: blockSize frames of file and then of tail, fewer
    // only at the very end; empty when both are used up.
    bool nextFeed(AudioBuffer& feed, std::string& error);
    void account(const AudioBuffer& feed, AudioBuffer& block);
    static void append(AudioBuffer& whole, const AudioBuffer& block);

    Renderer& renderer;
    AudioReader& reader;
    size_t tailLeft;
    bool fileEnded = false;
    bool keeping = false;
    AudioBuffer fileBlock, readBlock;
    AudioBuffer keptFeed, keptOutput;
    Summary written;
};
