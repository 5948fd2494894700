/*
 * Shows what the save says the player carries as a row of items in front of the camera, and lets
 * one be dragged onto something in the scene. Refresh builds the row from the saved counts, while
 * AddItem and UseItem change the row and its count together. items and slots run in parallel, and
 * hoveredIndex points into both. During a drag, Draw reads the colour behind the item into
 * dropColor, and Drag in the next Update matches it against the usables. An accepted item leaves
 * through UseItem.
 */
#include "items/Inventory.h"

#include <algorithm>
#include <climits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "app/AppGlobals.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/SettingValue.h"
#include "app/Tween.h"
#include "hosts/HubHost.h"
#include "hosts/RoomHost.h"
#include "items/GearPickup.h"
#include "items/GemPickup.h"
#include "items/LensPickup.h"
#include "items/LightbulbPickup.h"
#include "items/UsableEntity.h"
#include "items/WrenchPickup.h"
#include "scene/SceneManager.h"

namespace {

const int kSine = 1, kOut = 1;
const float kPi = 3.14159265f;

const char* const kIceWarpKeys[2] = {"ICE_WARP_6_GEMS", "ICE_WARP_7_GEMS"};

void TweenTo(float* value, float target, TweenOwner* owner) {
    Tween::To({{value, target}}, kSine, kOut, 0.0f, nullptr, Tweener::GetInstance(), 0.5f, owner);
}

}  // namespace

// The position in this list is the kind number used by Refresh and CountKeyOf, so the order must
// match both.
const char* const Inventory::kCountKeys[7] = {"INVENTORY_GEMS",        "INVENTORY_SMALL_COGS", "INVENTORY_MEDIUM_COGS",
                                              "INVENTORY_LARGE_COGS",  "INVENTORY_LIGHTBULBS", "INVENTORY_WRENCHES",
                                              "INVENTORY_LENSES"};

Inventory::Inventory(RoomHost* owner, bool hubMode) : owner(owner), hubMode(hubMode) {
    typeName = "INVENTORY";
    Refresh();
    pickable = true;
}

Inventory::~Inventory() = default;

SceneManager* Inventory::Scene() { return FindScene() ? scene : nullptr; }

// An empty result means the item has no count: AddItem and UseItem then leave the save alone.
std::string Inventory::CountKeyOf(const Entity3D* item) {
    if (!item) return "";
    const std::string type = item->GetTypeName();
    if (type == "GEM") return kCountKeys[0];
    if (type == "GEAR_PICKUP") {
        const std::string& model = item->wantedModelName;
        if (model == "gearSmall") return kCountKeys[1];
        if (model == "gearMedium") return kCountKeys[2];
        if (model == "gearLarge") return kCountKeys[3];
        return "";
    }
    if (type == "LIGHTBULBPICKUP") return kCountKeys[4];
    if (type == "WRENCH") return kCountKeys[5];
    if (type == "LENS") return kCountKeys[6];
    return "";
}

// The result is never below 0. A count of -1 reads as 0 silently, -5 reads as 0 with a log line,
// and a value of another type is logged and counted as none.
int Inventory::ReadCount(const std::string& key) {
    GameIO* io = GameIO::GetInstance();
    if (!io->HasInt(key)) {
        if (io->HasFloat(key) || io->HasString(key) || io->HasBool(key))
            Log::Write("The save's \"" + key + "\" is not a whole number; the inventory counts none.");
        return 0;
    }
    const int count = io->GetInt(key);
    if (count < -1) Log::Write("The save's \"" + key + "\" is " + std::to_string(count) + "; the inventory counts none.");
    return std::max(count, 0);
}

// Rebuilds from scratch, so pointers to earlier items are dead after this. In hub mode only kind 6
// is shown. A count above the limit shortens the row but is not written back to the save.
void Inventory::Refresh() {
    items.clear();
    slots.clear();
    for (Entity* child : children)
        if (child) {
            child->SetDeleteOnRemoval(true);
            child->MarkForRemoval();
        }
    // Taken out and deleted now: nothing refers to them afterwards.
    std::vector<Entity*> doomed = children;
    PurgeRemovedChildren();
    for (Entity* child : doomed) delete child;
    hovering = false;

    for (int kind = 0; kind < 7; ++kind) {
        if (hubMode && kind != 6) continue;
        int count = ReadCount(kCountKeys[kind]);
        if (count > kMaxShownPerKind) {
            Log::Write("The save holds " + std::to_string(count) + " of \"" + kCountKeys[kind] + "\"; the row shows " +
                       std::to_string(kMaxShownPerKind) + ".");
            count = kMaxShownPerKind;
        }
        for (int n = 0; n < count; ++n) {
            Pickup* item = nullptr;
            float itemScale = 1.0f;
            switch (kind) {
            case 0: item = new GemPickup(1.0f, false); itemScale = 0.5f; break;
            case 1: item = new GearPickup(-1, "gearSmall"); itemScale = 0.025f; break;
            case 2: item = new GearPickup(-1, "gearMedium"); itemScale = 0.025f; break;
            case 3: item = new GearPickup(-1, "gearLarge"); itemScale = 0.025f; break;
            case 4: item = new LightbulbPickup(); itemScale = 2.0f; break;
            case 5: item = new WrenchPickup(); itemScale = 1.0f; break;
            default: item = new LensPickup(525); itemScale = 0.35f; break;
            }
            item->SetScale(itemScale, itemScale, itemScale);
            item->inWorld = false;
            // Gears marked collected skip their hover step but keep turning. Gems are left
            // unmarked, since GemPickup::Update sends a collected gem flying to the camera.
            if (kind >= 1 && kind <= 3) {
                item->collected = true;
                item->SetRotation(0.0f, -0.785f, RandomFloat(0.0f, kPi));
            } else if (kind >= 4) {
                item->SetRotation(0.0f, -0.785f, 0.0f);
                if (kind == 6) item->collected = true;
            }
            items.push_back(item);
            AddChild(item, -1);
            if (scene) item->OnAddedToScene(scene);
            // Items stand 2 units apart: the third gets x = 4, plus whatever position it already
            // has.
            slots.push_back(glm::vec3(2.0f * static_cast<float>(items.size() - 1), 0.0f, 0.0f) + item->position);
        }
    }
    if (hoveredIndex >= static_cast<int>(items.size())) hoveredIndex = -1;
}

void Inventory::AddItem(float targetScale, Pickup* item) {
    if (!item) return;
    if (Entity* holder = item->parent) {
        // The mark is only a means to get the item out of its old holder. Left set, the row's next
        // purge would drop the item.
        item->MarkForRemoval();
        holder->PurgeRemovedChildren();
        item->markedForRemoval = false;
    }
    item->SetParent(nullptr);

    item->inWorld = false;
    items.push_back(item);
    AddChild(item, -1);
    if (FindScene()) item->OnAddedToScene(scene);
    item->SetPosition(0.0f, -5.0f, 0.0f);
    item->SetRotation(0.0f, -0.785f, RandomFloat(0.0f, kPi));
    const glm::vec3 slot(2.0f * static_cast<float>(items.size() - 1), 0.0f, 0.0f);
    slots.push_back(slot);
    Tween::To({{&item->position.x, slot.x},
               {&item->position.y, slot.y},
               {&item->position.z, slot.z},
               {&item->scale.x, targetScale},
               {&item->scale.y, targetScale},
               {&item->scale.z, targetScale}},
              kSine, kOut, 0.0f, nullptr, Tweener::GetInstance(), 2.0f, &item->tweenOwner);

    const std::string key = CountKeyOf(item);
    if (key.empty()) return;
    GameIO* io = GameIO::GetInstance();
    // A negative saved count is taken as none, so -3 becomes 1, not -2.
    const int count = io->GetInt(key);
    // Held at the largest count rather than wrapping to a negative one.
    const int next = count == INT_MAX ? INT_MAX : std::max(count, 0) + 1;
    if (count == INT_MAX) Log::Write("The save's \"" + key + "\" is at its largest; the item is not counted again.");
    // The gem's world and the count go in one write: quitting in between
    // must neither lose the gem nor give it twice.
    std::vector<SettingValue> values;
    // The cast rests on the type name, so no class but GemPickup may report GEM. An empty gemKey
    // saves the count without a world.
    if (item->GetTypeName() == "GEM") {
        const std::string& gemKey = static_cast<GemPickup*>(item)->gemKey;
        std::vector<std::string> worlds;
        if (gemKey == kIceWarpKeys[0] || gemKey == kIceWarpKeys[1])
            worlds = {kIceWarpKeys[0], kIceWarpKeys[1]};  // the two warped ice worlds share one gem
        else if (!gemKey.empty())
            worlds = {gemKey};
        for (const std::string& world : worlds) {
            values.emplace_back(world, "bool");
            values.back().boolValue = true;
        }
    }
    values.emplace_back(key, "int");
    values.back().intValue = next;
    io->ApplyValues(values);
}

// Takes the item out of the row, lowers its saved count, and passes it to the target, or deletes
// it if there is none. An index outside the row does nothing. A saved 0 becomes -1, which
// ReadCount accepts without a log line.
void Inventory::UseItem(int index, UsableEntity* target) {
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    Pickup* item = items[static_cast<size_t>(index)];
    const std::string key = CountKeyOf(item);
    if (!key.empty()) {
        GameIO* io = GameIO::GetInstance();
        const int count = io->GetInt(key);
        io->SetInt(key, count == INT_MIN ? INT_MIN : count - 1, true);
    }
    item->MarkForRemoval();
    PurgeRemovedChildren();
    item->markedForRemoval = false;
    items.erase(items.begin() + index);
    hovering = false;
    hoveredIndex = -1;
    // Slots are cut from the end, so the row closes up: with three items and the second used, the
    // third moves to index 1 and Release eases it from x = 4 to 2.
    slots.resize(items.size());
    item->outlineOn = false;
    item->inheritParentTransform = true;
    if (target)
        target->Use(item);
    else
        delete item;
}

bool Inventory::OwnerBusy() const { return owner && (owner->IsDeckShown() || owner->IsShelfOpen()); }

void Inventory::UpdateHover() {
    if (OwnerBusy()) {
        hovering = false;
        return;
    }
    SceneManager* s = Scene();
    for (size_t i = 0; i < items.size(); ++i) {
        Pickup* item = items[i];
        item->outlineOn = false;
        if (s && s->IsPicked(item->pickingColor)) {
            hovering = true;
            hoveredIndex = static_cast<int>(i);
            if (InputState::GetInstance()->inputMode == 0)
                CursorRequest = CURSOR_HAND;
            else
                CursorHint = 1;
            return;
        }
    }
    hoveredIndex = -1;
    hovering = false;
}

Pickup* Inventory::DraggedItem() {
    if (hoveredIndex >= 0 && hoveredIndex < static_cast<int>(items.size())) return items[static_cast<size_t>(hoveredIndex)];
    // The row shrank under the drag (a refresh, an item spent): the drag ends.
    hovering = false;
    hoveredIndex = -1;
    return nullptr;
}

void Inventory::Update(float dt) {
    Entity3D::Update(dt);
    if (hovering && IsInteractionActive(Interaction::INVENTORY_DRAG_START)) {
        dragStarted = true;
        dropColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const bool dragHeld = IsInteractionActive(Interaction::INVENTORY_DRAG);
    // While the drag is held the hover is frozen, so hoveredIndex stays on the dragged item when
    // the cursor crosses others.
    if (!dragHeld) UpdateHover();
    // Tested again because UpdateHover does not run during a drag: if a deck or shelf opens then,
    // the item is released.
    if (OwnerBusy()) hovering = false;
    if (hovering && dragHeld)
        Drag();
    else
        Release();
    FocusOnHoverChange();
}

void Inventory::Drag() {
    if (owner) {
        const float spread = owner->GetExtraFocusSpread();
        owner->SetExtraFocusSpread(spread + 0.1f * (20.0f - spread));
    } else if (hub) {
        hub->EaseFocusRange(0.0f);
    }
    Pickup* item = DraggedItem();
    SceneManager* s = Scene();
    if (!item || !s) return;
    const glm::vec3 p = s->GetPointUnderCursor(dragDistance);
    // On the first frame the position is still in the row's frame. It is swapped for the world
    // position, because once inheritance is off the same field is read as world space. Later
    // frames move it a quarter of the way to the cursor point.
    if (item->inheritParentTransform) {
        item->UpdateMatrix();
        const glm::vec3 at = item->WorldPosition();
        item->SetPosition(at.x, at.y, at.z);
    } else {
        const glm::vec3 at = item->position + 0.25f * (p - item->position);
        item->SetPosition(at.x, at.y, at.z);
    }
    item->inheritParentTransform = false;
    // A glide begun by AddItem would keep pulling the item to its slot, in the row's coordinates.
    for (float* value : {&item->position.x, &item->position.y, &item->position.z, &item->scale.x, &item->scale.y,
                         &item->scale.z})
        Tween::RemoveTweensOf(value);

    std::vector<UsableEntity*> targets;
    if (owner) {
        targets = owner->GetUsables();
    } else if (hub) {
        targets = hub->GetUsables();
    }
    for (UsableEntity* target : targets) {
        if (!target || !target->pickingColor.Matches(dropColor)) continue;
        if (target->CanUse(item)) {
            item->inheritParentTransform = true;
            UseItem(hoveredIndex, target);
            return;
        }
        if (InputState::GetInstance()->inputMode == 0)
            CursorRequest = CURSOR_NO;
        else
            CursorHint = 3;
    }
}

// Runs on every frame without a drag, not just at the drop, so it also settles items after the row
// has shortened.
void Inventory::Release() {
    if (owner) {
        const float spread = owner->GetExtraFocusSpread();
        owner->SetExtraFocusSpread(spread + 0.1f * (0.0f - spread));
    } else if (hub) {
        hub->EaseFocusRange(1.0f);
    }
    for (size_t i = 0; i < items.size() && i < slots.size(); ++i) {
        Pickup* item = items[i];
        if (!item->inheritParentTransform) {
            UpdateMatrix();
            // The inverse of the row's matrix turns the dropped item's world position back into a
            // row position, so it starts from where it was let go instead of jumping.
            const glm::vec3 local = glm::vec3(glm::inverse(modelMatrix) * glm::vec4(item->position, 1.0f));
            item->SetPosition(local.x, local.y, local.z);
            item->inheritParentTransform = true;
        }
        const glm::vec3 at = item->position + 0.1f * (slots[i] - item->position);
        item->SetPosition(at.x, at.y, at.z);
    }
}

void Inventory::FocusOnHoverChange() {
    SceneManager* s = Scene();
    const bool began = hovering && !wasHovering;
    const bool ended = !hovering && wasHovering;
    // Updated before the early return, so a change seen without a scene is used up and starts no
    // tween later.
    wasHovering = hovering;
    if (!s || (!began && !ended)) return;
    if (owner) {
        TweenTo(&s->dofFocusStart, began ? 0.0f : 20.0f, &tweenOwner);
    } else if (hub) {
        const int mode = hub->GetHubMode();
        float start;
        if (began)
            start = mode == 1 ? 0.0f : 10.0f;
        else
            start = mode == 0 ? 20.0f : mode == 1 ? 10.0f : mode == 2 ? 18.0f : 20.0f;
        TweenTo(&s->dofFocusStart, start, &tweenOwner);
        if (float* range = hub->GetFocusRange()) TweenTo(range, began ? 20.0f : 5.0f, &tweenOwner);
    }
}

void Inventory::UpdateMatrix() {
    SceneManager* s = Scene();
    if (!s) {
        modelMatrix = glm::mat4(1.0f);
        return;
    }
    const glm::mat4 view = s->camera3D.GetViewMatrix();
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    const glm::vec3 forward(-view[0][2], -view[1][2], -view[2][2]);
    // Centres the row: three items at x = 0, 2 and 4 give t = 2, so with no rowOffset they stand
    // at -2, 0 and 2 along the camera's right.
    const float t = static_cast<float>(items.size()) - 1.0f + rowOffset;
    const glm::vec3 w = t * right - rowDistance * forward - rowDrop * up;
    // The inverse of view times translation puts the row's origin at the eye minus w, with the
    // camera's axes, so the row keeps its place on screen. Each term of w therefore acts with the
    // opposite sign.
    modelMatrix = glm::inverse(view * glm::translate(glm::mat4(1.0f), w));
    matrixDirty = true;
}

void Inventory::Draw(char pass, Entity* exclude) {
    UpdateMatrix();
    // Outside pass 0 the excluded item is left out, so that the read-back below can find what the
    // dragged item covers.
    for (Pickup* item : items)
        if (item && (pass == 0 || item != exclude)) item->Draw(pass, exclude);
    matrixDirty = false;
    if (pass != 0) return;
    SceneManager* s = Scene();
    if (!s) return;
    if (hovering && IsInteractionActive(Interaction::INVENTORY_DRAG)) {
        Pickup* dragged = DraggedItem();
        const std::vector<Color> colours = readBack.Read(*s, dragged);
        // The first frame's read-back is a buffer written before the drag.
        dropColor = !dragStarted && !colours.empty() ? colours.front() : Color(0.0f, 0.0f, 0.0f, 0.0f);
        dragStarted = false;
    } else {
        // Without a drag the colour is blanked, so an old one cannot choose a target when the next
        // drag begins.
        dropColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// Looks at the row, not the save. Gears of all sizes share one type name, so this cannot tell them
// apart.
bool Inventory::HasItem(const std::string& type) const {
    for (const Pickup* item : items)
        if (item && item->GetTypeName() == type) return true;
    return false;
}
