// AudioFile on Windows, where this build has no libsndfile: WAV files only,
// written by the small RIFF code here (WavAudioReader.cpp reads them).
// Writes 16- or 24-bit PCM (clipped at full scale) or 32-bit float, little
// endian, with the sizes filled in when the file is closed. PCM is scaled by
// 2^15 or 2^23, as libsndfile does, so files match across the two builds.
#include "AudioFile.h"
#include "FileExtension.h"
#include "FileProblem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

// The opaque writer state that AudioFile.h names after libsndfile's handle.
struct sf_private_tag {
    std::FILE* file = nullptr;
    int bitsPerSample = 32;
    bool isFloat = true;
    // Sample bytes written so far, without header or pad byte; close() derives the patched sizes
    // from it.
    uint64_t dataBytes = 0;
    long riffSizeAt = 0, dataSizeAt = 0, factFramesAt = 0; // offsets of the sizes patched at close
    // Stays set after a short write, so close() reports the failure too.
    bool failed = false;
};

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// The 64 bytes spared cover what the RIFF size counts besides the samples: at most 50 header bytes
// and one pad byte. The limit also lets close() narrow dataBytes to 32 bits without loss.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 64; // RIFF sizes are 32-bit

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Full scale 2^(bits-1), clipped to the largest code; NaN writes silence.
int32_t pcmCode(float sample, int bits)
{
    // At 16 bits 0.5 becomes 16384 and -1.0 becomes -32768, while 1.0 scales to 32768 and is
    // clipped to 32767.
    const double scale = bits == 16 ? 32768.0 : 8388608.0;
    // Only NaN differs from itself. It would pass through the clamp, and converting it to an
    // integer is undefined.
    if (!(sample == sample)) return 0;
    const double scaled = std::nearbyint(double(sample) * scale);
    return int32_t(std::clamp(scaled, -scale, scale - 1.0));
}

} // namespace

AudioFile::~AudioFile()
{
    // Reached with a stream only when close() has not run; the file is closed but its sizes stay
    // unpatched, so a finished file needs close().
    if (stream) {
        if (stream->file) std::fclose(stream->file);
        delete stream;
    }
}

bool AudioFile::formatFor(const std::string& path, SampleFormat sampleFormat, int& format, std::string& error)
{
    if (lowerExtension(path) != "wav") {
        error = "cannot tell the output format from '" + path + "' (this Windows build writes only .wav)";
        return false;
    }
    // format is the bit depth here; whatever is not Pcm16 or Pcm24 becomes 32-bit float.
    format = sampleFormat == SampleFormat::Pcm16 ? 16 : sampleFormat == SampleFormat::Pcm24 ? 24 : 32;
    return true;
}

bool AudioFile::create(const std::string& path, double sampleRate, size_t channelCount, SampleFormat sampleFormat,
                       std::string& error)
{
    int bits = 0;
    // Both checks come before fopen(), whose "wb" mode empties an existing file.
    if (!formatFor(path, sampleFormat, bits, error)) return false;
    // These limits keep the header fields in range: 64 channels of 4 bytes make a frame of 256
    // bytes, and at 4 MHz about 1.02e9 bytes a second, which fits 32 bits.
    if (channelCount == 0 || channelCount > 64 || sampleRate < 1.0 || sampleRate > 4.0e6) {
        error = "cannot write " + std::to_string(channelCount) + " channels at " + std::to_string((int)sampleRate) +
                " Hz to '" + path + "' in that format";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write output '" + path + "': " + FileProblem::whyUnwritable(path);
        return false;
    }
    auto* state = new sf_private_tag;
    state->file = file;
    state->bitsPerSample = bits;
    state->isFloat = bits == 32;

    // The header holds whole Hz, so a fraction is dropped.
    const uint32_t rate = uint32_t(sampleRate);
    const uint16_t blockAlign = uint16_t(channelCount * (bits / 8));
    std::vector<uint8_t> header{'R', 'I', 'F', 'F'};
    state->riffSizeAt = long(header.size());
    // The zero sizes are placeholders; their offsets are noted just before each is written. For
    // PCM the data size lands at offset 40, for float at 54.
    put32(header, 0);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The float layout is 2 bytes longer for the extension size written below.
    put32(header, state->isFloat ? 18 : 16);
    put16(header, state->isFloat ? kFormatFloat : kFormatPcm);
    put16(header, uint32_t(channelCount));
    put32(header, rate);
    put32(header, rate * blockAlign);
    put16(header, blockAlign);
    put16(header, uint32_t(bits));
    if (state->isFloat) {
        put16(header, 0); // no extension
        header.insert(header.end(), {'f', 'a', 'c', 't'});
        put32(header, 4);
        state->factFramesAt = long(header.size());
        put32(header, 0);
    }
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    state->dataSizeAt = long(header.size());
    put32(header, 0);
    state->failed = std::fwrite(header.data(), 1, header.size(), file) != header.size();

    // Handed over before the failure check, so that the destructor closes the file after a failed
    // header write as well.
    stream = state;
    streamChannels = channelCount;
    streamPath = path;
    if (state->failed) {
        error = "cannot write output '" + path + "'";
        return false;
    }
    return true;
}

bool AudioFile::write(const AudioBuffer& buffer, std::string& error)
{
    sf_private_tag& state = *stream;
    const size_t bytesPerSample = size_t(state.bitsPerSample / 8);
    const size_t frames = buffer.frames();
    // Checked before the first byte goes out, so a buffer that does not fit is refused whole and
    // what was written earlier can still be closed properly.
    if (state.dataBytes + uint64_t(frames) * streamChannels * bytesPerSample > kMaxDataBytes) {
        error = "cannot write output '" + streamPath + "': longer than a WAV file can hold";
        return false;
    }
    std::vector<uint8_t> out;
    out.reserve(4096 * streamChannels * bytesPerSample);
    // Converting 4096 frames at a time bounds the temporary memory whatever the buffer's length.
    for (size_t start = 0; start < frames; start += 4096) {
        out.clear();
        const size_t count = std::min<size_t>(4096, frames - start);
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < streamChannels; ++c) {
                const float sample = buffer.channels[c][start + i];
                uint32_t code = 0;
                if (state.isFloat)
                    std::memcpy(&code, &sample, 4);
                else
                    code = uint32_t(pcmCode(sample, state.bitsPerSample));
                // Low byte first. A negative code keeps its two's complement bytes: -2 at 24 bits
                // is written as FE FF FF.
                for (size_t b = 0; b < bytesPerSample; ++b)
                    out.push_back(uint8_t(code >> (8 * b)));
            }
        if (std::fwrite(out.data(), 1, out.size(), state.file) != out.size()) {
            state.failed = true;
            error = "cannot write output '" + streamPath + "'";
            return false;
        }
        state.dataBytes += out.size();
    }
    return true;
}

bool AudioFile::close(std::string& error)
{
    // Closing twice, or without a successful open, does nothing and succeeds.
    if (!stream) return true;
    sf_private_tag& state = *stream;
    const uint32_t dataBytes = uint32_t(state.dataBytes);
    bool ok = !state.failed;
    // Must precede the patches, which move the file position away from the end. One mono 24-bit
    // frame is 3 bytes and gets a pad.
    if (dataBytes & 1) ok = ok && std::fputc(0, state.file) != EOF; // the data chunk's pad byte
    // The RIFF size leaves out its own first 8 bytes. For PCM with 100 data bytes it is 40 + 4 - 8
    // + 100 = 136; a pad byte counts here but not in the data size.
    const uint32_t riffSize = uint32_t(state.dataSizeAt + 4 - 8) + dataBytes + (dataBytes & 1);
    const uint32_t frames = uint32_t(state.dataBytes / (streamChannels * size_t(state.bitsPerSample / 8)));
    auto patch = [&](long at, uint32_t value) {
        std::vector<uint8_t> bytes;
        put32(bytes, value);
        return std::fseek(state.file, at, SEEK_SET) == 0 && std::fwrite(bytes.data(), 1, 4, state.file) == 4;
    };
    ok = ok && patch(state.riffSizeAt, riffSize) && patch(state.dataSizeAt, dataBytes);
    if (state.isFloat) ok = ok && patch(state.factFramesAt, frames);
    // fclose() stands first so that it runs even after a failure; buffered bytes may fail to reach
    // the disk only at this point.
    ok = std::fclose(state.file) == 0 && ok;
    // Released on failure too, which keeps the destructor from closing the file a second time.
    delete stream;
    stream = nullptr;
    if (!ok) {
        error = "cannot finish output '" + streamPath + "'";
        return false;
    }
    return true;
}

bool AudioFile::save(const std::string& path, const AudioBuffer& buffer, SampleFormat format, std::string& error)
{
    AudioFile file;
    // The first step that fails stops the chain with its message in error; the local object's
    // destructor then closes a file still open, which stays on disk incomplete.
    return file.create(path, buffer.sampleRate, buffer.channelCount(), format, error) && file.write(buffer, error) &&
           file.close(error);
}
