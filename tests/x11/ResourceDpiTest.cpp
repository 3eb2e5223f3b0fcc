// The desktop's Xft.dpi read from resource strings as xrdb and the desktops
// write them, and as a damaged or hostile one may look. No display needed.
#include "X11ResourceDpi.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using tyx::gui::X11ResourceDpi;

struct Case {
    const char* what;
    const char* resources;
    double dpi;
};

const Case kCases[] = {
    {"none: a null string", nullptr, 0.0},
    {"none: empty", "", 0.0},
    {"none: other resources only", "Xcursor.size:\t24\nXft.antialias:\t1\n", 0.0},
    {"96, as xrdb writes it", "Xft.antialias:\t1\nXft.dpi:\t96\nXft.hinting:\t1\n", 96.0},
    {"144 (150 %)", "Xft.dpi:\t144\n", 144.0},
    {"192 (200 %), the last line without a newline", "Xcursor.theme:\tAdwaita\nXft.dpi:\t192", 192.0},
    {"a fraction", "Xft.dpi: 120.5\n", 120.5},
    {"blanks around the colon and a CR", "  Xft.dpi  :  168 \r\n", 168.0},
    {"the last of two entries wins", "Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0},
    {"a broken last entry leaves none", "Xft.dpi:\t192\nXft.dpi:\thigh\n", 0.0},
    {"garbage", "Xft.dpi:\tlarge\n", 0.0},
    {"a number with garbage after it", "Xft.dpi:\t144dpi\n", 0.0},
    {"no value", "Xft.dpi:\n", 0.0},
    {"no colon", "Xft.dpi 144\n", 0.0},
    {"another name that starts alike", "Xft.dpiScale:\t2\n", 0.0},
    {"a name that ends alike", "MyXft.dpi:\t192\n", 0.0},
    {"the value of a line of another name", "Xft.rgba:\tXft.dpi: 192\n", 0.0},
    {"zero", "Xft.dpi:\t0\n", 0.0},
    {"negative", "Xft.dpi:\t-192\n", 0.0},
    {"too small to be a screen", "Xft.dpi:\t12\n", 0.0},
    {"absurdly large", "Xft.dpi:\t100000\n", 0.0},
    {"infinite", "Xft.dpi:\tinf\n", 0.0},
    {"not a number", "Xft.dpi:\tnan\n", 0.0},
    {"hexadecimal is not a resolution", "Xft.dpi:\t0xC0\n", 0.0},
};

TEST(ResourceDpiTest, XftDpiIsReadFromEveryShapeOfResourceString)
{
    for (const Case& c : kCases) {
        EXPECT_DOUBLE_EQ(c.dpi, X11ResourceDpi::parse(c.resources)) << c.what;
        EXPECT_DOUBLE_EQ(c.dpi / 96.0, X11ResourceDpi::factor(c.resources)) << c.what;
    }
}

// A host may have set a locale whose decimal mark is a comma: the resource
// string keeps the point.
TEST(ResourceDpiTest, ALocaleWithADecimalCommaChangesNothing)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const double dpi = X11ResourceDpi::parse("Xft.dpi:\t120.5\n");
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_DOUBLE_EQ(120.5, dpi);
}

// Every line of a long string is looked at, however the entries are placed.
TEST(ResourceDpiTest, TheEntryIsFoundAmongManyLines)
{
    std::string resources;
    for (int i = 0; i < 2000; ++i)
        resources += "App" + std::to_string(i) + ".geometry:\t" + std::to_string(i) + "x100\n";
    const std::string withEntry = resources + "Xft.dpi:\t144\n" + resources;
    EXPECT_DOUBLE_EQ(144.0, X11ResourceDpi::parse(withEntry.c_str()));
    EXPECT_DOUBLE_EQ(0.0, X11ResourceDpi::parse(resources.c_str()));
}

} // namespace
