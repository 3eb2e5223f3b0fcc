// Float buffers compared bit for bit: NaNs with the same payload are equal,
// +0 and -0 are not, which is what "the same output" means for the engine.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

namespace tyx::test {

// The first index at which a and b differ bit for bit (the shorter one's
// length when one is a prefix of the other), or -1 when they are the same.
inline long firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(common);
}

inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b) { return firstDifference(a, b) < 0; }

} // namespace tyx::test
