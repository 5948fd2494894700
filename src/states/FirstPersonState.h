#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "hosts/FirstPersonHost.h"
#include "render/Color.h"
#include "states/FirstPersonWalker.h"
#include "ui/State.h"
#include "world/HeightArea.h"
#include "world/InteractionZone.h"

class AudioLooper;
class CollisionShape;
class Door;
class Entity3D;
class GamepadCursor;
class Instruction;
class SceneManager;
class TimeMachine;

// The walkable first-person area, the plateau: the player looks and walks
// over its height areas, kept out of its walls, and carries gems and cogs
// to the sockets inside its interaction zones; its big door leads into the
// factory rooms. Owns its scene (and through it every loaded object, the
// crosshair and the prompts), its collision shapes, its wind loop and the
// cog group, whose child list only points at the scene's cogs.
class FirstPersonState : public State, public FirstPersonHost {
public:
    static constexpr const char* kLevelFile = "res/json/plateau.json";
    static constexpr float kPromptDistance = 32.0f;
    static constexpr int kMusicState = 48;

    explicit FirstPersonState(const std::string& levelPath = kLevelFile);
    ~FirstPersonState() override;

    void Update(float dt) override;
    void Draw() override;

    // Reads the level's keys in order; a missing or damaged key is logged
    // and its default kept.
    void LoadLevel(const std::string& path);
    // The player steps out of a room's doorway: 10 units ahead of where the
    // view stood, on the ground below it.
    void PlacePlayer();
    // Once: the crosshair goes for good and the time machine starts.
    void TriggerEnding() override;
    void UpdateMovement(float dt);
    void ResolveCollisions();
    // The eye height over the ground at (x, z); y is not used.
    float GetGroundHeight(float x, float y, float z) const;
    SceneManager* GetScene() const override { return scene.get(); }
    const std::vector<Entity3D*>& GetLoadedEntities() const override { return loadedEntities; }
    // Once: the machine's sequence is over and the ending film follows.
    void EnterEnding() override;
    // No look, walk or push out of walls while the time machine plays.
    bool IsMachineRunning() const;

    bool IsEndingTriggered() const override { return endingStarted; }
    bool IsInInteractionZone(const glm::vec3& point) const override;
    void LookAlong(const glm::vec3& direction) override;
    bool IsItemCarried() const override { return itemCarried; }
    void SetItemCarried(bool carried) override { itemCarried = carried; }
    void SetUseConsumed() override { busy = true; }
    const std::vector<UsableEntity*>& GetUsables() const override { return usables; }
    Entity3D* GetCogGroup() const override { return cogGroup.get(); }

    std::vector<std::string> collisionMeshNames;
    std::vector<std::unique_ptr<CollisionShape>> collisionShapes;
    std::vector<HeightArea> heightAreas;
    std::vector<InteractionZone> interactionZones;
    std::vector<UsableEntity*> usables;  // not owned
    FirstPersonWalker walker;            // pitch, yaw, eye height, walked distance
    bool busy = false;
    bool endingStarted = false;
    bool itemCarried = false;
    bool endingEntered = false;
    Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec3 playerStart{0.0f};
    glm::vec3 playerLook{1.0f, 0.0f, 0.0f};
    float focusRange = 0.0f;
    Door* bigDoor = nullptr;          // not owned
    TimeMachine* timeMachine = nullptr;  // the scene's
    std::vector<Entity3D*> loadedEntities;  // the scene's, in file order
    GamepadCursor* gamepadCursor = nullptr;  // the scene's
    Instruction* movePrompt = nullptr;       // the scene's
    Instruction* lookPrompt = nullptr;       // the scene's
    AudioLooper* ambience = nullptr;
    int relativeFrames = 0;  // updates in a row that began with relative mouse motion

private:
    // Declared first so it is destroyed last: the scene's cogs are only
    // pointed at by its list.
    std::unique_ptr<Entity3D> cogGroup;
    std::unique_ptr<SceneManager> scene;
};
