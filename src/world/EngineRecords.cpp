#include "world/EngineRecords.h"

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "nature/WaterVolume.h"
#include "scene/CubemapProbe.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "world/Door.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/CableCar.h"
#include "world/CableCarTower.h"
#include "world/PopupCableCar.h"
#include "world/Raft.h"
#include "world/Room.h"
#include "world/RoomRows.h"

namespace {

Entity* BuildEntity3D(EntityProperties&) { return new Entity3D(); }

// Clamped to a window edge, in pixels from the centre: "left" and "top" go
// to the negative edge, any other text to the positive one.
Entity* BuildEntity2D(EntityProperties& bag) {
    auto* entity = new Entity2D();
    entity->SetPosition(0.0f, 0.0f);
    const bool clampX = bag.Has("clampHorizontal");
    const bool clampY = bag.Has("clampVertical");
    if (clampX || clampY) {
        const float halfWidth = WindowWidth * 0.5f;
        const float halfHeight = WindowHeight * 0.5f;
        const float x = clampX ? (bag.GetString("clampHorizontal") == "left" ? -halfWidth : halfWidth) : 0.0f;
        const float y = clampY ? (bag.GetString("clampVertical") == "top" ? -halfHeight : halfHeight) : 0.0f;
        entity->SetPosition(x, y);
    }
    if (bag.Has("originX")) entity->SetOrigin(bag.GetFloat("originX"), bag.GetFloat("originY"));
    return entity;
}

// A scene object's emitter turns streaming and emitting on together; one
// of the "emitters" array only marks it as streaming.
Entity* BuildParticleEmitter(EntityProperties& bag) {
    auto* emitter = new ParticleEmitter(bag.GetString("emitter"));
    if (bag.Has("stream")) {
        emitter->stream = bag.GetBool("stream");
        emitter->emitting = emitter->stream;
    }
    return emitter;
}

// The first-person area's heavy door: it stands shut, its doorway never
// shows, and the common keys place it.
Entity* BuildBigDoor(EntityProperties&) {
    auto* door = new Door("");
    door->Setup(EnumDefinitions::HEAVY_RIGHT, 0, nullptr, -1, 0.0f, 0.0f, 0.0f, "");
    if (door->blackout) door->blackout->SetVisible(false);
    door->SetBlocked(true);
    return door;
}

// An absent id stays negative, which the probe turns into a random one.
Entity* BuildCubemapProbe(EntityProperties& bag) {
    const int id = bag.Has("id") ? bag.GetInt("id") : -1;
    const int resolution = bag.Has("resolution") ? bag.GetInt("resolution") : 128;
    return new CubemapProbe(id, resolution);
}

// A room shown inside another scene: loaded as a surrogate, so its doors
// never open, and given its walls at once. One whose file the loader
// refuses (logged there) stays an empty room, as for a missing file.
Entity* BuildRoomSurrogate(EntityProperties& bag) {
    auto* room = new Room();
    room->Load(bag.GetString("room"), true);
    room->BuildGeometry();
    return room;
}

// A bare tower, as scene files place it: no parts, no light.
Entity* BuildCableCarTower(EntityProperties&) { return new CableCarTower(); }

Entity* BuildCableCar(EntityProperties&) { return new CableCar(); }

// A line of no factory: it shows the hand but takes no one anywhere.
Entity* BuildPopupCableCar(EntityProperties&) { return new PopupCableCar(0.0f, nullptr, false); }

// Read as decimals only: written as a whole number a value reads 0, as the
// game always read it, but it is logged, since the file surely meant it.
float RaftValue(const EntityProperties& bag, const char* key) {
    const float fallback = 0.5f;
    if (!bag.Has(key)) return fallback;
    if (!bag.HasNumber(key)) {
        Log::Write(std::string("A RAFT's \"") + key + "\" is not a number; it stays 0.5.");
        return fallback;
    }
    const float value = bag.GetFloatOnly(key);
    if (value == 0.0f && bag.GetFloat(key) != 0.0f)
        Log::Write(std::string("A RAFT's \"") + key + "\" is written without a decimal point; it reads as 0.");
    return value;
}

Entity* BuildRaft(EntityProperties& bag) { return new Raft(RaftValue(bag, "bobAmount"), RaftValue(bag, "bobSpeed")); }

// The raft rides on the first other water volume of the room that stands
// left of x -30.
void WireRaft(Room&, Entity* entity, const std::vector<Entity*>& objects) {
    auto* raft = dynamic_cast<Raft*>(entity);
    if (!raft) return;
    for (Entity* other : objects) {
        if (other == entity || !other || EnumDefinitions::ValueOf(other->typeName) != EnumDefinitions::WATERVOLUME)
            continue;
        auto* volume = dynamic_cast<WaterVolume*>(other);
        if (!volume || !(volume->position.x < -30.0f)) continue;
        raft->waterVolume = volume;
        return;
    }
}

}  // namespace

void RegisterEngineRecords() {
    RegisterEntityBuilder(EnumDefinitions::ENTITY3D, BuildEntity3D);
    RegisterEntityBuilder(EnumDefinitions::ENTITY2D, BuildEntity2D);
    RegisterEntityBuilder(EnumDefinitions::PARTICLE_EMITTER, BuildParticleEmitter);
    RegisterEntityBuilder(EnumDefinitions::BIG_DOOR, BuildBigDoor);
    RegisterEntityBuilder(EnumDefinitions::ROOM_SURROGATE, BuildRoomSurrogate);
    RegisterEntityBuilder(EnumDefinitions::CUBEMAP_PROBE, BuildCubemapProbe);
    RegisterEntityBuilder(EnumDefinitions::CABLECAR_TOWER, BuildCableCarTower);
    RegisterEntityBuilder(EnumDefinitions::CABLECAR, BuildCableCar);
    RegisterEntityBuilder(EnumDefinitions::POPUPCABLECAR, BuildPopupCableCar);
    RegisterEntityBuilder(EnumDefinitions::RAFT, BuildRaft);
    RegisterRoomWiringRow(EnumDefinitions::RAFT, WireRaft);
}
