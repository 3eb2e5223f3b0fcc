// The Windows render tool's own WAV reader and writer (no libsndfile there):
// round trips of every sample format, clipping, the bytes of the header, and
// files written by other programs (WAVE_FORMAT_EXTENSIBLE, extra chunks, a
// cut-off data chunk), and the reader that hands a file out in blocks.
#include "AudioFile.h"
#include "AudioReader.h"
#include "Win32Api.h"

#include "FileContents.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low `bytes` bytes of the value, least significant first, as WAV stores its numbers:
// 0x400000 in 3 bytes becomes 00 00 40. Higher bits are dropped. `bytes` may be at most 4, since a
// shift by 32 or more is undefined for a 32-bit value.
void put(Bytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
// Copies exactly four characters and no terminator, so a tag needs its padding written out, as in
// "fmt " with the trailing space.
void put(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The reverse of put() for 4 bytes. It checks no bounds: the caller makes sure that at + 4 does
// not pass the end.
uint32_t at32(const Bytes& bytes, size_t at)
{
    // The top byte is cast before the shift because a uint8_t is promoted to a signed int, where a
    // set high bit would land in the sign.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
}

struct WavFileTest : ::testing::Test {
    // Must be declared before `folder`, which is initialised from it; members are initialised in
    // order of declaration.
    tyx::test::TempFolder scratch{"tyx-wav"};
    fs::path folder = scratch.path();
    std::string path(const char* name) const { return (folder / name).string(); }
};

// A sine of its own frequency for each channel, so swapped channels show up. The peak of 0.9 stays
// below full scale, which keeps clipping out of the round trips.
AudioBuffer ramp(size_t channels, size_t frames, double rate)
{
    AudioBuffer buffer(rate, channels, frames);
    for (size_t c = 0; c < channels; ++c)
        for (size_t i = 0; i < frames; ++i)
            buffer.channels[c][i] = float(std::sin(0.01 * double(i) * double(c + 1))) * 0.9f;
    return buffer;
}

} // namespace

TEST_F(WavFileTest, EveryFormatRoundTripsWithinItsResolution)
{
    struct Case {
        AudioFile::SampleFormat format;
        int bits;
        uint16_t tag;
        float tolerance; // half a step of the format
    };
    // Default is expected to write the same as Float: format tag 3, IEEE float, which must come
    // back exactly. The PCM cases have tag 1 and may be off by rounding to the nearest step.
    const Case cases[] = {
        {AudioFile::SampleFormat::Default, 32, 3, 0.0f},
        {AudioFile::SampleFormat::Float, 32, 3, 0.0f},
        {AudioFile::SampleFormat::Pcm16, 16, 1, 0.5f / 32768.0f},
        {AudioFile::SampleFormat::Pcm24, 24, 1, 0.5f / 8388608.0f},
    };
    for (const Case& c : cases)
        for (size_t channels : {1u, 2u}) {
            SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(channels) + " channels");
            const AudioBuffer original = ramp(channels, 1001, 48000.0); // odd: a pad byte for 24-bit mono
            std::string error;
            ASSERT_TRUE(AudioFile::save(path("x.wav"), original, c.format, error)) << error;

            const Bytes bytes = tyx::test::readBytes(path("x.wav"));
            const size_t dataBytes = 1001 * channels * size_t(c.bits / 8);
            // 12 bytes of RIFF header, 24 of "fmt " chunk and 8 of data chunk header make 44. This
            // also guards the reads at fixed offsets below.
            ASSERT_GE(bytes.size(), 44u);
            EXPECT_EQ(0, std::memcmp(bytes.data(), "RIFF", 4));
            EXPECT_EQ(bytes.size() - 8, at32(bytes, 4)) << "RIFF size";
            // These offsets hold because "fmt " comes first: 12 + 8 puts the format tag at 20, the
            // channel count at 22 and the sample rate at 24.
            EXPECT_EQ(c.tag, bytes[20] | (bytes[21] << 8));
            EXPECT_EQ(channels, size_t(bytes[22]));
            EXPECT_EQ(48000u, at32(bytes, 24));
            // Counted from the end, so chunks between "fmt " and the data do no harm, but the data
            // chunk must be the last. For 24-bit mono, 3003 data bytes, 1 pad byte and the 4 of
            // the size field put it 3008 bytes before the end.
            EXPECT_EQ(dataBytes, at32(bytes, bytes.size() - dataBytes - (dataBytes & 1) - 4)) << "data size";
            EXPECT_EQ(0u, bytes.size() & 1) << "chunks end on even offsets";

            AudioBuffer back;
            ASSERT_TRUE(AudioFile::read(path("x.wav"), back, error)) << error;
            EXPECT_EQ(48000.0, back.sampleRate);
            ASSERT_EQ(channels, back.channelCount());
            ASSERT_EQ(1001u, back.frames());
            for (size_t ch = 0; ch < channels; ++ch)
                for (size_t i = 0; i < 1001; ++i)
                    ASSERT_NEAR(original.channels[ch][i], back.channels[ch][i], c.tolerance) << ch << "/" << i;
        }
}

TEST_F(WavFileTest, PcmClipsAtFullScaleAndFloatKeepsOvers)
{
    AudioBuffer loud(44100.0, 1, 5);
    loud.channels[0] = {1.5f, -1.5f, 1.0f, -1.0f, NAN};
    std::string error;
    ASSERT_TRUE(AudioFile::save(path("pcm.wav"), loud, AudioFile::SampleFormat::Pcm16, error)) << error;
    const Bytes bytes = tyx::test::readBytes(path("pcm.wav"));
    // Five mono samples of 2 bytes each; 10 is even, so no pad byte follows them.
    const Bytes samples(bytes.end() - 10, bytes.end());
    EXPECT_EQ(Bytes({0xFF, 0x7F, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}), samples)
        << "+32767, -32768, clipped; NaN as silence";

    ASSERT_TRUE(AudioFile::save(path("float.wav"), loud, AudioFile::SampleFormat::Float, error)) << error;
    AudioBuffer back;
    ASSERT_TRUE(AudioFile::read(path("float.wav"), back, error)) << error;
    EXPECT_EQ(1.5f, back.channels[0][0]);
    EXPECT_EQ(-1.5f, back.channels[0][1]);
}

TEST_F(WavFileTest, ReadsExtensibleFilesWithOtherChunksAndACutOffEnd)
{
    // 24-bit stereo, WAVE_FORMAT_EXTENSIBLE, an odd-sized LIST chunk before
    // the data, and a data chunk that claims more than the file holds.
    Bytes wav;
    put(wav, "RIFF");
    // A RIFF size of 0, which the reader has to accept: the read below must succeed all the same.
    put(wav, 0, 4);
    put(wav, "WAVE");
    put(wav, "fmt ");
    // 16 bytes of basic format, 2 of extension size and the 22 of the extension itself.
    put(wav, 40, 4);
    // This tag only says that the real format is in the sub-format further down.
    put(wav, 0xFFFE, 2);
    put(wav, 2, 2);
    put(wav, 96000, 4);
    put(wav, 96000 * 6, 4);
    put(wav, 6, 2);
    put(wav, 24, 2);
    put(wav, 22, 2);              // extension size
    put(wav, 24, 2);              // valid bits
    put(wav, 3, 4);               // channel mask
    put(wav, 1, 2);               // sub-format: PCM
    wav.insert(wav.end(), 14, 0); // rest of the GUID
    put(wav, "LIST");
    // The size leaves out the pad byte, so the reader must skip 4 bytes to find the next tag.
    put(wav, 3, 4);
    put(wav, 0x616263, 3);
    wav.push_back(0); // pad byte
    put(wav, "data");
    // Only 14 bytes follow. At 6 bytes per stereo frame that is two whole frames and 2 bytes over.
    put(wav, 1000, 4);
    // Samples are interleaved, left then right. 0x400000 is 4194304, and divided by 8388608 gives
    // 0.5; 0xC00000 needs its sign extended to give -0.5.
    put(wav, 0x400000, 3); // +0.5
    put(wav, 0xC00000, 3); // -0.5
    // One step up and one step down from zero, to catch a lost low byte or a wrong sign extension.
    put(wav, 0x000001, 3);
    put(wav, 0xFFFFFF, 3);
    put(wav, 0x12, 2); // a partial frame at the end
    tyx::test::writeBytes(path("ext.wav"), wav);

    AudioBuffer buffer;
    std::string error;
    ASSERT_TRUE(AudioFile::read(path("ext.wav"), buffer, error)) << error;
    EXPECT_EQ(96000.0, buffer.sampleRate);
    ASSERT_EQ(2u, buffer.channelCount());
    ASSERT_EQ(2u, buffer.frames()) << "whole frames only";
    EXPECT_EQ(0.5f, buffer.channels[0][0]);
    EXPECT_EQ(-0.5f, buffer.channels[1][0]);
    EXPECT_EQ(1.0f / 8388608.0f, buffer.channels[0][1]);
    EXPECT_EQ(-1.0f / 8388608.0f, buffer.channels[1][1]);
}

// The reader takes the samples from the file as they are asked for, not all
// at open: samples changed on disk after the first block come out changed,
// and blocks of any size join up to the file written.
TEST_F(WavFileTest, TheReaderReadsTheFileBlockByBlock)
{
    const AudioBuffer written = ramp(2, 3000, 48000.0);
    std::string error;
    ASSERT_TRUE(AudioFile::save(path("blocks.wav"), written, AudioFile::SampleFormat::Float, error)) << error;

    AudioReader reader;
    ASSERT_TRUE(reader.open(path("blocks.wav"), error)) << error;
    EXPECT_EQ(48000.0, reader.sampleRate());
    ASSERT_EQ(2u, reader.channelCount());
    ASSERT_EQ(3000u, reader.frames());
    AudioBuffer block;
    ASSERT_TRUE(reader.read(block, 1000, error)) << error;
    ASSERT_EQ(1000u, block.frames());
    EXPECT_EQ(written.channels[1][999], block.channels[1][999]);

    // Frames 2000 and up become 0.25 on disk while the reader is open.
    const Bytes bytes = tyx::test::readBytes(path("blocks.wav"));
    const auto data = std::search(bytes.begin(), bytes.end(), "data", "data" + 4);
    ASSERT_NE(bytes.end(), data);
    // Skips the 4-byte tag and the 4-byte size.
    const size_t firstSample = size_t(data - bytes.begin()) + 8;
    {
        // Opening for both in and out keeps the existing contents; out alone would truncate the
        // file.
        std::fstream file(path("blocks.wav"), std::ios::in | std::ios::out | std::ios::binary);
        // 2000 frames of 2 channels and 4 bytes: 16000 bytes past the first sample. The 1000
        // unchanged frames after the first block leave room for some read-ahead in the reader.
        file.seekp(std::streamoff(firstSample + 2000 * 2 * 4));
        const float quarter = 0.25f;
        for (int i = 0; i < 2 * 1000; ++i)
            file.write(reinterpret_cast<const char*>(&quarter), 4);
        ASSERT_TRUE(file.good());
    }

    // Starts with the block already read. The requests for 1, 999 and 1000 frames then bring it to
    // 3000, so the one for 4096 meets the end and must succeed with an empty block.
    std::vector<float> right(block.channels[1]);
    for (size_t size : {1u, 999u, 1000u, 4096u}) {
        ASSERT_TRUE(reader.read(block, size, error)) << error;
        right.insert(right.end(), block.channels[1].begin(), block.channels[1].end());
    }
    ASSERT_EQ(3000u, right.size());
    ASSERT_TRUE(reader.read(block, 1000, error)) << error;
    EXPECT_EQ(0u, block.frames()) << "the end reads as an empty block";
    for (size_t n = 0; n < 2000; ++n)
        ASSERT_EQ(written.channels[1][n], right[n]) << "frame " << n;
    for (size_t n = 2000; n < 3000; ++n)
        ASSERT_EQ(0.25f, right[n]) << "frame " << n;
}

// Each refusal must return false and give a message with the expected wording; the checks look for
// a fragment, since the full path differs from run to run.
TEST_F(WavFileTest, RefusesWhatItCannotReadOrWrite)
{
    std::string error;
    AudioBuffer buffer;
    // What and which file, in the same words as the Linux build.
    EXPECT_FALSE(AudioFile::read(path("missing.wav"), buffer, error));
    EXPECT_NE(std::string::npos, error.find("missing.wav': no such file")) << error;
    // The .wav ending makes sure that the name is not the reason for the refusal.
    fs::create_directory(folder / "folder.wav");
    EXPECT_FALSE(AudioFile::read(path("folder.wav"), buffer, error));
    EXPECT_NE(std::string::npos, error.find("folder.wav': it is a folder")) << error;

    tyx::test::writeBytes(path("text.wav"), Bytes{'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(AudioFile::read(path("text.wav"), buffer, error));
    EXPECT_NE(std::string::npos, error.find("not a WAV file")) << error;

    Bytes eightBit;
    put(eightBit, "RIFF");
    // "WAVE" 4, "fmt " chunk 24 and an empty data chunk 8 make 36. The file is well formed, so
    // only its 8-bit samples are left to refuse.
    put(eightBit, 36, 4);
    put(eightBit, "WAVE");
    put(eightBit, "fmt ");
    put(eightBit, 16, 4);
    for (uint32_t v : {1u, 1u})
        put(eightBit, v, 2);
    put(eightBit, 8000, 4);
    put(eightBit, 8000, 4);
    put(eightBit, 1, 2);
    put(eightBit, 8, 2);
    put(eightBit, "data");
    put(eightBit, 0, 4);
    tyx::test::writeBytes(path("u8.wav"), eightBit);
    EXPECT_FALSE(AudioFile::read(path("u8.wav"), buffer, error));
    EXPECT_NE(std::string::npos, error.find("unsupported")) << error;

    const AudioBuffer some = ramp(2, 10, 44100.0);
    EXPECT_FALSE(AudioFile::save(path("out.flac"), some, AudioFile::SampleFormat::Default, error));
    EXPECT_NE(std::string::npos, error.find("only .wav")) << error;
    // The refusal must come before the file is created.
    EXPECT_FALSE(fs::exists(folder / "out.flac"));
    // Here the message has to name the missing folder, not the file.
    EXPECT_FALSE(AudioFile::save(path("no such folder\\x.wav"), some, AudioFile::SampleFormat::Default, error));
    EXPECT_NE(std::string::npos, error.find("no such folder' does not exist")) << error;
}
