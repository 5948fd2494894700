#pragma once
#include <string>

#include "render/Color.h"
#include "scene/Entity3D.h"

class PointLight;

// A lamp that shows one saved puzzle flag: every frame it reads the flag
// and, when that changed, swaps its texture and its light. A flag changed
// anywhere shows on the next frame.
class FlagIndicator : public Entity3D {
public:
    // key empty: never lit.
    FlagIndicator(const char* tag, int id, std::string key, const Color& lightColor, std::string litTexture);
    ~FlagIndicator() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    bool isLit = false;
    bool shownLit = false;
    int id;
    std::string flagKey;
    // Owned through the entity's lights, so it leaves the scene with it.
    PointLight* light = nullptr;

private:
    const char* tag;
    std::string litTexture;
};
