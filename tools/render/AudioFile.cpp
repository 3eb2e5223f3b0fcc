/*
 * Writes planar float audio through libsndfile, with the path's extension choosing the container
 * and the requested sample format the encoding. A caller runs create, then write once or more,
 * then close; the three share the open stream, its channel count and its path. The save function
 * does the whole sequence on a local object. Failures return false with a message in error.
 */
#include "AudioFile.h"
#include "FileExtension.h"
#include "FileProblem.h"

#include <sndfile.h>

#include <algorithm>

namespace {

constexpr sf_count_t kChunkFrames = 4096;

} // namespace

AudioFile::~AudioFile()
{
    if (stream) sf_close(stream);
}

bool AudioFile::formatFor(const std::string& path, SampleFormat sampleFormat, int& format, std::string& error)
{
    const std::string extension = lowerExtension(path);
    int container = 0;
    SampleFormat encoding = sampleFormat;
    if (extension == "wav") {
        container = SF_FORMAT_WAV;
        // WAV must settle Default here, before the general fallback below would turn it into
        // 24-bit PCM.
        if (encoding == SampleFormat::Default) encoding = SampleFormat::Float;
    } else if (extension == "flac") {
        container = SF_FORMAT_FLAC;
        if (encoding == SampleFormat::Float) {
            error = "FLAC cannot hold float samples; use --format pcm16 or pcm24";
            return false;
        }
    } else if (extension == "aif" || extension == "aiff") {
        container = SF_FORMAT_AIFF;
    } else if (extension == "ogg" || extension == "oga") {
        format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; // lossy: the sample format does not apply
        return true;
    } else {
        error = "cannot tell the output format from '" + path + "' (use .wav, .flac, .aiff or .ogg)";
        return false;
    }
    // Only FLAC and AIFF can still carry Default here: an .aiff path with no format requested ends
    // as SF_FORMAT_AIFF | SF_FORMAT_PCM_24.
    if (encoding == SampleFormat::Default) encoding = SampleFormat::Pcm24;
    const int subtype = encoding == SampleFormat::Float   ? SF_FORMAT_FLOAT
                        : encoding == SampleFormat::Pcm16 ? SF_FORMAT_PCM_16
                                                          : SF_FORMAT_PCM_24;
    format = container | subtype;
    return true;
}

bool AudioFile::create(const std::string& path, double sampleRate, size_t channelCount, SampleFormat sampleFormat,
                       std::string& error)
{
    SF_INFO info{};
    if (!formatFor(path, sampleFormat, info.format, error)) return false;
    info.samplerate = (int)sampleRate;
    info.channels = (int)channelCount;
    // Tested before sf_open, which truncates an existing file in write mode, so an unsupported
    // combination leaves the destination untouched.
    if (!sf_format_check(&info)) {
        error = "cannot write " + std::to_string(channelCount) + " channels at " + std::to_string(info.samplerate) +
                " Hz to '" + path + "' in that format";
        return false;
    }
    stream = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!stream) {
        error = "cannot write output '" + path + "': " + FileProblem::whyUnwritable(path);
        return false;
    }
    // Integer formats clip at full scale instead of wrapping around.
    sf_command(stream, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    streamChannels = channelCount;
    streamPath = path;
    return true;
}

// The buffer needs at least streamChannels channels, all as long as the first, because frames()
// measures only channel 0.
bool AudioFile::write(const AudioBuffer& buffer, std::string& error)
{
    std::vector<float> interleaved((size_t)kChunkFrames * streamChannels);
    const size_t frames = buffer.frames();
    // 10000 frames go out as chunks of 4096, 4096 and 1808.
    for (size_t start = 0; start < frames; start += (size_t)kChunkFrames) {
        const size_t count = std::min((size_t)kChunkFrames, frames - start);
        // In stereo, frame 2 of channel 1 lands at index 2 * 2 + 1 = 5.
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < streamChannels; ++c)
                interleaved[i * streamChannels + c] = buffer.channels[c][start + i];
        if (sf_writef_float(stream, interleaved.data(), (sf_count_t)count) != (sf_count_t)count) {
            error = "cannot write output '" + streamPath + "': " + sf_strerror(stream);
            return false;
        }
    }
    return true;
}

bool AudioFile::close(std::string& error)
{
    // A second close, or one without an open stream, succeeds and does nothing.
    if (!stream) return true;
    const int status = sf_close(stream);
    // Cleared even when closing failed, since the handle is gone and the destructor would
    // otherwise close it again.
    stream = nullptr;
    if (status != 0) {
        error = "cannot finish output '" + streamPath + "': " + sf_error_number(status);
        return false;
    }
    return true;
}

bool AudioFile::save(const std::string& path, const AudioBuffer& buffer, SampleFormat format, std::string& error)
{
    AudioFile file;
    // The first failure ends the chain; if write fails, the destructor of the local object closes
    // the stream.
    return file.create(path, buffer.sampleRate, buffer.channelCount(), format, error) && file.write(buffer, error) &&
           file.close(error);
}
