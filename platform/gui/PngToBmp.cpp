// A build tool, compiled for and run on the build machine: writes a PNG
// as a 32-bit Windows bitmap file (a BITMAPV5HEADER with red, green, blue
// and alpha masks, rows bottom-up), which windres takes as a bitmap
// resource. Every pixel and its alpha are kept as they are. With --png the
// bitmap holds the PNG file itself (BI_PNG): a fraction of the bytes, for
// the large pictures of the panel's larger scales.
//     png2bmp [--png] IN.png OUT.bmp
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

} // namespace

// A BITMAPINFOHEADER with BI_PNG and the PNG's bytes as the image.
std::vector<uint8_t> pngBitmap(const std::vector<uint8_t>& png, int width, int height)
{
    constexpr uint32_t kFileHeader = 14, kInfoHeader = 40;
    const auto pngBytes = static_cast<uint32_t>(png.size());
    std::vector<uint8_t> out;
    out.push_back('B'), out.push_back('M');
    put32(out, kFileHeader + kInfoHeader + pngBytes);
    put32(out, 0);
    put32(out, kFileHeader + kInfoHeader);
    put32(out, kInfoHeader);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height)); // positive: a compressed bitmap is never top-down
    put16(out, 1);                             // planes
    put16(out, 0);                             // bits per pixel: the PNG's own
    put32(out, 5);                             // BI_PNG
    put32(out, pngBytes);
    put32(out, 2835), put32(out, 2835); // 72 dpi
    put32(out, 0), put32(out, 0);       // no palette
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

bool writeFile(const char* path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path, "wb");
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = file && std::fclose(file) == 0;
    if (!written || !closed) std::fprintf(stderr, "png2bmp: cannot write %s\n", path);
    return written && closed;
}

int writePngBitmap(const char* in, const char* outPath)
{
    std::vector<uint8_t> png;
    if (FILE* file = std::fopen(in, "rb")) {
        uint8_t buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            png.insert(png.end(), buffer, buffer + n);
        std::fclose(file);
    }
    int width = 0, height = 0, channels = 0;
    if (png.empty() || !stbi_info_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels)) {
        std::fprintf(stderr, "png2bmp: %s is not a PNG that can be read\n", in);
        return 1;
    }
    return writeFile(outPath, pngBitmap(png, width, height)) ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--png") == 0) return writePngBitmap(argv[2], argv[3]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: png2bmp [--png] IN.png OUT.bmp\n");
        return 2;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load(argv[1], &width, &height, &channels, 4);
    if (!rgba) {
        std::fprintf(stderr, "png2bmp: %s is not a PNG that can be read\n", argv[1]);
        return 1;
    }
    constexpr uint32_t kFileHeader = 14, kInfoHeader = 124;
    const uint32_t pixelBytes = 4u * static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.push_back('B'), out.push_back('M');
    put32(out, kFileHeader + kInfoHeader + pixelBytes);
    put32(out, 0);
    put32(out, kFileHeader + kInfoHeader);
    // BITMAPV5HEADER
    put32(out, kInfoHeader);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height)); // bottom-up
    put16(out, 1);                             // planes
    put16(out, 32);                            // bits per pixel
    put32(out, 3);                             // BI_BITFIELDS
    put32(out, pixelBytes);
    put32(out, 2835), put32(out, 2835); // 72 dpi
    put32(out, 0), put32(out, 0);       // no palette
    put32(out, 0x00ff0000), put32(out, 0x0000ff00), put32(out, 0x000000ff), put32(out, 0xff000000);
    put32(out, 0x73524742); // LCS_sRGB
    for (int i = 0; i < 9 + 3; ++i)
        put32(out, 0); // end points, gamma
    put32(out, 4);     // LCS_GM_IMAGES
    put32(out, 0), put32(out, 0), put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const stbi_uc* row = rgba + 4 * static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x, row += 4) {
            out.push_back(row[2]), out.push_back(row[1]), out.push_back(row[0]), out.push_back(row[3]);
        }
    }
    stbi_image_free(rgba);
    return writeFile(argv[2], out) ? 0 : 1;
}
