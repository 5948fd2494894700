#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "items/PickingReadBack.h"
#include "render/Color.h"
#include "scene/Entity3D.h"

class HubHost;
class Pickup;
class RoomHost;
class UsableEntity;

// The row of carried items floating below the middle of the view. The save
// store's counts are the only record of what the player carries: the row is
// rebuilt from them, and adding or spending an item writes its count at
// once. An item dragged from the row onto a usable object that accepts it
// (found by its picking colour, read back a frame late) leaves the row and
// belongs to that object.
//
// Owns the displayed items as children and four pixel-pack buffers; the
// room state, the hub and the scene are only pointed at.
class Inventory : public Entity3D {
public:
    // The save keys of the counts, in the order the row shows them (lenses
    // last), and the largest number of one kind the row shows.
    static const char* const kCountKeys[7];
    static constexpr int kMaxShownPerKind = 32;

    Inventory(RoomHost* owner, bool hubMode);
    ~Inventory() override;

    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;
    // Follows the camera: the row lies along its right axis, rowDistance
    // ahead and rowDrop along its up axis, its middle straight ahead.
    void UpdateMatrix() override;
    bool IsTransformDirty() override { return true; }
    // Nothing: the row is rebuilt from the save, never kept in a scene file.
    void WriteJSON(JsonWriter&) override {}

    // Rebuilds the row from the counts; what it takes out is deleted.
    void Refresh();
    // Takes a collected item (out of whatever held it) and counts it.
    void AddItem(float targetScale, Pickup* item);
    // Gives item index to the target and uncounts it.
    void UseItem(int index, UsableEntity* target);
    void UpdateHover();
    bool HasItem(const std::string& typeName) const;

    // The count key of an item, by its type and (for gears) its model; empty
    // for an item no count keeps.
    static std::string CountKeyOf(const Entity3D* item);
    // The count as the row reads it: absent, negative or of another type is
    // none (the last two logged).
    static int ReadCount(const std::string& key);

    RoomHost* owner;        // not owned
    HubHost* hub = nullptr;  // not owned
    float rowOffset = 0.0f;
    float rowDrop = -7.0f;
    float rowDistance = 15.0f;
    std::vector<Pickup*> items;  // children
    std::vector<glm::vec3> slots;
    bool hovering = false;
    bool wasHovering = false;
    int hoveredIndex = -1;
    Color dropColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool hubMode;
    float dragDistance = 20.0f;
    bool dragStarted = true;
    PickingReadBack readBack;

private:
    bool OwnerBusy() const;
    // The item under a drag, or null when the row shrank under it.
    Pickup* DraggedItem();
    void Drag();
    void Release();
    void FocusOnHoverChange();
    SceneManager* Scene();
};
