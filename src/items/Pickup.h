#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "audio/SoundHandle.h"
#include "scene/Entity3D.h"

class TapeWorldHost;

// The base of every item the player collects: it lies in a scene, spins,
// grows a little under the cursor and is collected when used. A collected
// item goes into the inventory, flies toward the camera, or is handed to
// whoever receives it; a socket or peg that takes it sets held and owns it
// from then on.
class Pickup : public Entity3D {
public:
    explicit Pickup(bool invertColor);
    ~Pickup() override;

    // The player has collected the item (or a peg gives it back).
    virtual void OnPickedUp();

    // One frame of the shared hover: under the cursor the scale eases a
    // tenth of the way toward 0.75 x base and the hand (or the pad's
    // highlight) is asked for, else toward 0.5 x base; the outline follows
    // the hover, and the interaction then collects. Per frame, not per
    // second.
    void HoverStep(int interaction);
    // One frame of the flight of a collected item toward the camera: a tenth
    // of the way to 30 units ahead of the eye, turning as it goes.
    void FlyToCamera(float dt);
    // The fixed lighting of items, the same in every room and in the row:
    // one white point light at the world position + lightOffset and a warm
    // ambient (or the grey level ambientLevel when it is not 0).
    void SetPickupLighting(Shader* shader, const glm::vec3& lightOffset, bool diffuse, float ambientLevel = 0.0f);
    glm::vec3 WorldPosition() const { return glm::vec3(modelMatrix[3]); }
    // The two ends of every item's written object: "name" with the tag its
    // record is read by, and after the kind's own keys the transform keys.
    // The items' look comes from their constructors, so no material keys.
    void BeginRecord(JsonWriter& writer, const char* tag);
    void EndRecord(JsonWriter& writer);
    // Scale and rotation always: the kinds' constructors give their own and
    // a random turn, so a value equal to the base's default, left out, would
    // come back as the constructor's.
    void WriteTransformJSON(JsonWriter& writer) override;

    float baseScale = 1.0f;
    float spinSpeed = 0.0f;
    float extraSpin = 0.0f;  // added to the spin while a collected item flies
    bool inWorld = true;
    bool collected = false;
    bool held = false;
    bool hovered = false;
    TapeWorldHost* ownerState = nullptr;  // not owned
    bool invertColor;

    // Every item sound goes through here; tests listen in.
    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;
};
