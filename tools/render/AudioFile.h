// Audio files through libsndfile: read any format it knows into planar floats,
// write WAV, FLAC, AIFF or Ogg Vorbis chosen by the file name's extension.
#pragma once

#include "AudioBuffer.h"

#include <string>

typedef struct sf_private_tag SNDFILE;

class AudioFile {
public:
    // Sample encoding of the written file. Default: 32-bit float for WAV (the
    // plug-in's output unchanged, levels above full scale kept), 24-bit PCM for
    // FLAC and AIFF, Vorbis for Ogg.
    enum class SampleFormat {
        Default,
        Float,
        Pcm16,
        Pcm24
    };

    AudioFile() = default;
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    static bool read(const std::string& path, AudioBuffer& buffer, std::string& error);

    // Opens path for writing; done before any work so that an unwritable
    // destination is reported first.
    bool create(const std::string& path, double sampleRate, size_t channelCount, SampleFormat format,
                std::string& error);
    bool write(const AudioBuffer& buffer, std::string& error);
    bool close(std::string& error);

    // Convenience: create, write, close.
    static bool save(const std::string& path, const AudioBuffer& buffer, SampleFormat format, std::string& error);

private:
    static bool formatFor(const std::string& path, SampleFormat sampleFormat, int& format, std::string& error);

    SNDFILE* stream = nullptr;
    size_t streamChannels = 0;
    std::string streamPath;
};
