#pragma once
#include "nature/FallingLeaf.h"

// A falling leaf made a snow flake: small, white, untextured, and heavier
// the bigger it is. It keeps the leaf's fall, flutter and wrap.
class SnowFlake : public FallingLeaf {
public:
    SnowFlake();
    ~SnowFlake() override;
};
