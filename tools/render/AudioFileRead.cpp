// AudioFile::read on every platform: the whole file through AudioReader.
#include "AudioFile.h"
#include "AudioReader.h"

namespace {

constexpr size_t kBlockFrames = 4096;

} // namespace

bool AudioFile::read(const std::string& path, AudioBuffer& buffer, std::string& error)
{
    AudioReader reader;
    if (!reader.open(path, error)) return false;
    // Starts with zero frames because the loop below appends; the frame count from the header only
    // reserves memory.
    buffer = AudioBuffer(reader.sampleRate(), reader.channelCount(), 0);
    for (auto& channel : buffer.channels)
        channel.reserve(reader.frames());
    AudioBuffer block;
    while (reader.read(block, kBlockFrames, error)) {
        // An empty block marks the end of the file. A read error leaves the loop instead, with the
        // frames gathered so far still in buffer.
        if (block.frames() == 0) return true;
        for (size_t c = 0; c < buffer.channelCount(); ++c)
            buffer.channels[c].insert(buffer.channels[c].end(), block.channels[c].begin(), block.channels[c].end());
    }
    return false;
}
