#pragma once
#include <cmath>

#include <glm/mat4x4.hpp>

// Whether every entry is a finite number. The cameras keep their last good
// matrix rather than let a degenerate input poison every later frame.
inline bool IsFiniteMatrix(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}
