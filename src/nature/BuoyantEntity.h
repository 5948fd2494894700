#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class LowPolyWater;

// A model floating on a sea of a tape world: every frame it follows the
// height of the waves under it and tilts to their slope, each with its own
// lag. Without a sea it is a plain model.
class BuoyantEntity : public Entity3D {
public:
    BuoyantEntity();
    ~BuoyantEntity() override;

    void Update(float dt) override;

    // Gives every floater of a loaded object list the list's first sea. The
    // sea must live as long as its floaters: both belong to one scene.
    static void LinkToFirstWater(const std::vector<Entity*>& objects);

    // The world height of the sea at (x, z), buoyantOffset included.
    float WaterHeightAt(float x, float z) const;
    // A lag outside 0..1 is clamped into it, not-a-number is 0; returns
    // whether the value had to change.
    static bool ClampLag(float& lag);

    LowPolyWater* water = nullptr;  // not owned
    glm::vec3 smoothedNormal{0.0f, 1.0f, 0.0f};
    float heightConformanceLag = 0.0f;  // share of the height error kept each frame
    float normalConformanceLag = 0.0f;  // share of the normal error kept each frame
    float buoyantOffset = 0.0f;
    bool conformHeight = true;
    bool conformNormal = true;

private:
    void Float();
};
