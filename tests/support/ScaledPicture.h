// Pictures drawn at 150 % or 200 % judged against the 100 % one: a picture
// brought back to 100 % with a box filter (each 100 % pixel the area-weighted
// mean of the s x s pixels it covers), the worst difference between two
// pictures over small blocks (a shifted or missing element stands out there,
// where a mean over the whole picture would hide it), and the detail a 200 %
// picture holds beyond its own 2 x 2 means (none in a 2x enlargement by
// repeated pixels, little in a smooth one). Header-only, on plain RGBA rows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tyx::test {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<float> rgb; // 0..255, rows top first

    float at(int x, int y, int c) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c]; }
    float& at(int x, int y, int c) { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c]; }
};

// The width x height piece at (left, top) of RGBA rows `rowPixels` wide.
inline RgbPicture rgbPicture(const uint8_t* rgba, int rowPixels, int left, int top, int width, int height)
{
    RgbPicture picture{width, height, std::vector<float>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                picture.at(x, y, c) = rgba[((static_cast<std::size_t>(top + y) * rowPixels) + left + x) * 4 + c];
    return picture;
}

// The big picture (drawn at percent) brought to width x height at 100 %:
// 100 % pixel (x, y) covers the big one's x s .. (x + 1) s, where s is
// percent / 100; parts beyond its edge do not count.
inline RgbPicture boxedDown(const RgbPicture& big, int percent, int width, int height)
{
    const double s = percent / 100.0;
    RgbPicture small{width, height, std::vector<float>(static_cast<std::size_t>(width) * height * 3)};
    const auto overlap = [](double a0, double a1, int b) {
        return std::max(0.0, std::min(a1, b + 1.0) - std::max(a0, 1.0 * b));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double x0 = x * s, x1 = (x + 1) * s, y0 = y * s, y1 = (y + 1) * s;
            double sum[3] = {0, 0, 0};
            double area = 0.0;
            for (int by = static_cast<int>(y0); by < std::min(big.height, static_cast<int>(std::ceil(y1))); ++by)
                for (int bx = static_cast<int>(x0); bx < std::min(big.width, static_cast<int>(std::ceil(x1))); ++bx) {
                    const double weight = overlap(x0, x1, bx) * overlap(y0, y1, by);
                    area += weight;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += weight * big.at(bx, by, c);
                }
            for (int c = 0; c < 3; ++c)
                small.at(x, y, c) = area > 0.0 ? static_cast<float>(sum[c] / area) : 0.0f;
        }
    return small;
}

// The largest mean absolute difference (per channel, 0..255) over every
// block x block square (at every position, so that no element escapes by
// straddling a grid line) of two pictures of one size; a picture smaller
// than a square is one square.
inline float worstBlockDifference(const RgbPicture& a, const RgbPicture& b, int block)
{
    const int w = std::min(block, a.width), h = std::min(block, a.height);
    // Sums of the differences above and left of each corner.
    const int stride = a.width + 1;
    std::vector<double> sums(static_cast<std::size_t>(stride) * (a.height + 1), 0.0);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            double d = 0.0;
            for (int c = 0; c < 3; ++c)
                d += std::fabs(a.at(x, y, c) - b.at(x, y, c));
            sums[(y + 1) * stride + x + 1] =
                d + sums[y * stride + x + 1] + sums[(y + 1) * stride + x] - sums[y * stride + x];
        }
    double worst = 0.0;
    for (int top = 0; top + h <= a.height; ++top)
        for (int left = 0; left + w <= a.width; ++left) {
            const double sum = sums[(top + h) * stride + left + w] - sums[top * stride + left + w] -
                               sums[(top + h) * stride + left] + sums[top * stride + left];
            worst = std::max(worst, sum);
        }
    return static_cast<float>(worst / (3.0 * w * h));
}

// Mean squared difference of each pixel from the mean of its 2 x 2 square
// (pixels 2i, 2i + 1): what a picture at twice the size holds that one at
// the size cannot.
inline float detailBeyondPairs(const RgbPicture& big)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y + 1 < big.height; y += 2)
        for (int x = 0; x + 1 < big.width; x += 2)
            for (int c = 0; c < 3; ++c) {
                const float mean =
                    (big.at(x, y, c) + big.at(x + 1, y, c) + big.at(x, y + 1, c) + big.at(x + 1, y + 1, c)) / 4.0f;
                for (const float v :
                     {big.at(x, y, c), big.at(x + 1, y, c), big.at(x, y + 1, c), big.at(x + 1, y + 1, c)})
                    sum += (v - mean) * (v - mean), ++count;
            }
    return count ? static_cast<float>(sum / count) : 0.0f;
}

// Twice the size, each new pixel interpolated between the pixel centres
// (bilinear, edges held): the smooth enlargement a picture at 200 % must beat.
inline RgbPicture enlargedSmoothly(const RgbPicture& small)
{
    RgbPicture big{small.width * 2, small.height * 2,
                   std::vector<float>(static_cast<std::size_t>(small.width) * small.height * 12)};
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) {
            const float fx = std::clamp((x + 0.5f) / 2.0f - 0.5f, 0.0f, small.width - 1.0f);
            const float fy = std::clamp((y + 0.5f) / 2.0f - 0.5f, 0.0f, small.height - 1.0f);
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const int x1 = std::min(x0 + 1, small.width - 1), y1 = std::min(y0 + 1, small.height - 1);
            const float tx = fx - x0, ty = fy - y0;
            for (int c = 0; c < 3; ++c) {
                const float top = small.at(x0, y0, c) + (small.at(x1, y0, c) - small.at(x0, y0, c)) * tx;
                const float bottom = small.at(x0, y1, c) + (small.at(x1, y1, c) - small.at(x0, y1, c)) * tx;
                big.at(x, y, c) = top + (bottom - top) * ty;
            }
        }
    return big;
}

} // namespace tyx::test
