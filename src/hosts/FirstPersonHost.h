#pragma once
#include <vector>

#include <glm/vec3.hpp>

class Entity3D;
class SceneManager;
class UsableEntity;

// What the doors and carried items of the walkable first-person area ask of
// the play state that walks it. The first-person state implements it.
class FirstPersonHost {
public:
    virtual ~FirstPersonHost() = default;

    virtual bool IsEndingTriggered() const = 0;
    // Whether a door may be used from point, or a carried item may choose a
    // socket there: inside one of the area's interaction zones.
    virtual bool IsInInteractionZone(const glm::vec3& point) const = 0;
    // Turns the player to look along direction from where they stand.
    virtual void LookAlong(const glm::vec3& direction) = 0;

    // One item is carried at a time: set while one is, cleared when placed.
    virtual bool IsItemCarried() const { return false; }
    virtual void SetItemCarried(bool) {}
    // An item took this frame's use action, so the area does not act on it.
    virtual void SetUseConsumed() {}
    // The area's sockets ("LOCK" and "COG_PEG"), in level order; not owned.
    virtual const std::vector<UsableEntity*>& GetUsables() const {
        static const std::vector<UsableEntity*> none;
        return none;
    }
    // The holder whose children the area's interactive cogs mesh with; not
    // owned by the caller. Null when the area has none.
    virtual Entity3D* GetCogGroup() const { return nullptr; }

    // The final puzzle is solved: once, the crosshair goes and the time
    // machine starts.
    virtual void TriggerEnding() {}
    // Every object the area's level file built, in file order; not owned.
    virtual const std::vector<Entity3D*>& GetLoadedEntities() const {
        static const std::vector<Entity3D*> none;
        return none;
    }
    // The area's scene, whose fog, lights, picture and camera the time
    // machine drives; not owned. Null when there is none.
    virtual SceneManager* GetScene() const { return nullptr; }
    // The time machine's sequence is over: the game changes to the ending.
    virtual void EnterEnding() {}
};
