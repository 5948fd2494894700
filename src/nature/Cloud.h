#pragma once
#include <string>

#include "scene/Entity3D.h"

// A cloud model that breathes and rocks: its width and height wobble a
// little about a base size, slowly and each cloud at its own pace, and it
// tilts gently from side to side. The x and z scales are negative: the
// model is shown turned half a turn about its vertical axis.
class Cloud : public Entity3D {
public:
    Cloud(const std::string& modelName, float baseScale);
    ~Cloud() override;

    void Update(float dt) override;
    // As a plain entity writes itself, with the base size it breathes
    // about, so a cloud read back keeps its size.
    void WriteJSON(JsonWriter& writer) override;

    float baseScale = 9.0f;
    float phase = 0.0f;        // radians
    float phaseOffset = 0.0f;  // of the vertical wobble against the horizontal
    float speed = 0.0f;        // phase per second
};
