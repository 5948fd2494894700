#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// The rough gem floating in the home room. It turns slowly; once the four
// lasers are lit the hub wakes it, and over ten seconds it turns a
// translucent, breathing green.
class ProtoGem : public Entity3D {
public:
    explicit ProtoGem(const glm::vec3& rotateRate);
    ~ProtoGem() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    // Once only; later calls do nothing.
    void Activate();
    bool IsActivated() const { return activated; }

    glm::vec3 rotateRate;  // radians per second

private:
    bool activated = false;
};
