// An input audio file read in blocks, so that a render holds one block of
// it at a time whatever the file's length. Linux: any format libsndfile
// reads. Windows (no libsndfile): WAV, its data chunk read block by block.
#pragma once

#include "AudioBuffer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    SNDFILE* file = nullptr;  // libsndfile
    std::FILE* wav = nullptr; // Windows
    uint16_t wavTag = 0, wavBits = 0;
    size_t position = 0; // Windows: frames handed out
    std::vector<float> interleaved;
    std::vector<uint8_t> raw; // Windows: one block of the data chunk
};
