#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "items/Pickup.h"
#include "render/Color.h"

class Callback;
class ParticleEmitter;
class PointLight;

// The glowing gem each tape world hides. Collected there, it grows, the
// world darkens, and after five seconds it is handed to the tape world,
// which passes it to the room state's inventory. The same class shows gems
// in the inventory and in unlocked locks (without an owner: never
// collected). It carries a green light and a sparkle emitter, which it owns
// and which enter and leave its scene with it.
class GemPickup : public Pickup {
public:
    GemPickup(float modScale, bool invertColor);
    ~GemPickup() override;

    void Update(float dt) override;
    void UpdateMatrix() override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    void SetShaderUniforms(Shader* shader) override;
    void OnPickedUp() override;
    void PlayCollectSound();

    // The material colour of the frame: colour over the scene's saturation
    // (inverted when asked) so its hue survives the grading; a grey scene
    // (saturation near 0) leaves the colour undivided.
    static Color DrawnColor(const Color& colour, bool invert, float saturation);
    // The world's name upper-cased + "_GEMS".
    static std::string GemKeyOf(const std::string& worldName);
    // Whether the drawn size takes modScale: in a world or being collected,
    // not in the row.
    bool UsesModScale() const { return inWorld || collected; }

    Entity3D* shell = nullptr;  // a child
    PointLight* light = nullptr;  // owned through the light list
    ParticleEmitter* emitter = nullptr;  // owned through the emitter list
    Color color{0.0f, 1.0f, 0.0f, 1.0f};
    float ambientLevel = 0.0f;
    float modScale;
    std::string gemKey;
    // A gem a lock was restored with is never picked up again.
    bool collectable = true;
    // Where the gem sits when selected; kept for the carried gems.
    glm::vec3 selectedOffset{0.0f};

private:
    Callback* soundCallback = nullptr;      // made by tweenOwner
    Callback* collectedCallback = nullptr;  // made by tweenOwner
};
