/*
 * Turns a canvas into the bytes of a PNG and stores them in a file. The pixels pass through a row
 * filter and then zlib, and the result goes into the image chunk between the header and end
 * chunks. Encoding happens wholly in memory, and a zlib failure or a failed write ends in a
 * std::runtime_error.
 */
#include "PngFile.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace {

// PNG stores its integers with the most significant byte first, whatever the machine's own order:
// 300 becomes 0, 0, 1, 44.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (const int shift : {24, 16, 8, 0})
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data and the CRC of type and data.
void chunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data)
{
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, so that the CRC below leaves the length out, as PNG
    // demands.
    const std::size_t start = out.size();
    // Four of the five characters: the literal's closing null must not reach the file.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Each row: filter type 1 (Sub), then every byte less the one a pixel before.
// On this artwork (smooth gradients, brushed metal) Sub packs best of the five.
std::vector<std::uint8_t> filteredRows(const Canvas& canvas)
{
    const std::vector<std::uint8_t> rgba = canvas.toRgba8();
    const std::size_t width = static_cast<std::size_t>(canvas.width());
    std::vector<std::uint8_t> rows;
    // Three bytes a pixel plus the filter byte that leads the row.
    rows.reserve((width * 3 + 1) * static_cast<std::size_t>(canvas.height()));
    for (int y = 0; y < canvas.height(); ++y) {
        rows.push_back(1);
        const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        // The source has four bytes a pixel and alpha is skipped. The first pixel has no left
        // neighbour and is stored whole; later differences wrap modulo 256, so 10 after 20 is
        // stored as 246 and a reader's addition wraps back to 10.
        for (std::size_t x = 0; x < width; ++x)
            for (std::size_t c = 0; c < 3; ++c)
                rows.push_back(static_cast<std::uint8_t>(row[x * 4 + c] - (x > 0 ? row[(x - 1) * 4 + c] : 0)));
    }
    return rows;
}

std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& bytes)
{
    z_stream stream{};
    // Window bits of 15, positive, give the zlib header and checksum that PNG expects round the
    // deflate data.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start");
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room to
    // complete.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Freed before the result is tested, so that the throw below does not leak zlib's state.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib cannot compress the picture");
    return out;
}

} // namespace

std::vector<std::uint8_t> PngFile::encode(const Canvas& canvas)
{
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(canvas.width()));
    put32(header, static_cast<std::uint32_t>(canvas.height()));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", deflated(filteredRows(canvas)));
    // An empty chunk: length 0, and a CRC over the type alone.
    chunk(png, "IEND", {});
    return png;
}

void PngFile::write(const std::string& path, const Canvas& canvas)
{
    // Encoded before the file is opened, so a zlib failure leaves an existing file untouched.
    const std::vector<std::uint8_t> png = encode(canvas);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffer, so the one test below covers a failed open, write or flush.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}
