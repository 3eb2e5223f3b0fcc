/*
 * Gives the shared lane constants their one definition, each repeating a single value across all
 * four lanes.
 */
#include "Stereo.h"

namespace tyx {

const LaneConstant kLaneHalf = {{0.5f, 0.5f, 0.5f, 0.5f}};
const LaneConstant kLaneQuarter = {{0.25f, 0.25f, 0.25f, 0.25f}};
const LaneConstant kLaneOne = {{1.0f, 1.0f, 1.0f, 1.0f}};
const LaneConstant kLaneTwo = {{2.0f, 2.0f, 2.0f, 2.0f}};
const LaneConstant kLaneThree = {{3.0f, 3.0f, 3.0f, 3.0f}};
const LaneConstant kLaneFour = {{4.0f, 4.0f, 4.0f, 4.0f}};
const LaneConstant kLaneFive = {{5.0f, 5.0f, 5.0f, 5.0f}};
// Negative zero has only its sign bit set; the SSE2 abs clears that bit.
const LaneConstant kLaneSignBit = {{-0.0f, -0.0f, -0.0f, -0.0f}};

} // namespace tyx
