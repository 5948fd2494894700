#pragma once
#include <string>

#include "scene/Entity3D.h"

// The lever switch beside a magnet, so far only as far as room switches
// touch it: whether the player may use it, and its state, flipped by
// Toggle. Its handle does not move yet.
class ElectroSwitch : public Entity3D {
public:
    explicit ElectroSwitch(bool startUsable, int id = -1);

    // Flips the state; immediate would set the handle at once.
    void Toggle(bool immediate);

    int id;  // a random one from 0 when built with none
    bool startUsable;
    bool usable;
    bool state = false;
    std::string onScriptName;
    std::string offScriptName;
};
