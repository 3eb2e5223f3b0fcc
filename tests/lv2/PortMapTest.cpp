// The LV2 ports and the VST display read the same parameter table: at the
// ends of each range and between, a port shows what the display writes,
// stays within the range the bundle's description gives, and turns back
// into a value that displays the same.
#include "Lv2PortMap.h"
#include "RecordingHost.h"
#include "Tyx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace tyx;
using tyx::test::RecordingHost;

namespace {

std::string display(Tyx& effect, int p)
{
    char text[64] = {};
    effect.getParameterDisplay(p, text);
    return text;
}

// What the display text says in the port's units.
void expectPortShowsDisplay(int p, float port, const std::string& text)
{
    switch (lv2::portKind(p)) {
    case lv2::PortKind::Toggle: EXPECT_EQ(port == 1.0f, text == "on" || text == "clk") << text; break;
    case lv2::PortKind::DelayMs: EXPECT_EQ(std::atoi(text.c_str()), (int)(port + 0.5f)) << text; break;
    case lv2::PortKind::RateHz:
        EXPECT_NEAR(std::atof(text.c_str()), port, 0.0051) << text; // written with two decimals
        break;
    case lv2::PortKind::Numerator:
    case lv2::PortKind::Denominator: EXPECT_EQ((float)std::atof(text.c_str()), port) << text; break;
    case lv2::PortKind::Linear:
    case lv2::PortKind::Blend: break; // the port is the value itself (below)
    }
}

} // namespace

TEST(Lv2PortMap, PortsShowWhatTheDisplayWritesAcrossTheirRange)
{
    RecordingHost host;
    for (int p = 0; p < kNumSoundParameters; ++p) {
        SCOPED_TRACE(kParameters[p].name);
        auto effect = std::make_unique<Tyx>(RecordingHost::callback); // factory program 0: delay mode
        for (float v : {0.0f, 0.2f, 0.5f, 0.7f, 1.0f}) {
            SCOPED_TRACE(v);
            effect->setParameter(p, v);
            const float port = lv2::toPortValue(p, effect->getParameter(p));
            const std::string text = display(*effect, p);
            expectPortShowsDisplay(p, port, text);
            const lv2::PortKind kind = lv2::portKind(p);
            if (kind == lv2::PortKind::Linear || kind == lv2::PortKind::Blend) {
                EXPECT_EQ(port, v);
            }
            EXPECT_GE(port, lv2::portMinimum(p));
            EXPECT_LE(port, lv2::portMaximum(p));
            if (v == 0.0f) {
                EXPECT_EQ(port, lv2::portMinimum(p));
            }
            if (v == 1.0f) {
                EXPECT_EQ(port, lv2::portMaximum(p));
            }
            effect->setParameter(p, lv2::toParameterValue(p, port));
            EXPECT_EQ(display(*effect, p), text);
        }
    }
}
