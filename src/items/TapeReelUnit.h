#pragma once
#include <array>

#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class NoiseScreen;

// A machine unit of the ending: a body with noise screens and four tape
// reels behind glass that turn in random jerks. Reels 0 and 1 jump
// together, as do 2 and 3: every minTime seconds each pair has one chance
// (in chance) to jump by up to angleRange either way, and every reel eases a
// tenth of the way to its target each frame.
//
// Its parts are its children: body, screens, reels 0 to 3, the two tape
// loops and the glass, in that order.
class TapeReelUnit : public Entity3D {
public:
    TapeReelUnit(float angleRange, float minTime, float chance, float noiseScale, float noiseTime);
    ~TapeReelUnit() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    // Where reel index (0 to 3) sits on the unit.
    static glm::vec3 ReelPosition(int index);

    Entity3D* body = nullptr;       // a child
    NoiseScreen* screens = nullptr;  // a child
    std::array<Entity3D*, 4> reels{};  // children
    std::array<float, 4> targetAngles{};
    std::array<float, 4> currentAngles{};
    Entity3D* tapeA = nullptr;  // a child
    Entity3D* tapeB = nullptr;  // a child
    Entity3D* glass = nullptr;  // a child
    float angleRange;
    float minTime;
    float timer = 0.0f;
    float chance;
};
