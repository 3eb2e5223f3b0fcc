// The committed goldens, and the switch that rewrites each kind on purpose
// (after a change that is meant to change them; commit the result with the
// reason). A test run with a switch set writes or prints its goldens and
// reports those tests skipped: nothing is compared in that run.
//
//   TYX_REGENERATE_ENGINE_CHECKSUMS=1  engine_tests --gtest_filter='GoldenChecksum*'
//                                      prints the rows of kGolden (tests/engine/GoldenChecksumTest.cpp)
//   TYX_REGENERATE_FACTORY_BOUNCE=1    bounce_tests
//                                      prints kBounce (tests/engine/FactoryBounceTest.cpp)
//   TYX_REGENERATE_PANEL_IMAGES=1      editor_ui_tests --gtest_filter='GoldenPanel*'
//                                      writes tests/editor_ui/golden/panel-*.png
//   TYX_REGENERATE_CONTROLS_IMAGE=1    controls_tests --gtest_filter='GoldenImage*'
//                                      writes tests/controls/golden/controls.png
//   TYX_REGENERATE_TOOLKIT_IMAGE=1     gui_tests --gtest_filter='*Golden*'
//                                      writes tests/gui/golden/toolkit_frame.png
//   TYX_REGENERATE_WAVEFORM_PLOT=1     render_tests --gtest_filter='WaveformPlot*'
//                                      writes tests/render/golden/waveform-plot.png
#pragma once

#include <cstdlib>
#include <cstring>

namespace tyx::test {

// Whether the switch called variable is set to 1.
inline bool regeneratingGolden(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && std::strcmp(value, "1") == 0;
}

} // namespace tyx::test
