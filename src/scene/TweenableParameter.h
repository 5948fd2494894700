#pragma once

// An entity whose class has one float worth animating (a noise scale, a
// perturbation strength) offers it here; sequences that drive such a value
// find it by casting to this and leave any other entity alone.
class TweenableParameter {
public:
    virtual ~TweenableParameter() = default;
    virtual float* GetTweenableParameter() = 0;
};
