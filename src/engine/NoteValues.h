// The clock mode's note values: Num/Den of a whole note, chosen by
// stepIndex(Num, 5) and stepIndex(Den, 13).
#pragma once

namespace tyx {

constexpr int kNumNumerators = 5;
constexpr int kNumDenominators = 13;
constexpr float kNumerators[kNumNumerators] = {1, 3, 5, 7, 9};
constexpr float kDenominators[kNumDenominators] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96};

} // namespace tyx
