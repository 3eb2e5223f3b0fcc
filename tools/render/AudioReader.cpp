/*
 * Decodes an audio file block by block through libsndfile into planar floats. A successful open
 * must come first: it stores the rate, channel count and length that read relies on, and the
 * handle stays open until the destructor.
 */
#include "AudioReader.h"

#include "FileProblem.h"

#include <sndfile.h>

AudioReader::~AudioReader()
{
    if (file) sf_close(file);
}

bool AudioReader::open(const std::string& path, std::string& error)
{
    SF_INFO info{};
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // An empty reason means the path itself showed no problem, so the message blames the
        // content.
        const std::string why = FileProblem::whyUnreadable(path);
        error = "cannot read input '" + path +
                "': " + (why.empty() ? "not an audio file this program reads (WAV, FLAC, AIFF, Ogg Vorbis, ...)" : why);
        return false;
    }
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
        error = "input '" + path + "' has no usable sample rate or channels";
        return false;
    }
    source = path;
    rate = info.samplerate;
    channels = (size_t)info.channels;
    length = (size_t)info.frames;
    return true;
}

bool AudioReader::read(AudioBuffer& block, size_t maxFrames, std::string& error)
{
    interleaved.resize(maxFrames * channels);
    const sf_count_t got = sf_readf_float(file, interleaved.data(), (sf_count_t)maxFrames);
    // A count below maxFrames is no error in itself, so the library's error state is checked too.
    if (got < 0 || sf_error(file) != SF_ERR_NO_ERROR) {
        error = "cannot read input '" + source + "': " + sf_strerror(file);
        return false;
    }
    block.sampleRate = rate;
    block.channels.resize(channels);
    for (size_t c = 0; c < channels; ++c) {
        // Sized to what arrived, so the last block may be shorter and the one after it empty.
        block.channels[c].resize((size_t)got);
        for (size_t i = 0; i < (size_t)got; ++i)
            block.channels[c][i] = interleaved[i * channels + c];
    }
    return true;
}
