// The committed artwork: every bitmap exists at the size and frame layout the
// editor needs, carries the panel behind it, shows its states the right way
// round, and is exactly what tyx-draw-artwork draws today.
#include "ArtworkImage.h"
#include "BitmapTable.h"
#include "Scale.h"
#include "FileContents.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tyx::test::readFile;

namespace {

const fs::path kDocsDir = fs::path(TYX_SOURCE_DIR) / "docs" / "artwork";

// The artwork's table of bitmaps (sizes, frames and where each control sits),
// which the artwork program checks against the editor's panel layout.
using Expected = BitmapSpec;
const auto& kExpected = kBitmaps;

const Expected& expected(int id)
{
    return *std::find_if(kExpected.begin(), kExpected.end(), [id](const Expected& e) { return e.id == id; });
}

// Mean brightness of one frame, or of a part of it.
float frameBrightness(const Image& image, int id, int frame, int left, int top, int right, int bottom)
{
    const int y0 = frame * expected(id).frameHeight;
    return image.meanBrightness(left, y0 + top, right, y0 + bottom);
}

float frameBrightness(const Image& image, int id, int frame)
{
    const Expected& e = expected(id);
    return frameBrightness(image, id, frame, 0, 0, e.width, e.frameHeight);
}

} // namespace

TEST(Artwork, EveryBitmapHasItsSizeAndIsOpaque)
{
    for (const Expected& e : kExpected) {
        SCOPED_TRACE("bitmap " + std::to_string(e.id));
        const Image image = loadBitmap(e.id);
        ASSERT_FALSE(image.rgba.empty()) << "missing or unreadable";
        EXPECT_EQ(image.width, e.width);
        EXPECT_EQ(image.height, e.frameHeight * e.frames);
        bool opaque = true;
        for (std::size_t i = 3; i < image.rgba.size(); i += 4)
            opaque = opaque && image.rgba[i] == 255;
        EXPECT_TRUE(opaque) << "the toolkit draws these bitmaps without blending";
    }
}

// The folder holds the 100 % PNGs and one folder per other scale, and
// nothing else; every PNG in them has an entry in the table.
TEST(Artwork, NoPngWithoutAnEntryInTheLayout)
{
    for (const int percent : tyx::gui::kScales) {
        const fs::path folder = percent == 100 ? kPngDir : kPngDir / std::to_string(percent);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (percent == 100 && entry.is_directory()) {
                const std::string name = entry.path().filename().string();
                EXPECT_TRUE(name == "150" || name == "200") << entry.path();
                continue;
            }
            EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
            const std::string stem = entry.path().stem().string();
            const int id = std::atoi(stem.c_str());
            EXPECT_TRUE(std::any_of(kExpected.begin(), kExpected.end(), [id](const Expected& e) { return e.id == id; }))
                << entry.path();
        }
    }
}

// Each control bitmap starts from the piece of front panel behind its
// control, so the control sits seamlessly on the panel: along the border of
// its rest frame (off, dark, minimum) many pixels equal the panel's. A bitmap
// drawn for the wrong place, even one pixel off, fails because the brushed
// texture differs. Lit and hover frames may light up to their edges.
TEST(Artwork, ControlFramesCarryThePanelBehindTheirControl)
{
    const Image panel = loadBitmap(128);
    ASSERT_FALSE(panel.rgba.empty());
    for (const Expected& e : kExpected) {
        if (e.id == 128 || e.id == 129) continue;
        SCOPED_TRACE("bitmap " + std::to_string(e.id));
        const Image image = loadBitmap(e.id);
        ASSERT_EQ(image.height, e.frameHeight * e.frames);
        int same = 0;
        int border = 0;
        for (int y = 0; y < e.frameHeight; ++y) {
            for (int x = 0; x < e.width; ++x) {
                if (x != 0 && y != 0 && x != e.width - 1 && y != e.frameHeight - 1) continue;
                ++border;
                same += std::equal(image.at(x, y), image.at(x, y) + 3, panel.at(e.left + x, e.top + y));
            }
        }
        EXPECT_GE(same * 4, border) << same << " of " << border << " border pixels match the panel";
    }
}

// The dark ink of the name field and the controller display (76, 76, 72)
// is printed over the panel picture: the panel must be light there.
TEST(Artwork, TextFieldsOfTheStripAreLightOnThePanel)
{
    const Image panel = loadBitmap(128);
    ASSERT_FALSE(panel.rgba.empty());
    EXPECT_GT(panel.meanBrightness(127, 88, 238, 98), 170.0f);
    EXPECT_GT(panel.meanBrightness(722, 88, 808, 98), 170.0f);
    EXPECT_LT(panel.meanBrightness(400, 10, 430, 30), 90.0f) << "the panel itself is dark";
}

TEST(Artwork, KnobPointerTurnsThroughEveryFrame)
{
    for (const int id : {131, 132, 133, 136, 148, 149, 150, 151}) {
        SCOPED_TRACE("knob " + std::to_string(id));
        const Image image = loadBitmap(id);
        const Expected& e = expected(id);
        ASSERT_EQ(image.height, e.frameHeight * 101);
        const std::size_t frameBytes = static_cast<std::size_t>(e.width) * e.frameHeight * 4;
        for (int frame = 1; frame < 101; ++frame) {
            const auto previous = image.rgba.begin() + static_cast<std::ptrdiff_t>((frame - 1) * frameBytes);
            const auto current = previous + static_cast<std::ptrdiff_t>(frameBytes);
            EXPECT_FALSE(std::equal(previous, current, current)) << "frames " << frame - 1 << " and " << frame;
        }
        // At the minimum the pointer is at the lower left, at the maximum at the
        // lower right: the cream pointer brightens that quarter of the knob.
        const int cx = e.width / 2;
        const int cy = e.frameHeight / 2;
        const float lowLeftAtMin = frameBrightness(image, id, 0, cx - 9, cy + 2, cx - 2, cy + 9);
        const float lowLeftAtMax = frameBrightness(image, id, 100, cx - 9, cy + 2, cx - 2, cy + 9);
        const float lowRightAtMin = frameBrightness(image, id, 0, cx + 2, cy + 2, cx + 9, cy + 9);
        const float lowRightAtMax = frameBrightness(image, id, 100, cx + 2, cy + 2, cx + 9, cy + 9);
        EXPECT_GT(lowLeftAtMin, lowLeftAtMax + 10.0f);
        EXPECT_GT(lowRightAtMax, lowRightAtMin + 10.0f);
    }
}

// Off and on, up and pressed, dark and lit must look clearly different, and
// the lit state must be the brighter one where the table puts an LED.
TEST(Artwork, TwoStateBitmapsShowOffThenOn)
{
    for (const int id : {130, 134, 135, 137, 147, 152, 138, 139, 155}) {
        const Image image = loadBitmap(id);
        const Expected& e = expected(id);
        ASSERT_EQ(image.height, e.frameHeight * 2) << id;
        const std::size_t frameBytes = static_cast<std::size_t>(e.width) * e.frameHeight * 4;
        int differing = 0;
        for (std::size_t i = 0; i < frameBytes; ++i)
            differing += image.rgba[i] != image.rgba[frameBytes + i];
        EXPECT_GT(differing, static_cast<int>(frameBytes / 20)) << id;
    }
    // Buttons with an LED: the LED sits at the top of the 26-pixel frames.
    for (const int id : {134, 135, 137, 147}) {
        const Image image = loadBitmap(id);
        const int w = expected(id).width;
        EXPECT_GT(frameBrightness(image, id, 1, w / 2 - 3, 2, w / 2 + 3, 9),
                  frameBrightness(image, id, 0, w / 2 - 3, 2, w / 2 + 3, 9) + 30.0f)
            << id;
    }
    const Image bypass = loadBitmap(145);
    EXPECT_GT(frameBrightness(bypass, 145, 1), frameBrightness(bypass, 145, 0) + 20.0f);
}

TEST(Artwork, RateLedAndMeterBrightenFrameByFrame)
{
    const Image rate = loadBitmap(153);
    for (int frame = 1; frame < 101; ++frame)
        EXPECT_GE(frameBrightness(rate, 153, frame), frameBrightness(rate, 153, frame - 1)) << frame;
    EXPECT_GT(frameBrightness(rate, 153, 100), frameBrightness(rate, 153, 0) + 30.0f);

    const Image meter = loadBitmap(146);
    for (int frame = 1; frame < 21; ++frame)
        EXPECT_GT(frameBrightness(meter, 146, frame), frameBrightness(meter, 146, frame - 1)) << frame;
    // Frame 1 (just above -24 dB) lights the bottom LED only; 0 dB is at the top.
    const float bottomLit = frameBrightness(meter, 146, 1, 0, 35, 7, 43);
    const float bottomDark = frameBrightness(meter, 146, 0, 0, 35, 7, 43);
    EXPECT_GT(bottomLit, bottomDark + 30.0f);
    EXPECT_NEAR(frameBrightness(meter, 146, 1, 0, 0, 7, 8), frameBrightness(meter, 146, 0, 0, 0, 7, 8), 1.0f);
    EXPECT_GT(frameBrightness(meter, 146, 20, 0, 0, 7, 8), frameBrightness(meter, 146, 19, 0, 0, 7, 8) + 20.0f);
}

// Frame = bit set: bit 0 the bottom LED, bit 1 the middle, bit 2 the top.
TEST(Artwork, LedColumnFrameIsTheBitSet)
{
    const Image column = loadBitmap(144);
    const Expected& e = expected(144);
    ASSERT_EQ(column.height, 32 * 8);
    const int thirds[3][2] = {{22, 32}, {11, 21}, {0, 10}}; // bit 0, 1, 2
    for (int frame = 0; frame < 8; ++frame) {
        for (int bit = 0; bit < 3; ++bit) {
            const float here = frameBrightness(column, 144, frame, 0, thirds[bit][0], e.width, thirds[bit][1]);
            const float dark = frameBrightness(column, 144, 0, 0, thirds[bit][0], e.width, thirds[bit][1]);
            if (frame & (1 << bit)) {
                EXPECT_GT(here, dark + 20.0f) << "frame " << frame << " bit " << bit;
            } else {
                EXPECT_NEAR(here, dark, 2.0f) << "frame " << frame << " bit " << bit;
            }
        }
    }
}

// Seven segments: each digit frame lights its own set; 8 lights all seven,
// blank none, and no two of the twelve frames look the same.
TEST(Artwork, DigitFramesAreDistinctAndBlankIsDark)
{
    for (const int id : {140, 141, 142, 143}) {
        const Image digits = loadBitmap(id);
        ASSERT_EQ(digits.height, 20 * 12) << id;
        std::set<std::string> seen;
        for (int frame = 0; frame < 12; ++frame) {
            const std::size_t frameBytes = static_cast<std::size_t>(digits.width) * 20 * 4;
            seen.insert(std::string(digits.rgba.begin() + static_cast<std::ptrdiff_t>(frame * frameBytes),
                                    digits.rgba.begin() + static_cast<std::ptrdiff_t>((frame + 1) * frameBytes)));
            if (frame != 10) {
                EXPECT_GT(frameBrightness(digits, id, frame), frameBrightness(digits, id, 10) + 5.0f) << frame;
            }
        }
        EXPECT_EQ(seen.size(), 12u) << id;
        for (int frame = 0; frame < 12; ++frame)
            if (frame != 8) {
                EXPECT_GT(frameBrightness(digits, id, 8), frameBrightness(digits, id, frame)) << frame;
            }
    }
}

// The committed PNGs are exactly what the program draws: regenerate into a
// fresh folder and compare byte for byte, docs included.
TEST(Artwork, ProgramRegeneratesTheCommittedBytes)
{
    const tyx::test::TempFolder folder("tyx-artwork");
    const fs::path out = fs::path(folder.path()) / "png";
    const fs::path docs = fs::path(folder.path()) / "docs";
    fs::create_directories(out);
    fs::create_directories(docs);
    const std::string command =
        std::string("'") + TYX_DRAW_ARTWORK + "' --out '" + out.string() + "' --docs '" + docs.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Every file under the folder, by its path inside it (150/131.png).
    const auto files = [](const fs::path& root) {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), root).generic_string());
        return names;
    };
    const std::set<std::string> drawn = files(out);
    EXPECT_EQ(drawn, files(kPngDir));
    EXPECT_EQ(drawn.size(), 3 * kExpected.size()) << "every bitmap at 100, 150 and 200 %";
    for (const std::string& name : drawn)
        EXPECT_TRUE(readFile(out / name) == readFile(kPngDir / name)) << name << " differs: run the artwork target";
    for (const char* name :
         {"panel.png", "panel-playing.png", "contact-sheet.png", "panel-200.png", "contact-sheet-200.png"})
        EXPECT_TRUE(readFile(docs / name) == readFile(kDocsDir / name)) << name << " differs: run the artwork target";
}

TEST(Artwork, ProgramRefusesMissingFontsAndBadArguments)
{
    const std::string program = std::string("'") + TYX_DRAW_ARTWORK + "'";
    EXPECT_NE(std::system((program + " 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((program + " --out /tmp --fonts /nonexistent 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((program + " --out /nonexistent/folder 2>/dev/null").c_str()), 0);
}
