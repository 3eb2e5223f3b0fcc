// AudioFile on Windows, where this build has no libsndfile: WAV files only,
// read and written by the small RIFF code here. Reads 16- and 24-bit PCM and
// 32-bit float (plain or WAVE_FORMAT_EXTENSIBLE), any number of channels;
// writes 16- or 24-bit PCM (clipped at full scale) or 32-bit float, little
// endian, with the sizes filled in when the file is closed. PCM is scaled by
// 2^15 or 2^23 both ways, as libsndfile does, so files match across the two.
#include "AudioFile.h"
#include "FileProblem.h"
#include "FileExtension.h"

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
    uint64_t dataBytes = 0;
    long riffSizeAt = 0, dataSizeAt = 0, factFramesAt = 0; // offsets of the sizes patched at close
    bool failed = false;
};

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 64; // RIFF sizes are 32-bit

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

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

struct WavFormat {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
};

// The fmt chunk's layout; false for encodings this reader does not know.
bool parseFormat(const std::vector<uint8_t>& chunk, WavFormat& format)
{
    if (chunk.size() < 16) return false;
    format.tag = le16(&chunk[0]);
    format.channels = le16(&chunk[2]);
    format.sampleRate = le32(&chunk[4]);
    format.bitsPerSample = le16(&chunk[14]);
    if (format.tag == kFormatExtensible && chunk.size() >= 26)
        format.tag = le16(&chunk[24]); // the sub-format GUID starts with the plain tag
    const bool pcm = format.tag == kFormatPcm && (format.bitsPerSample == 16 || format.bitsPerSample == 24);
    const bool flt = format.tag == kFormatFloat && format.bitsPerSample == 32;
    return (pcm || flt) && format.channels > 0 && format.sampleRate > 0;
}

float sampleAt(const uint8_t* p, const WavFormat& format)
{
    if (format.tag == kFormatFloat) {
        float value;
        const uint32_t bits = le32(p);
        std::memcpy(&value, &bits, 4);
        return value;
    }
    if (format.bitsPerSample == 16) return float(int16_t(le16(p))) / 32768.0f;
    const int32_t value = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
    return float(value) / 8388608.0f;
}

// Full scale 2^(bits-1), clipped to the largest code; NaN writes silence.
int32_t pcmCode(float sample, int bits)
{
    const double scale = bits == 16 ? 32768.0 : 8388608.0;
    if (!(sample == sample)) return 0;
    const double scaled = std::nearbyint(double(sample) * scale);
    return int32_t(std::clamp(scaled, -scale, scale - 1.0));
}

} // namespace

AudioFile::~AudioFile()
{
    if (stream) {
        if (stream->file) std::fclose(stream->file);
        delete stream;
    }
}

bool AudioFile::read(const std::string& path, AudioBuffer& buffer, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        const std::string why = FileProblem::whyUnreadable(path);
        error = "cannot read input '" + path + "': " + (why.empty() ? "it cannot be opened for reading" : why);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);

    const std::string notWav = "cannot read input '" + path + "': ";
    if (bytes.size() < 12 || std::memcmp(&bytes[0], "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) {
        error = notWav + "not a WAV file (this Windows build reads only WAV)";
        return false;
    }
    WavFormat format;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(&bytes[at + 4]);
        const size_t body = at + 8;
        const size_t available = std::min<size_t>(size, bytes.size() - body); // a cut-off chunk reads as far as it goes
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            haveFormat =
                parseFormat(std::vector<uint8_t>(bytes.data() + body, bytes.data() + body + available), format);
            if (!haveFormat) {
                error = notWav + "unsupported WAV encoding (16- or 24-bit PCM, or 32-bit float)";
                return false;
            }
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            if (!haveFormat) {
                error = notWav + "the WAV data comes before its format";
                return false;
            }
            const size_t frameBytes = size_t(format.channels) * (format.bitsPerSample / 8);
            const size_t frames = available / frameBytes;
            buffer = AudioBuffer(format.sampleRate, format.channels, frames);
            for (size_t i = 0; i < frames; ++i)
                for (size_t c = 0; c < format.channels; ++c)
                    buffer.channels[c][i] =
                        sampleAt(&bytes[body + i * frameBytes + c * (format.bitsPerSample / 8)], format);
            return true;
        }
        at = body + size_t(size) + (size & 1); // chunks are padded to even sizes
    }
    error = notWav + (haveFormat ? "the WAV file has no data" : "the WAV file has no format");
    return false;
}

bool AudioFile::formatFor(const std::string& path, SampleFormat sampleFormat, int& format, std::string& error)
{
    if (lowerExtension(path) != "wav") {
        error = "cannot tell the output format from '" + path + "' (this Windows build writes only .wav)";
        return false;
    }
    format = sampleFormat == SampleFormat::Pcm16 ? 16 : sampleFormat == SampleFormat::Pcm24 ? 24 : 32;
    return true;
}

bool AudioFile::create(const std::string& path, double sampleRate, size_t channelCount, SampleFormat sampleFormat,
                       std::string& error)
{
    int bits = 0;
    if (!formatFor(path, sampleFormat, bits, error)) return false;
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

    const uint32_t rate = uint32_t(sampleRate);
    const uint16_t blockAlign = uint16_t(channelCount * (bits / 8));
    std::vector<uint8_t> header{'R', 'I', 'F', 'F'};
    state->riffSizeAt = long(header.size());
    put32(header, 0);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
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
    if (state.dataBytes + uint64_t(frames) * streamChannels * bytesPerSample > kMaxDataBytes) {
        error = "cannot write output '" + streamPath + "': longer than a WAV file can hold";
        return false;
    }
    std::vector<uint8_t> out;
    out.reserve(4096 * streamChannels * bytesPerSample);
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
    if (!stream) return true;
    sf_private_tag& state = *stream;
    const uint32_t dataBytes = uint32_t(state.dataBytes);
    bool ok = !state.failed;
    if (dataBytes & 1) ok = ok && std::fputc(0, state.file) != EOF; // the data chunk's pad byte
    const uint32_t riffSize = uint32_t(state.dataSizeAt + 4 - 8) + dataBytes + (dataBytes & 1);
    const uint32_t frames = uint32_t(state.dataBytes / (streamChannels * size_t(state.bitsPerSample / 8)));
    auto patch = [&](long at, uint32_t value) {
        std::vector<uint8_t> bytes;
        put32(bytes, value);
        return std::fseek(state.file, at, SEEK_SET) == 0 && std::fwrite(bytes.data(), 1, 4, state.file) == 4;
    };
    ok = ok && patch(state.riffSizeAt, riffSize) && patch(state.dataSizeAt, dataBytes);
    if (state.isFloat) ok = ok && patch(state.factFramesAt, frames);
    ok = std::fclose(state.file) == 0 && ok;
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
    return file.create(path, buffer.sampleRate, buffer.channelCount(), format, error) && file.write(buffer, error) &&
           file.close(error);
}
