/*
 * Carries out what a wall switch does to its room. Connect gives Run to WallSwitch as its hook;
 * Run picks a handler by the room's name, or just stores a saved flag. The handlers look things up
 * by list position, id or place along x, then set values at once or start tweens. The light and
 * colour helpers accept null, so a failed lookup passes through them as a skipped step. Tweens
 * write straight into light, colour and position fields, so a running one has to be cancelled
 * before another writer takes over its field.
 */
#include "world/SwitchWiring.h"

#include <vector>

#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "effects/OutdoorDisplay.h"
#include "hosts/RoomHost.h"
#include "items/GearPickup.h"
#include "nature/Vine.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/ElectroSwitch.h"
#include "puzzles/InteractiveCog.h"
#include "puzzles/WallSwitch.h"
#include "scene/AmbientLight.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"
#include "world/Door.h"
#include "world/Room.h"

namespace {

const int kSine = 1;
const int kExpo = 5;
const int kIn = 0;

// Logs what a row wanted and the room lacks, once per switch and step.
void Missing(WallSwitch& s, const std::string& what) {
    // The set holds the whole text, so "door 1" and "door 2" are reported separately, while asking
    // twice for door 1 logs one line.
    if (!s.wiringReported.insert(what).second) return;
    Log::Write("The switch of " + s.roomName + " finds no " + what + "; that step is skipped.");
}

template <typename T>
T* At(const std::vector<T*>& list, std::size_t k) {
    return k < list.size() ? list[k] : nullptr;
}

// Here k is a place in room.doors counted from 0, not the door's id, which Factory0C1 uses
// instead.
Door* DoorAt(WallSwitch& s, Room& room, std::size_t k) {
    Door* door = At(room.doors, k);
    if (!door) Missing(s, "door " + std::to_string(k));
    return door;
}

Entity3D* ChildAt(WallSwitch& s, Room& room, std::size_t k) {
    auto* child = dynamic_cast<Entity3D*>(At(room.children, k));
    if (!child) Missing(s, "child " + std::to_string(k));
    return child;
}

// Light k of a list; what names the list in the log line.
template <typename T>
Light* LightAt(WallSwitch& s, const std::vector<T*>& list, std::size_t k, const char* what) {
    Light* light = At(list, k);
    if (!light) Missing(s, std::string(what) + " " + std::to_string(k));
    return light;
}

void Cancel(Light* light) {
    if (light) Tween::RemoveTweensOf(&light->intensity);
}

// Whiten tweens three floats, so three addresses have to be cleared; leaving one out would let
// that channel go on turning white.
void CancelColor(Entity3D* entity) {
    if (!entity) return;
    Tween::RemoveTweensOf(&entity->material.color.r);
    Tween::RemoveTweensOf(&entity->material.color.g);
    Tween::RemoveTweensOf(&entity->material.color.b);
}

// The light's own tween owner holds the tween, so a light that goes with
// its room takes its fade along.
void Fade(Light* light, float value) {
    if (!light) return;
    Tween::To({{&light->intensity, value}}, kSine, kIn, 0.25f, nullptr, Tweener::GetInstance(), 0.35f,
              &light->tweenOwner);
}

void SlowFade(Light* light, float value) {
    if (!light) return;
    Tween::To({{&light->intensity, value}}, kSine, kIn, 0.0f, nullptr, Tweener::GetInstance(), 3.0f,
              &light->tweenOwner);
}

// Writes at once and does not stop a tween on the same intensity. Where a fade may still run, call
// Cancel first, as Factory2A6 does.
void Set(Light* light, float value) {
    if (light) light->intensity = value;
}

void Whiten(Entity3D* entity) {
    if (!entity) return;
    Color& c = entity->material.color;
    Tween::To({{&c.r, 1.0f}, {&c.g, 1.0f}, {&c.b, 1.0f}}, kSine, kIn, 0.25f, nullptr, Tweener::GetInstance(), 0.35f,
              &entity->tweenOwner);
}

void Colour(Entity3D* entity, float r, float g, float b) {
    if (entity) entity->material.SetColor(Color(r, g, b, 1.0f));
}

// The flash is the scene's: it owns the pending callback and drops the one
// it replaces, so neither switch nor room can leave it dangling.
void Flash(SceneManager* scene, float k, float duration) {
    // The strength is worked out now and captured by value: with brightness 1.0 and k 2.0 the
    // callback flashes with 2.0, even if the brightness changes before it runs.
    const float amount = *scene->GetBrightnessPtr() * k;
    Callback* callback = scene->ReplaceFlashCallback([scene, amount, duration] {
        scene->FlashBrightness(amount, duration);
    });
    Tween::DelayedCall(Tweener::GetInstance(), 0.35f, callback, &scene->tweenOwner);
}

void CancelFlash(SceneManager* scene) {
    // A flash can be still waiting or already running. The first step drops the delayed call, the
    // other three stop tweens on the scene's contrast, saturation and brightness.
    if (Callback* pending = scene->GetFlashCallback()) Tweener::GetInstance()->RemoveTweensByCallback(pending);
    Tween::RemoveTweensOf(scene->GetContrastPtr());
    Tween::RemoveTweensOf(scene->GetSaturationPtr());
    Tween::RemoveTweensOf(scene->GetBrightnessPtr());
}

// The old flash has to go first: cancelling after Flash would remove the delayed call just made,
// and Flash reads a brightness that no older tween is still moving.
void QuietFlash(SceneManager* scene, float k, float duration) {
    CancelFlash(scene);
    Flash(scene, k, duration);
}

void SetFlag(const char* key, bool on) { GameIO::GetInstance()->SetBool(key, on, true); }

bool IsTag(const Entity* e, const char* tag) { return e && e->GetTypeName() == tag; }

// An entity that has no position counts as x 0, so it fails tests such as x < -50 or a range from
// -4 to -3.
float X(const Entity* e) {
    auto* e3 = dynamic_cast<const Entity3D*>(e);
    return e3 ? e3->position.x : 0.0f;
}

bool HasModel(const Entity* e, const char* model) {
    auto* e3 = dynamic_cast<const Entity3D*>(e);
    return e3 && (e3->modelName == model || e3->wantedModelName == model);
}

template <typename L>
Light* FindById(const std::vector<L*>& lights, int id) {
    for (L* light : lights)
        if (light && light->id == id) return light;
    return nullptr;
}

}  // namespace

void ConnectSwitchWiring() { SwitchWiring::Connect(); }

void SwitchWiring::Connect() { WallSwitch::SetWiring(&SwitchWiring::Run); }

// A switch whose room is no Room, or a room that is not in the table, makes the call do nothing.
// The instant argument reaches Factory2A2 and Factory2A6; the other rows act the same with and
// without it.
void SwitchWiring::Run(WallSwitch& s, bool on, bool instant) {
    auto* room = dynamic_cast<Room*>(s.room);
    if (!room) return;
    const std::string name = room->GetName();
    if (name == "room_factory0_b0") {
        Factory0B0(s, *room, on);
    } else if (name == "room_factory0_c1") {
        Factory0C1(s, *room, on);
    } else if (name == "room_factory1_b1") {
        Factory1B1(s, *room, on);
    } else if (name == "room_factory2_a2") {
        Factory2A2(s, *room, on, instant);
    } else if (name == "room_factory2_a6") {
        Factory2A6(s, *room, on, instant);
    } else if (name == "room_factory2_b3") {
        // Here the saved flag is the whole effect. It follows the switch in both directions, so
        // switching off stores false.
        SetFlag("HEX_LOCK_SWITCH", on);
    } else if (name == "room_factory2_c3") {
        Factory2C3(s, *room, on);
    } else if (name == "room_factory3_a2") {
        SetFlag("CYLINDER_LOCK_SWITCH_1", on);
    } else if (name == "room_factory3_b3") {
        SetFlag("CYLINDER_LOCK_SWITCH_2", on);
    } else if (name == "room_factory3_c2") {
        SetFlag("CYLINDER_LOCK_SWITCH_3", on);
    } else if (name == "room_factory3_d3") {
        SetFlag("CYLINDER_LOCK_SWITCH_4", on);
    } else if (name == "room_factory3_e4") {
        SetFlag("CYLINDER_LOCK_SWITCH_5", on);
    } else if (name == "room_factory4_a1") {
        Factory4A1(*room, on);
    }
}

// The door belongs to the room that the navigation state holds at the moment, while children 5 and
// 6 belong to the switch's own room. On fades lights in and adds a flash; off writes the dark
// values directly.
void SwitchWiring::Factory0B0(WallSwitch& s, Room& room, bool on) {
    if (on) {
        Room* current = room.navigationState ? room.navigationState->GetRoom() : nullptr;
        if (!current) return;
        if (Door* door = DoorAt(s, *current, 1)) door->enabled = true;
        Whiten(ChildAt(s, room, 6));
        Whiten(ChildAt(s, room, 5));
        SceneManager* scene = s.AttachedScene();
        if (!scene) return;
        Fade(LightAt(s, scene->ambientLights, 0, "scene ambient light"), 0.2f);
        Fade(LightAt(s, scene->pointLights, 1, "scene point light"), 0.5f);
        Fade(LightAt(s, scene->spotLights, 1, "scene spot light"), 1.25f);
        Fade(LightAt(s, scene->pointLights, 2, "scene point light"), 0.5f);
        Fade(LightAt(s, scene->spotLights, 2, "scene spot light"), 1.25f);
        Fade(LightAt(s, scene->pointLights, 3, "scene point light"), 0.25f);
        Fade(LightAt(s, scene->pointLights, 4, "scene point light"), 0.25f);
        Flash(scene, 1.5f, 2.5f);
        return;
    }
    Room* current = room.navigationState ? room.navigationState->GetRoom() : nullptr;
    if (!current) {
        Missing(s, "room shown by its room state");
    } else if (Door* door = DoorAt(s, *current, 1)) {
        door->enabled = false;
    }
    Colour(ChildAt(s, room, 6), 0, 0, 0);
    Colour(ChildAt(s, room, 5), 0, 0, 0);
    Set(LightAt(s, room.ambientLights, 0, "ambient light"), 0.1f);
    Set(LightAt(s, room.pointLights, 1, "point light"), 0.0f);
    Set(LightAt(s, room.spotLights, 1, "spot light"), 0.0f);
    Set(LightAt(s, room.pointLights, 2, "point light"), 0.0f);
    Set(LightAt(s, room.spotLights, 2, "spot light"), 0.0f);
    Set(LightAt(s, room.pointLights, 3, "point light"), 0.0f);
    Set(LightAt(s, room.pointLights, 4, "point light"), 0.0f);
}

// A puzzle of three switches, solved with the middle one on and left and right off. Traced, with
// the right switch running the A scripts: switchOnA lights spot and pointA and makes middle and
// left usable; switchOnB finds right on and resets; switchOffA finds middle on and left off and
// calls solved, which enables the door. The x position tells the switches apart for these tests,
// while the script name of the switch thrown picks the branch.
void SwitchWiring::Factory0C1(WallSwitch& s, Room& room, bool on) {
    WallSwitch *left = nullptr, *middle = nullptr, *right = nullptr;
    Door* door = nullptr;
    Entity3D *bulbA = nullptr, *bulbB = nullptr;
    for (Entity* child : room.children) {
        if (left && middle && right && door && bulbA && bulbB) break;
        if (IsTag(child, "WALLSWITCH")) {
            auto* other = dynamic_cast<WallSwitch*>(child);
            const float x = X(child);
            // An x of -23 is left, -21 middle and -19 right. A bound belongs to the neighbour on
            // its right: -22 is middle, -20 is right.
            if (x < -22.0f)
                left = other;
            else if (x < -20.0f)
                middle = other;
            else
                right = other;
        } else if (IsTag(child, "DOOR")) {
            auto* d = dynamic_cast<Door*>(child);
            if (d && d->id == 1) door = d;
        } else if (IsTag(child, "ENTITY3D") && HasModel(child, "lightbulb")) {
            const float x = X(child);
            if (x > -25.0f && x < -20.0f) bulbA = dynamic_cast<Entity3D*>(child);
            if (x > -4.0f && x < -3.0f) bulbB = dynamic_cast<Entity3D*>(child);
        }
    }
    Light* spot = FindById(room.spotLights, 788135);
    Light* pointA = FindById(room.pointLights, 808791);
    Light* pointB = FindById(room.pointLights, 272118);
    Light* ambient = At(room.ambientLights, 0);
    SceneManager* scene = s.AttachedScene();

    // Switches, door and ambient light are the puzzle itself: each missing
    // one is skipped and logged.
    auto setUsable = [&](WallSwitch* which, bool value, const char* what) {
        if (which)
            which->usable = value;
        else
            Missing(s, what);
    };
    auto enableDoor = [&](bool value) {
        if (door)
            door->enabled = value;
        else
            Missing(s, "door with id 1");
    };
    auto setAmbient = [&](float value) {
        if (ambient)
            ambient->intensity = value;
        else
            Missing(s, "ambient light");
    };
    auto unlit = [](Entity3D* bulb, bool value) {
        if (bulb) bulb->material.unlit = value;
    };
    auto solved = [&] {
        Set(spot, 0.88f);
        Set(pointA, 0.5f);
        Set(pointB, 1.0f);
        setAmbient(0.2f);
        enableDoor(true);
        setUsable(right, false, "right switch");
        setUsable(middle, false, "middle switch");
        setUsable(left, false, "left switch");
        unlit(bulbA, true);
        unlit(bulbB, true);
        if (scene) scene->FlashBrightness(2.0f, 1.0f);
    };
    // Undoes what solved alone switches on. Spot, pointA and bulbA follow switchOnA and
    // switchOffA, so they are left as they are, and so is usable.
    auto reset = [&] {
        Set(pointB, 0.0f);
        setAmbient(0.0f);
        enableDoor(false);
        unlit(bulbB, false);
    };

    if (on) {
        const std::string& script = s.onScriptName;
        if (script == "switchOnA") {
            Set(spot, 0.88f);
            Set(pointA, 0.5f);
            if (middle) middle->usable = true;
            if (left) left->usable = true;
            unlit(bulbA, true);
            if (scene) scene->FlashBrightness(1.25f, 0.5f);
            if (pointB) reset();
        } else if (script == "switchOnB") {
            // Without pointB or the two switches to compare, neither solved nor reset runs and the
            // room stays as it is.
            if (!pointB || !right || !left) return;
            if (right->on || left->on)
                reset();
            else
                solved();
        } else if (script == "switchOnC") {
            if (pointB) reset();
        }
        return;
    }
    const std::string& script = s.offScriptName;
    if (script == "switchOffA") {
        // Darkening has to come before the test: solved may light spot, pointA and bulbA again,
        // and the other order would leave a solved room partly dark.
        Set(spot, 0.0f);
        Set(pointA, 0.0f);
        if (middle) middle->usable = false;
        if (left) left->usable = false;
        unlit(bulbA, false);
        if (!pointB || !middle || !left) return;
        if (middle->on && !left->on)
            solved();
        else
            reset();
    } else if (script == "switchOffB") {
        if (!pointB) return;
        Set(pointB, 0.0f);
        reset();
    } else if (script == "switchOffC") {
        if (!pointB || !right || !middle) return;
        if (!right->on && middle->on)
            solved();
        else
            reset();
    }
}

// The first display found takes the switch's state and ends the search, so the log line is reached
// when there is none. Without a navigation state nothing happens, not even a log line.
void SwitchWiring::Factory1B1(WallSwitch& s, Room& room, bool on) {
    if (!room.navigationState) return;
    for (Entity* child : room.children)
        if (IsTag(child, "OUTDOOR_DISPLAY"))
            if (auto* display = dynamic_cast<OutdoorDisplay*>(child)) {
                display->on = on;
                return;
            }
    Missing(s, "outdoor display");
}

// Serves two halves of one room, told apart by onScriptName, which is read even when switching
// off. "lightsOn0" has the vines right of x -50, doors 1 and 2, spot 0 and point 0; the other half
// has the vines left of it, door 4, spot 2 and points 1 to 3.
void SwitchWiring::Factory2A2(WallSwitch& s, Room& room, bool on, bool instant) {
    const bool first = s.onScriptName == "lightsOn0";
    Entity3D* dome = nullptr;
    std::vector<Vine*> vines;
    InteractiveCog* cog = nullptr;
    const bool wantCog = !first && !on;
    for (Entity* child : room.children) {
        if (dome && vines.size() == 2 && (!wantCog || cog)) break;
        const float x = X(child);
        // A dome at x -30 goes to the first half, one at -60 to the other, one at -45 to neither.
        if (!dome && HasModel(child, "domelight") && (first ? (x > -40.0f && x < -10.0f) : x < -50.0f))
            dome = dynamic_cast<Entity3D*>(child);
        if (vines.size() < 2 && IsTag(child, "VINE") && (first ? x > -50.0f : x < -50.0f))
            if (auto* vine = dynamic_cast<Vine*>(child)) vines.push_back(vine);
        if (wantCog && !cog && IsTag(child, "INTERACTIVE_COG") && child->visible)
            cog = dynamic_cast<InteractiveCog*>(child);
    }
    if (!dome) Missing(s, "dome light");
    SceneManager* scene = s.AttachedScene();

    if (on) {
        CancelColor(dome);
        Whiten(dome);
        for (Vine* vine : vines) vine->Grow(false);
        if (first) {
            // Both doors are closed before either is held ajar. The second loop asks for the same
            // doors again, yet a missing one is logged once.
            for (std::size_t k : {1, 2})
                if (Door* door = DoorAt(s, room, k)) door->Close();
            for (std::size_t k : {1, 2})
                if (Door* door = DoorAt(s, room, k)) door->SetHoldAjar(true);
            Light* spot = LightAt(s, room.spotLights, 0, "spot light");
            Cancel(spot);
            Fade(spot, 4.0f);
            Light* point = LightAt(s, room.pointLights, 0, "point light");
            Cancel(point);
            SlowFade(point, 1.5f);
            if (scene) QuietFlash(scene, 2.0f, 2.0f);
            return;
        }
        if (scene) {
            Cancel(At(room.spotLights, 2));
            Fade(LightAt(s, scene->spotLights, 2, "scene spot light"), 4.0f);
            Cancel(At(room.pointLights, 1));
            SlowFade(LightAt(s, scene->pointLights, 1, "scene point light"), 1.5f);
            Cancel(At(room.pointLights, 2));
            SlowFade(LightAt(s, scene->pointLights, 2, "scene point light"), 0.75f);
            Cancel(At(room.pointLights, 3));
            SlowFade(LightAt(s, scene->pointLights, 3, "scene point light"), 0.75f);
            QuietFlash(scene, 2.0f, 2.0f);
        }
        if (Door* door = DoorAt(s, room, 4)) {
            door->Close();
            door->SetHoldAjar(true);
        }
        return;
    }

    if (first) {
        Colour(dome, 0.15f, 0.15f, 0.15f);
        Set(LightAt(s, room.spotLights, 0, "spot light"), 0.0f);
        Set(LightAt(s, room.pointLights, 0, "point light"), 0.0f);
        for (Vine* vine : vines) vine->Shrink(false);
        for (std::size_t k : {1, 2})
            if (Door* door = DoorAt(s, room, k)) door->SetHoldAjar(false);
        return;
    }
    CancelColor(dome);
    Colour(dome, 0.15f, 0.15f, 0.15f);
    for (Vine* vine : vines) vine->Shrink(false);
    Light* spot = LightAt(s, room.spotLights, 2, "spot light");
    // Cancel comes before Set, or a fade still running would raise the light again after it was
    // put out.
    Cancel(spot);
    Set(spot, 0.0f);
    for (std::size_t k : {1, 2, 3}) {
        Light* point = LightAt(s, room.pointLights, k, "point light");
        Cancel(point);
        Set(point, 0.0f);
    }
    if (Door* door = DoorAt(s, room, 4)) door->SetHoldAjar(false);
    GameIO* io = GameIO::GetInstance();
    const char* presence = "room_factory2_a2_INTERACTIVECOG11049_PRESENT";
    // The cog falls unless the saved key exists and is false: a missing key counts as present,
    // just as true does. Finding no cog ends the step as well.
    if (!cog || (io->HasBool(presence) && !io->GetBool(presence))) return;
    GearPickup* pickup = cog->ReleaseAsPickup();
    if (!pickup) return;
    // Both ways end 6 lower: from y 10 the pickup lands at 4, at once or by tween. The pickup owns
    // the tween that writes its y, as the lights own their fades.
    if (instant)
        pickup->position.y -= 6.0f;
    else
        Tween::To({{&pickup->position.y, pickup->position.y - 6.0f}}, kExpo, kIn, 0.0f, nullptr,
                  Tweener::GetInstance(), 1.0f, &pickup->tweenOwner);
}

// Switching on has two main outcomes. A blast door that is powered or locked gets locked, and door
// 1 is enabled but not ajar. Otherwise the vine, if found, grows, and door 1 is enabled and held
// ajar. With neither, door 1 is not touched, while dome, spot and ambient still light up.
void SwitchWiring::Factory2A6(WallSwitch& s, Room& room, bool on, bool instant) {
    Entity3D* dome = nullptr;
    Vine* vine = nullptr;
    BlastDoor* blast = nullptr;
    for (Entity* child : room.children) {
        if (dome && vine && (!on || blast)) break;
        const float x = X(child);
        if (!dome && HasModel(child, "domelight") && x < -20.0f) dome = dynamic_cast<Entity3D*>(child);
        if (!vine && IsTag(child, "VINE") && x < -25.0f) vine = dynamic_cast<Vine*>(child);
        if (on && !blast && IsTag(child, "BLAST_DOOR")) blast = dynamic_cast<BlastDoor*>(child);
    }
    if (!dome) Missing(s, "dome light");
    Light* ambient = LightAt(s, room.ambientLights, 0, "ambient light");
    Light* spot = LightAt(s, room.spotLights, 0, "spot light");
    Light* point = LightAt(s, room.pointLights, 0, "point light");

    if (!on) {
        if (vine) vine->Shrink(false);
        CancelColor(dome);
        Colour(dome, 0, 0, 0);
        if (Door* door = DoorAt(s, room, 1)) door->enabled = false;
        Cancel(ambient);
        Cancel(spot);
        Cancel(point);
        Set(ambient, 0.15f);
        Set(spot, 0.0f);
        Set(point, 0.0f);
        return;
    }
    CancelColor(dome);
    if (instant)
        Colour(dome, 1, 1, 1);
    else
        Whiten(dome);
    // Read before SetLocked below can change the answer, and used again further down for the vine.
    const bool held = blast && (blast->powered || blast->locked);
    if (held) {
        blast->impededLimit = 1.0f;
        blast->SetLocked(true);
        if (Door* door = DoorAt(s, room, 1)) {
            door->enabled = true;
            door->SetHoldAjar(false);
        }
    } else if (vine) {
        vine->Grow(false);
        if (Door* door = DoorAt(s, room, 1)) {
            door->enabled = true;
            door->SetHoldAjar(true);
        }
        Cancel(point);
        if (instant)
            Set(point, 0.75f);
        else
            SlowFade(point, 0.75f);
    }
    Cancel(spot);
    Cancel(ambient);
    if (instant) {
        Set(spot, 4.0f);
        Set(ambient, 0.4f);
        // The held branch above did not touch the vine; when the state is applied instantly it is
        // shrunk here.
        if (held && vine) vine->Shrink(true);
    } else {
        Fade(spot, 4.0f);
        Fade(ambient, 0.4f);
    }
    SceneManager* scene = s.AttachedScene();
    if (!scene) return;
    // A flash left from an earlier throw is dropped in both cases, and a new one follows when the
    // change is not instant.
    CancelFlash(scene);
    if (!instant) Flash(scene, 2.0f, 2.0f);
}

void SwitchWiring::Factory2C3(WallSwitch& s, Room& room, bool on) {
    for (Entity* child : room.children)
        if (IsTag(child, "BLAST_DOOR"))
            if (auto* blast = dynamic_cast<BlastDoor*>(child)) {
                if (on)
                    blast->Open();
                else
                    blast->Close();
                return;
            }
    Missing(s, "blast door");
}

void SwitchWiring::Factory4A1(Room& room, bool on) {
    // A copy, so that a call on a magnet or lever which adds or removes children of the room
    // cannot break the loop.
    const std::vector<Entity*> children = room.children;
    if (on) {
        for (Entity* child : children) {
            if (auto* magnet = dynamic_cast<ElectroMagnet*>(child)) magnet->Lower();
            if (auto* lever = dynamic_cast<ElectroSwitch*>(child)) lever->usable = true;
        }
        return;
    }
    // Whether a head was still on its way down is read before raising it,
    // which forgets that it had arrived. A magnet hanging high at rest is
    // not on its way: the off state restored at a room's entry must not
    // throw the levers.
    bool moving = false;
    // The magnets are gone through before a lever is thrown, since one moving head is enough to
    // throw every lever. With two magnets, one lowered and arrived and one lowered but not
    // arrived, the second sets moving and the levers are toggled off.
    for (Entity* child : children)
        if (auto* magnet = dynamic_cast<ElectroMagnet*>(child)) {
            if (magnet->lowered && !magnet->arrived) moving = true;
            magnet->Raise();
        }
    for (Entity* child : children)
        if (auto* lever = dynamic_cast<ElectroSwitch*>(child)) {
            if (moving) lever->Toggle(false);
            lever->usable = false;
        }
}
