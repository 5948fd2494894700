#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "hosts/FirstPersonHost.h"
#include "ui/State.h"
#include "render/Color.h"
#include "world/HeightArea.h"
#include "world/InteractionZone.h"

class SceneManager;

// Stand-in for the walkable first-person area until its own subsystem
// comes: it loads the level file into its scene and looks from the player's
// position to the look point; the player does not move yet. Owns its scene,
// which owns everything loaded into it.
class FirstPersonState : public State, public FirstPersonHost {
public:
    FirstPersonState();
    ~FirstPersonState() override;

    void Update(float dt) override;
    void Draw() override;

    // Reads "bgColor", "playerStart", "playerLook", "heightAreas",
    // "interactionZones" and the scene arrays; a missing or damaged key is
    // logged and its default kept.
    void LoadLevel(const std::string& path);
    // The player steps out of a room's doorway: the view is the player's
    // again, from where they stood.
    void PlacePlayer();
    // The player's eye height over the ground at (x, z).
    float GetGroundHeight(float x, float z) const;
    SceneManager* GetScene() const { return scene.get(); }

    bool IsEndingTriggered() const override { return endingTriggered; }
    bool IsInInteractionZone(const glm::vec3& point) const override;
    void LookAlong(const glm::vec3& direction) override { lookPoint = playerPosition + direction; }

    glm::vec3 playerPosition{0.0f};
    glm::vec3 lookPoint{0.0f, 0.0f, -1.0f};
    std::vector<HeightArea> heightAreas;
    std::vector<InteractionZone> zones;
    bool endingTriggered = false;
    int placements = 0;  // times a room handed the player back
    float eyeHeight = 6.0f;

private:
    std::unique_ptr<SceneManager> scene;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
};
