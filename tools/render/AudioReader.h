// An input audio file read in blocks, so that a render holds one block of
// it at a time whatever the file's length. Linux: any format libsndfile
// reads. Windows (no libsndfile): WAV, read whole by AudioFile and handed
// out in blocks.
#pragma once

#include "AudioBuffer.h"

#include <string>

typedef struct sf_private_tag SNDFILE;

class AudioReader {
public:
    AudioReader() = default;
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    // False with a one-line message when path is no audio file this build reads.
    bool open(const std::string& path, std::string& error);

    double sampleRate() const { return rate; }
    size_t channelCount() const { return channels; }
    size_t frames() const { return length; } // as the file's header gives it

    // The next frames, at most maxFrames, into block (channelCount channels
    // of the frames read); 0 at the end. False with a message on a read error.
    bool read(AudioBuffer& block, size_t maxFrames, std::string& error);

private:
    std::string source;
    double rate = 0.0;
    size_t channels = 0;
    size_t length = 0;
    SNDFILE* file = nullptr; // libsndfile
    AudioBuffer whole;       // Windows: the file read at open
    size_t position = 0;     // Windows: frames handed out
    std::vector<float> interleaved;
};
