#pragma once

// One key around a valve wheel's rim: its kind (0 filled, 1 empty, 2 mixed)
// and where it sits, in radians.
struct KeyedAngle {
    int key = 0;
    float angle = 0.0f;
};
