// Packed device-independent bitmaps, as bitmap resources hold them (ours,
// and those a reskinning user puts in): each pixel format read into RGBA,
// rows in either order, and damaged or unknown ones refused whole.
#include "DibImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tyx::test {
namespace {

using tyx::gui::DibImage;
using tyx::gui::RgbaSurface;
using Rgba = std::array<uint8_t, 4>;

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

// A BITMAPINFOHEADER (headerSize 40) or a longer one padded with zeros
// after the masks.
std::vector<uint8_t> header(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                            uint32_t headerSize = 40, uint32_t colours = 0)
{
    std::vector<uint8_t> out;
    put32(out, headerSize);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, bits);
    put32(out, compression);
    put32(out, 0);
    put32(out, 2835), put32(out, 2835);
    put32(out, colours), put32(out, 0);
    return out;
}

// A 2 x 2 RGB PNG: top row red and green, bottom row blue and white.
const std::vector<uint8_t> kPng2x2{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc2, 0x0c, 0xff, 0x81, 0x00, 0x00, 0x1f, 0xee,
    0x05, 0xfb, 0xf1, 0xab, 0xba, 0x77, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A PNG-compressed bitmap (BI_PNG) of width x height holding `png`, its
// image size as the header says.
std::vector<uint8_t> pngDib(int32_t width, int32_t height, const std::vector<uint8_t>& png, uint32_t imageSize)
{
    auto out = header(width, height, 0, 5);
    for (int i = 0; i < 4; ++i)
        out[20 + i] = static_cast<uint8_t>(imageSize >> (8 * i));
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

Rgba at(const RgbaSurface& s, int32_t x, int32_t y)
{
    const uint8_t* p = s.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(DibImageTest, ReadsEachPixelFormatInBothRowOrders)
{
    // 2 x 2, top row red and green, bottom row blue and white.
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::array<Rgba, 4> expected; // top-left, top-right, bottom-left, bottom-right
    };
    std::vector<Case> cases;
    { // 24-bit, bottom-up, rows padded to 8 bytes
        auto b = header(2, 2, 24, 0);
        for (uint8_t v : {255, 0, 0, 255, 255, 255, 0, 0, /**/ 0, 0, 255, 0, 255, 0, 0, 0})
            b.push_back(v);
        cases.push_back({"24-bit bottom-up", b, {red, green, blue, white}});
    }
    cases.push_back({"PNG-compressed", pngDib(2, 2, kPng2x2, 75), {red, green, blue, white}});
    { // 32-bit, top-down, with alpha
        auto b = header(2, -2, 32, 0);
        for (uint32_t v : {0x80ff0000u, 0xff00ff00u, 0x000000ffu, 0x40ffffffu})
            put32(b, v);
        cases.push_back({"32-bit top-down with alpha",
                         b,
                         {Rgba{255, 0, 0, 128}, green, Rgba{0, 0, 255, 0}, Rgba{255, 255, 255, 64}}});
    }
    { // 32-bit whose fourth bytes are all 0: opaque
        auto b = header(2, -2, 32, 0);
        for (uint32_t v : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0x00ffffffu})
            put32(b, v);
        cases.push_back({"32-bit without alpha", b, {red, green, blue, white}});
    }
    { // 16-bit 5-6-5 bit fields after a 40-byte header
        auto b = header(2, -2, 16, 3);
        put32(b, 0xf800), put32(b, 0x07e0), put32(b, 0x001f);
        for (uint32_t v : {0xf800u, 0x07e0u, 0x001fu, 0xffffu})
            put16(b, v);
        cases.push_back({"16-bit 565", b, {red, green, blue, white}});
    }
    { // 32-bit bit fields in a V5 header, alpha mask included, R and B swapped
        auto b = header(2, -2, 32, 3, 124);
        put32(b, 0x000000ff), put32(b, 0x0000ff00), put32(b, 0x00ff0000), put32(b, 0xff000000);
        b.resize(124, 0);
        for (uint32_t v : {0xff0000ffu, 0xff00ff00u, 0x20ff0000u, 0xffffffffu})
            put32(b, v);
        cases.push_back({"32-bit V5 bit fields", b, {red, green, Rgba{0, 0, 255, 32}, white}});
    }
    { // 8-bit palette of three colours
        auto b = header(2, 2, 8, 0, 40, 3);
        put32(b, 0x00ff0000), put32(b, 0x0000ff00), put32(b, 0x000000ff);
        for (uint8_t v : {2, 9, 0, 0, /**/ 0, 1, 0, 0}) // index 9 is outside: black
            b.push_back(v);
        cases.push_back({"8-bit palette", b, {red, green, blue, Rgba{0, 0, 0, 255}}});
    }
    for (const Case& c : cases) {
        RgbaSurface out;
        ASSERT_TRUE(DibImage::decode(c.bytes.data(), c.bytes.size(), out)) << c.what;
        ASSERT_EQ(out.width(), 2) << c.what;
        ASSERT_EQ(out.height(), 2) << c.what;
        EXPECT_EQ(at(out, 0, 0), c.expected[0]) << c.what;
        EXPECT_EQ(at(out, 1, 0), c.expected[1]) << c.what;
        EXPECT_EQ(at(out, 0, 1), c.expected[2]) << c.what;
        EXPECT_EQ(at(out, 1, 1), c.expected[3]) << c.what;
    }
}

TEST(DibImageTest, RefusesDamagedAndUnknownBitmapsWhole)
{
    auto good = header(3, 2, 24, 0);
    good.resize(good.size() + 2 * 12, 0x55);
    RgbaSurface out(5, 5);
    ASSERT_TRUE(DibImage::decode(good.data(), good.size(), out));
    ASSERT_EQ(out.width(), 3);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 40)});
    cases.push_back({"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 39)});
    auto rle = good;
    rle[16] = 1; // BI_RLE8
    cases.push_back({"run-length compressed", rle});
    auto planes = good;
    planes[12] = 2;
    cases.push_back({"two planes", planes});
    auto zeroWidth = good;
    zeroWidth[4] = 0;
    cases.push_back({"no width", zeroWidth});
    auto huge = header(1 << 20, 1 << 20, 24, 0);
    huge.resize(4096, 0);
    cases.push_back({"larger than its bytes", huge});
    auto headerTooLong = good;
    headerTooLong[0] = 0xff, headerTooLong[1] = 0xff;
    cases.push_back({"header longer than the data", headerTooLong});
    auto bits = good;
    bits[14] = 4;
    cases.push_back({"4-bit pixels", bits});
    ASSERT_EQ(kPng2x2.size(), 75u);
    auto damagedPng = kPng2x2;
    damagedPng[45] ^= 0x40; // inside the compressed rows
    const struct {
        const char* what;
        int32_t width, height;
        std::vector<uint8_t> png;
        uint32_t imageSize;
    } pngs[] = {
        {"PNG larger than its bytes", 2, 2, kPng2x2, 76},
        {"PNG image of no size", 2, 2, kPng2x2, 0},
        {"PNG cut short", 2, 2, std::vector<uint8_t>(kPng2x2.begin(), kPng2x2.begin() + 40), 40},
        {"PNG damaged", 2, 2, damagedPng, 75},
        {"PNG of another size than the header's", 2, 1, kPng2x2, 75},
        {"PNG-compressed top-down", 2, -2, kPng2x2, 75},
        {"no PNG", 2, 2, std::vector<uint8_t>(75, 0x55), 75},
    };
    for (const auto& png : pngs)
        cases.push_back({png.what, pngDib(png.width, png.height, png.png, png.imageSize)});
    for (const Case& c : cases) {
        RgbaSurface kept(7, 1);
        EXPECT_FALSE(DibImage::decode(c.bytes.data(), c.bytes.size(), kept)) << c.what;
        EXPECT_EQ(kept.width(), 7) << c.what << ": untouched";
    }
    EXPECT_FALSE(DibImage::decode(nullptr, 100, out));
}

} // namespace
} // namespace tyx::test
