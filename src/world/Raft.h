#pragma once
#include "scene/Entity3D.h"

class AudioLooper;
class WaterVolume;

// A raft on barrels that bobs gently, rides on its room's water and plays
// its lapping loop exactly while it is in a scene. Scene files make it
// with "RAFT"; the room links it to its water after loading.
//
// Owns its barrels as children and its loop through the sound service;
// the water is the room's.
class Raft : public Entity3D {
public:
    Raft(float bobAmount, float bobSpeed);
    ~Raft() override;

    // The bob moves only the origin's y; with water the raft's y closes a
    // tenth of the way to two above the water each update (not per second).
    // A step that is no number or below 0 counts as 0.
    void Update(float dt) override;
    void OnAddedToScene(SceneManager* newScene) override;
    void OnRemovedFromScene(SceneManager* oldScene) override;
    // "RAFT" with its two values as decimals, so they read back as written.
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    AudioLooper* GetAmbience() const { return ambience; }

    float bobPhase = 0.0f;  // radians, kept within one turn
    float bobSpeed = 0.0f;
    float bobAmount = 0.0f;
    WaterVolume* waterVolume = nullptr;

private:
    AudioLooper* ambience = nullptr;
};
