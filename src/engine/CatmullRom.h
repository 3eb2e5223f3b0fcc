// The Catmull-Rom spline through four equally spaced points of both
// channels, between p1 (t = 0) and p2 (t = 1):
//     0.5 * (2 p1 + (p2 - p0) t + (2 p0 - 5 p1 + 4 p2 - p3) t^2 + (p3 - 3 p2 + 3 p1 - p0) t^3)
// evaluated in exactly that order. The coefficients are kept, so a spline
// whose points change less often than it is evaluated (the delay output at
// clock factors above 1) is set up once per change.
#pragma once

#include "Stereo.h"

namespace tyx {

class CatmullRom {
public:
    CatmullRom() = default;
    CatmullRom(Stereo p0, Stereo p1, Stereo p2, Stereo p3)
        : startPoint(p1),
          twiceStart(k2() * p1),
          c1(p2 - p0),
          c2(k2() * p0 - k5() * p1 + k4() * p2 - p3),
          c3(p3 - k3() * p2 + k3() * p1 - p0)
    {}

    Stereo at(float t) const
    {
        return kHalf() * (twiceStart + c1 * Stereo::both(t) + c2 * Stereo::both(t * t) + c3 * Stereo::both(t * t * t));
    }

    // At t = 1 every power of t is 1, and x * 1 is x exactly: the same
    // bits as at(1.0f).
    Stereo atOne() const { return kHalf() * (twiceStart + c1 + c2 + c3); }

    // At t = 0 each term c * t is a zero; adding a zero to a non-zero 2 p1
    // leaves it unchanged, and 0.5 * (2 p1) is p1 exactly (the coefficients
    // are finite: the line holds limited values). A zero p1 takes the full
    // formula, where the zeros' signs matter.
    Stereo atZero() const { return bothNonZero(startPoint) ? startPoint : at(0.0f); }

private:
    static Stereo kHalf() { return Stereo::constant(kLaneHalf); }
    static Stereo k2() { return Stereo::constant(kLaneTwo); }
    static Stereo k3() { return Stereo::constant(kLaneThree); }
    static Stereo k4() { return Stereo::constant(kLaneFour); }
    static Stereo k5() { return Stereo::constant(kLaneFive); }

    Stereo startPoint, twiceStart, c1, c2, c3;
};

} // namespace tyx
