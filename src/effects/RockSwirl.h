#pragma once
#include "scene/Entity3D.h"

// A swirl of six rock chunks circling its centre, rising and falling along
// tangent curves and tumbling slowly, under the swirl's own material.
class RockSwirl : public Entity3D {
public:
    explicit RockSwirl(float swirlScale);
    ~RockSwirl() override;

    void Update(float dt) override;
    // The record reads back the same swirl; the object is left as it is.
    void WriteJSON(JsonWriter& writer) override;

    float swirlScale;  // size factor of the chunks
    float phase;       // radians; grows by a quarter a second
};
