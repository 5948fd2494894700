#include "puzzles/Dummy.h"

#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "effects/BannerDisplay.h"
#include "puzzles/PowerSplitter.h"
#include "puzzles/WallSwitch.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"

namespace {

const char* const kDomeRoom = "room_factory2_d2";
const char* const kMirrorRoom = "room_factory1_b2";
const char* const kSwitchRoom = "room_factory1_b1";
// The dome, its spot and its point stand right of this line; the rest of
// the room's lights are left alone.
const float kDomeSide = -6.0f;

template <typename T>
T* FirstRightOfLine(const std::vector<T*>& lights) {
    for (T* light : lights)
        if (light && light->position.x > kDomeSide) return light;
    return nullptr;
}

void SetIntensity(Light* light, float value) {
    if (light) light->intensity = value;
}

}  // namespace

Dummy::RoomName Dummy::roomNameOf = nullptr;
Dummy::FactoryRoom Dummy::factoryRoomOf = nullptr;

bool Dummy::HasBehaviour(int id) { return id == 0 || id == 1; }

Dummy::Dummy(int id) : id(id) {
    typeName = "DUMMY";
    visible = false;
}

Dummy::~Dummy() = default;

void Dummy::Draw(char, Entity*) {}

void Dummy::UpdateMatrix() {}

void Dummy::OnPowered(bool on) { powered = on; }

void Dummy::Missing(const std::string& what) {
    if (reported.insert(what).second)
        Log::Write("The room controller " + std::to_string(id) + " finds " + what + "; it skips what needs it.");
}

void Dummy::Update(float) {
    if (!parent || !HasBehaviour(id) || !roomNameOf) return;
    const std::string name = roomNameOf(parent);
    if (id == 0 && name == kDomeRoom) UpdateDomeLight(parent);
    else if (id == 1 && name == kMirrorRoom) UpdateSwitchMirror(parent);
}

void Dummy::UpdateDomeLight(Entity* room) {
    SpotLight* spot = FirstRightOfLine(room->spotLights);
    PointLight* point = FirstRightOfLine(room->pointLights);
    Entity3D* dome = nullptr;
    for (Entity* child : room->children) {
        auto* candidate = dynamic_cast<Entity3D*>(child);
        if (candidate && candidate->position.x > kDomeSide && candidate->modelName == "domelight") {
            dome = candidate;
            break;
        }
    }
    if (!dome) Missing("no dome light");
    if (!powered) {
        // Held dark every frame, whatever else lit them.
        SetIntensity(spot, 0.0f);
        SetIntensity(point, 0.0f);
        if (dome) {
            dome->material.SetUnlit(false);
            dome->material.SetColor(Color(0.7f, 0.7f, 0.7f, 1.0f));
        }
        return;
    }
    // An unlit dome is one already lit up: the flash comes once per power-on.
    if (!dome || dome->material.unlit) return;
    SetIntensity(spot, 4.0f);
    SetIntensity(point, 0.5f);
    dome->material.SetUnlit(true);
    dome->material.SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    if (SceneManager* held = AttachedScene()) held->FlashBrightness(2.0f * held->colorBalanceContrast, 2.0f);
}

void Dummy::UpdateSwitchMirror(Entity* room) {
    // With no switch in b1 (or no b1 at all) the mirror reads on.
    bool on = true;
    Entity* switchRoom = factoryRoomOf ? factoryRoomOf(room, kSwitchRoom) : nullptr;
    if (!switchRoom) Missing(std::string(kSwitchRoom) + " nowhere in its factory");
    else
        for (Entity* child : switchRoom->children)
            if (auto* wallSwitch = dynamic_cast<WallSwitch*>(child)) on = wallSwitch->on;  // the last one decides
    // Every frame, as a big button does: the wires hand it on to the door.
    SetPowered(on);
    // The last splitter and banner before both are found.
    PowerSplitter* splitter = nullptr;
    BannerDisplay* banner = nullptr;
    for (Entity* child : room->children) {
        if (auto* candidate = dynamic_cast<BannerDisplay*>(child)) banner = candidate;
        if (auto* candidate = dynamic_cast<PowerSplitter*>(child)) splitter = candidate;
        if (banner && splitter) break;
    }
    // Switched on only from off: the flash comes once per switching.
    if (banner) banner->SetOn(on);
    if (!splitter) {
        Missing("no power splitter");
        return;
    }
    splitter->upperValue = on ? 0.9f : 0.0f;
    splitter->lowerValue = on ? 0.1f : 0.9f;
    splitter->poweredOut = !on;
}

void Dummy::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("DUMMY");
    writer.Key("id");
    writer.Int(id);
    writer.EndObject();
}
