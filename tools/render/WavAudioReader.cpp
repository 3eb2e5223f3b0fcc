// AudioReader on Windows, where this build has no libsndfile: WAV files only
// (16- and 24-bit PCM, 32-bit float, plain or WAVE_FORMAT_EXTENSIBLE, any
// number of channels). The chunks before the data are parsed at open; the
// samples are read from the file one block at a time. PCM is scaled by 2^15
// or 2^23, as libsndfile does, so the two builds read the same values.
#include "AudioReader.h"

#include "FileProblem.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxFormatBytes = 256; // more than any fmt chunk this reader knows

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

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

float sampleAt(const uint8_t* p, uint16_t tag, uint16_t bitsPerSample)
{
    if (tag == kFormatFloat) {
        float value;
        const uint32_t bits = le32(p);
        std::memcpy(&value, &bits, 4);
        return value;
    }
    if (bitsPerSample == 16) return float(int16_t(le16(p))) / 32768.0f;
    const int32_t value = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
    return float(value) / 8388608.0f;
}

// 64-bit offsets: a WAV file can reach 4 GB.
bool seekTo(std::FILE* file, uint64_t at) { return _fseeki64(file, (long long)at, SEEK_SET) == 0; }

uint64_t sizeOf(std::FILE* file)
{
    if (_fseeki64(file, 0, SEEK_END) != 0) return 0;
    const long long size = _ftelli64(file);
    return size > 0 ? uint64_t(size) : 0;
}

} // namespace

AudioReader::~AudioReader()
{
    if (wav) std::fclose(wav);
}

bool AudioReader::open(const std::string& path, std::string& error)
{
    wav = std::fopen(path.c_str(), "rb");
    if (!wav) {
        const std::string why = FileProblem::whyUnreadable(path);
        error = "cannot read input '" + path + "': " + (why.empty() ? "it cannot be opened for reading" : why);
        return false;
    }
    const std::string notWav = "cannot read input '" + path + "': ";
    const uint64_t fileSize = sizeOf(wav);
    uint8_t head[12];
    if (fileSize < 12 || !seekTo(wav, 0) || std::fread(head, 1, 12, wav) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        error = notWav + "not a WAV file (this Windows build reads only WAV)";
        return false;
    }
    WavFormat format;
    bool haveFormat = false;
    for (uint64_t at = 12; at + 8 <= fileSize;) {
        uint8_t chunk[8];
        if (!seekTo(wav, at) || std::fread(chunk, 1, 8, wav) != 8) break;
        const uint32_t size = le32(chunk + 4);
        const uint64_t body = at + 8;
        const uint64_t available = std::min<uint64_t>(size, fileSize - body); // a cut-off chunk reads as far as it goes
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::vector<uint8_t> bytes((size_t)std::min<uint64_t>(available, kMaxFormatBytes));
            haveFormat = std::fread(bytes.data(), 1, bytes.size(), wav) == bytes.size() && parseFormat(bytes, format);
            if (!haveFormat) {
                error = notWav + "unsupported WAV encoding (16- or 24-bit PCM, or 32-bit float)";
                return false;
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = notWav + "the WAV data comes before its format";
                return false;
            }
            source = path;
            rate = format.sampleRate;
            channels = format.channels;
            length = size_t(available / (uint64_t(format.channels) * (format.bitsPerSample / 8)));
            wavTag = format.tag;
            wavBits = format.bitsPerSample;
            return true; // the file stands at the first sample
        }
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    error = notWav + (haveFormat ? "the WAV file has no data" : "the WAV file has no format");
    return false;
}

bool AudioReader::read(AudioBuffer& block, size_t maxFrames, std::string& error)
{
    const size_t count = std::min(maxFrames, length - position);
    const size_t sampleBytes = wavBits / 8;
    const size_t frameBytes = channels * sampleBytes;
    raw.resize(count * frameBytes);
    if (std::fread(raw.data(), 1, raw.size(), wav) != raw.size()) {
        error = "cannot read input '" + source + "': it could not be read to its end";
        return false;
    }
    block.sampleRate = rate;
    block.channels.resize(channels);
    for (size_t c = 0; c < channels; ++c) {
        block.channels[c].resize(count);
        for (size_t i = 0; i < count; ++i)
            block.channels[c][i] = sampleAt(&raw[i * frameBytes + c * sampleBytes], wavTag, wavBits);
    }
    position += count;
    return true;
}
