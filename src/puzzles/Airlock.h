#pragma once
#include <string>

#include "audio/AudioManager.h"
#include "scene/Entity3D.h"

// A room's airlock door that keeps sliding open and slamming shut, out of
// step with any other: each draws its own phase and rate. It owns its frame
// and door, and the door owns the two handles. Nothing is saved.
class Airlock : public Entity3D {
public:
    Airlock();
    ~Airlock() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    // How far the door stands out, 0 shut to 1 open.
    float Openness() const;

    // Where the slam is played; tests record it.
    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    // The door slides this far out of its frame when fully open.
    static constexpr float kTravel = 2.0f;
    // Falling through these while closing: the slam, then the shake.
    static constexpr float kSlamOpenness = 0.51f;
    static constexpr float kShakeOpenness = 0.1f;

    Entity3D* frame = nullptr;        // a child
    Entity3D* door = nullptr;         // a child
    Entity3D* leftHandle = nullptr;   // a child of the door
    Entity3D* rightHandle = nullptr;  // a child of the door
    float phase = 0.0f;               // radians
    float rate = 0.0f;                // radians a second
    float previousOpenness = 0.0f;
};
