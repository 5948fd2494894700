#pragma once
#include "scene/Entity3D.h"

// A swirl of six rock chunks circling its centre, of the alpha world: the
// same motion as the rock swirl under its own type tag.
class AlphaSwirl : public Entity3D {
public:
    explicit AlphaSwirl(float swirlScale);
    ~AlphaSwirl() override;

    void Update(float dt) override;
    // The record reads back the same swirl; the object is left as it is.
    void WriteJSON(JsonWriter& writer) override;

    float swirlScale;  // size factor of the chunks
    float phase;       // radians; grows by a quarter a second
};
