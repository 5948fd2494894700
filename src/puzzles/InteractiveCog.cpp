/*
 * Turns a gear by finding a turning neighbour that meshes with it and taking over its speed,
 * reversed and scaled by the tooth counts. Update runs the room hooks, searches the container,
 * reacts to a driver gained or lost, sets speed and phase, and then hands over to Cog::Update.
 * Motion spreads along a chain because a gear with a driver counts as turning for its own
 * neighbours. The realign flag asks for the teeth to be put back in phase after a change of driver
 * or place.
 */
#include "puzzles/InteractiveCog.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "items/GearPickup.h"
#include "items/Pickup.h"
#include "nature/Vine.h"
#include "puzzles/AngleWrap.h"
#include "puzzles/DoorLock.h"
#include "render/ResourceManager.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"

namespace {

const std::string kTag = "INTERACTIVE_COG";

// The tag test of a frame's thousands of neighbour looks, as two loads and
// two compares instead of a call (the tag is 15 characters: the two eight
// character windows overlap by one).
struct TagWindows {
    TagWindows() {
        std::memcpy(&head, kTag.data(), 8);
        std::memcpy(&tail, kTag.data() + kTag.size() - 8, 8);
    }
    bool Match(const std::string& tag) const {
        // The length test must come first: the two copies below read eight bytes each, which a
        // shorter tag may not have.
        if (tag.size() != kTag.size()) return false;
        std::uint64_t a, b;
        std::memcpy(&a, tag.data(), 8);
        std::memcpy(&b, tag.data() + tag.size() - 8, 8);
        return a == head && b == tail;
    }
    std::uint64_t head = 0, tail = 0;
};

// Has to stay below kTag, since its constructor reads that string and objects in one file are
// built in order of declaration.
const TagWindows kTagWindows;

inline bool IsCogTag(const std::string& tag) { return kTagWindows.Match(tag); }
const float kTurn = 6.2831853f;

// Looks at the direct parent only; turns further up are not added.
float ParentTurn(const Entity* entity) {
    auto* parent = dynamic_cast<const Entity3D*>(entity->parent);
    return parent ? parent->rotation.z : 0.0f;
}

}  // namespace

// Any name not listed counts as 18 teeth, so a new model needs its own line here to get the right
// gear ratio.
int InteractiveCog::ToothCountOf(const std::string& model) {
    if (model == "gearSmall") return 10;
    if (model == "gearMedium") return 14;
    if (model == "gearSmall_music") return 8;
    if (model == "gearMedium_music") return 16;
    if (model == "gearLarge_music") return 32;
    return 18;
}

// Multiplied by the x scale to give the meshing radius. Unlisted names fall back to 82.
float InteractiveCog::RadiusFactorOf(const std::string& model) {
    if (model == "gearSmall") return 45.0f;
    if (model == "gearMedium") return 63.0f;
    if (model == "gearLarge_music") return 84.0f;
    if (model == "gearMedium_music") return 65.0f;
    if (model == "gearSmall_music") return 53.0f;
    return 82.0f;
}

InteractiveCog::InteractiveCog(int cogId, bool notched, float notchSize, std::string model, float speed)
    : Cog(notched, model, speed, notchSize), id(cogId) {
    typeName = kTag;
    pickable = true;
    toothCount = ToothCountOf(wantedModelName);
    radiusModel = wantedModelName;
    radiusFactor = RadiusFactorOf(radiusModel);
    outlineModel = ResourceManager::GetInstance()->GetModel(wantedModelName + "_outline");
}

InteractiveCog::~InteractiveCog() = default;

void InteractiveCog::SetRoom(Entity* newRoom, const std::string& name, RoomHost* const* host) {
    room = newRoom;
    roomName = name;
    roomHost = host;
}

// Only notes the arrival of power; Update decides what it does to the speed.
void InteractiveCog::OnPowered(bool on) { externallyPowered = on; }

// The inversion sits here, so callers in this class pass the plain meaning and the wires see the
// opposite when invertSignal is set.
void InteractiveCog::SetPowered(bool on) { Entity::SetPowered(invertSignal ? !on : on); }

// Safe to call every frame with the same driver: the sound and the realignment come only with a
// change.
void InteractiveCog::SetDriver(InteractiveCog* candidate) {
    if (candidate != driver) {
        Pickup::playSound(candidate ? "interior/GearConnect" : "interior/GearDisconnect", 0, 1.0f, 0.0f);
        realign = true;
    }
    driver = candidate;
}

// A candidate is a gear among the children, or among a child's children.
InteractiveCog* InteractiveCog::FindDriver(Entity* container) {
    // Each gear is measured where it stood when it last turned (or was
    // drawn), or where it was put when it has not turned yet: a gear moved
    // since is found at its new place on the next frame.
    if (!placed) UpdateMatrix();
    // e is not this gear and carries the tag.
    auto consider = [this](Entity* e) -> InteractiveCog* {
        // The exact class is told apart at once; only a kind derived from it
        // needs the slower cast.
        auto* candidate = typeid(*e) == typeid(InteractiveCog) ? static_cast<InteractiveCog*>(e)
                                                               : dynamic_cast<InteractiveCog*>(e);
        // Skipping a gear that this one drives keeps a pair from driving each other. A gear at
        // rest cannot drive either.
        if (!candidate || candidate->driver == this || !candidate->IsTurning()) return nullptr;
        if (!candidate->placed) candidate->UpdateMatrix();
        return candidate->IsMeshing(this) ? candidate : nullptr;
    };
    for (Entity* child : container->children) {
        if (!child || child == this) continue;
        if (IsCogTag(child->typeName)) {
            if (InteractiveCog* found = consider(child)) return found;
            // A gear that does not fit is passed over together with its own children.
            continue;
        }
        for (Entity* grandchild : child->children)
            if (grandchild && grandchild != this && IsCogTag(grandchild->typeName))
                if (InteractiveCog* found = consider(grandchild)) return found;
    }
    return nullptr;
}

// Compares addresses and never reads through cog, so it can be asked about a driver that may no
// longer exist. It covers the same two levels as FindDriver.
bool InteractiveCog::Contains(Entity* container, InteractiveCog* cog) const {
    for (Entity* child : container->children) {
        if (child == cog) return true;
        for (Entity* grandchild : child->children)
            if (grandchild == cog) return true;
    }
    return false;
}

void InteractiveCog::Update(float dt) {
    // Taken again only when the model changes, not for each neighbour that
    // measures against this gear.
    if (wantedModelName != radiusModel) {
        radiusModel = wantedModelName;
        radiusFactor = RadiusFactorOf(radiusModel);
    }
    // Comes before the self-powered test because a hook may change selfPowered and speed, and
    // before speed is reset because another hook reads the value left by the last frame.
    RunRoomHooks();
    Entity* container = cogGroup ? cogGroup : holder ? holder : room;
    if (selfPowered || !container) {
        realign = false;
    } else {
        // Taken before SetDriver runs, as afterwards a newly gained driver could not be told from
        // an old one.
        const bool hadDriver = driver != nullptr;
        speed = 0.0f;
        InteractiveCog* found = FindDriver(container);
        if (found) SetDriver(found);
        // A gear powered over a wire skips the sparks, the shake and the signal, and keeps its
        // last driver while that is still in the container.
        if (!externallyPowered) {
            if (!found) {
                if (driver) {
                    Pickup::playSound("interior/GearDisconnect", 0, 1.0f, 0.0f);
                    realign = true;
                }
                driver = nullptr;
                // With constantSignal the wires are left alone here; they are set from the
                // direction of turning further down.
                if (hadDriver && !constantSignal) SetPowered(false);
            } else if (!hadDriver) {
                if (SceneManager* held = AttachedScene()) held->GetCamera3D()->Shake(0.5f, 96.0f, 0.25f);
                SparkBurst();
                if (!constantSignal) SetPowered(true);
            }
        } else if (!found && driver && !Contains(container, driver)) {
            // The kept driver may be gone with what held it.
            driver = nullptr;
        }

        if (driver) {
            // A driver with 18 teeth at speed 0.5 against 10 teeth gives r = 1.8 and a speed of
            // -0.9.
            const double r = static_cast<double>(driver->toothCount) / static_cast<double>(toothCount);
            speed = static_cast<float>(-(driver->speed * r));
            // The driver's flag counts as well, since a shift in its place or angle moves the
            // point where the teeth meet.
            if (realign || driver->realign) {
                realign = false;
                UpdateMatrix();
                driver->UpdateMatrix();
                const glm::vec3 a = WorldPosition(), b = driver->WorldPosition();
                const double theta = std::atan2(static_cast<double>(a.y - b.y), static_cast<double>(a.x - b.x));
                const double z = static_cast<double>(driver->rotation.z) + ParentTurn(driver);
                // The term in z follows the driver: if it stands 0.1 further round, an r of 1.8
                // turns this gear back by 0.18. The term in theta allows for where this gear sits
                // around the driver, and the last term is two whole teeth. The result is a world
                // angle, so the parent's turn is taken off before it is stored.
                const double angle = (1.0 + r) * theta - r * z + 4.0 * 3.141592653589793 / toothCount;
                rotation.z = static_cast<float>(angle - ParentTurn(this));
            }
        } else if (externallyPowered) {
            running = true;
            speed = 1.0f;
        } else {
            running = false;
            speed = 0.0f;
        }
    }
    // Signals the direction: forward is on, backward is off, and a gear at rest leaves the last
    // signal standing.
    if (constantSignal && speed != 0.0f) SetPowered(speed > 0.0f);
    Cog::Update(dt);
    UpdateMatrix();
    placed = true;
    const glm::vec3 p = WorldPosition();
    if (p != lastPosition) {
        // This frame's alignment is already done, so a moved gear is put in phase on its next
        // update.
        realign = true;
        lastPosition = p;
    }
    // Written as a negated range so that a NaN, which fails both comparisons, is sent to WrapTurns
    // too.
    if (!(rotation.z >= 0.0f && rotation.z < kTurn)) rotation.z = WrapTurns(rotation.z, "An interactive cog's angle");
}

void InteractiveCog::SparkBurst() {
    SceneManager* held = AttachedScene();
    if (!held) return;
    UpdateMatrix();
    glm::vec3 at = WorldPosition();
    if (driver) {
        driver->UpdateMatrix();
        // Halfway between the two centres: gears at x = 0 and x = 4 spark at x = 2. Without a
        // driver the burst is at this gear's own centre.
        at = (at + driver->WorldPosition()) * 0.5f;
    }
    auto* sparks = new ParticleEmitter("smallSparkBurst");
    sparks->position = at;
    sparks->UpdateMatrix();
    held->AddParticleEmitter(sparks);
    sparks->Burst(true);
}

// The gear itself stays where it is and is only hidden. The pickup takes over its local transform,
// so it goes under the same parent when there is one.
GearPickup* InteractiveCog::ReleaseAsPickup() {
    if (released) return nullptr;
    released = true;
    auto* pickup = new GearPickup(id, wantedModelName);
    pickup->position = position;
    pickup->rotation = rotation;
    pickup->scale = scale;
    pickup->SetMaterial(material);
    pickup->owner = roomHost ? *roomHost : nullptr;
    if (parent) {
        parent->AddChild(pickup);
    } else if (SceneManager* held = AttachedScene()) {
        held->AddEntity3D(pickup);
    } else {
        // Added nowhere, it would be lost: it is nobody's to delete.
        delete pickup;
        pickup = nullptr;
    }
    visible = false;
    return pickup;
}

void InteractiveCog::RunRoomHooks() {
    if (!room || roomName != "room_factory2_d2") return;
    if (id == 525) {
        // The grown vine jams this gear; shrunk back, it turns on its own.
        for (Entity* child : room->children)
            if (child && child->GetTypeName() == "VINE") {
                if (auto* vine = dynamic_cast<Vine*>(child)) {
                    // A growth of exactly 0.75 still leaves the gear free.
                    selfPowered = !(vine->GetGrowth() > 0.75f);
                    speed = selfPowered ? 0.5f : 0.0f;
                }
                // Only the first vine in the room is looked at.
                break;
            }
        return;
    }
    if (id != 420) return;
    for (Entity* child : room->children)
        if (child && child->GetTypeName() == "LOCK") {
            // The lock is enabled just while this gear turns, judged by the speed of the previous
            // update.
            if (auto* lock = dynamic_cast<DoorLock*>(child)) lock->SetEnabled(speed != 0.0f);
            break;
        }
}

// The driver and the running flag are not written, as Update works them out again from the
// neighbours.
void InteractiveCog::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("INTERACTIVE_COG");
    writer.Key("model");
    writer.String(wantedModelName.c_str());
    writer.Key("id");
    writer.Int(id);
    WriteMaterialAndTurn(writer);
    writer.Key("selfPowered");
    writer.Bool(selfPowered);
    writer.Key("constantSignal");
    writer.Bool(constantSignal);
    writer.Key("invertSignal");
    writer.Bool(invertSignal);
    writer.Key("horizontal");
    writer.Bool(horizontal);
    WriteTransformJSON(writer);
    writer.EndObject();
}
