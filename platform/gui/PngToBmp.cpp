// A build tool, compiled for and run on the build machine: writes a PNG
// as a 32-bit Windows bitmap file (a BITMAPV5HEADER with red, green, blue
// and alpha masks, rows bottom-up), which windres takes as a bitmap
// resource. Every pixel and its alpha are kept as they are.
//     png2bmp IN.png OUT.bmp
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdio>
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

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: png2bmp IN.png OUT.bmp\n");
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
    FILE* file = std::fopen(argv[2], "wb");
    const bool written = file && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (file && std::fclose(file) != 0) return 1;
    if (!written) {
        std::fprintf(stderr, "png2bmp: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
