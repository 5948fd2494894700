#include "world/EngineRecords.h"

#include "app/AppGlobals.h"
#include "app/EnumDefinitions.h"
#include "scene/CubemapProbe.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "world/Door.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/Room.h"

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

}  // namespace

void RegisterEngineRecords() {
    RegisterEntityBuilder(EnumDefinitions::ENTITY3D, BuildEntity3D);
    RegisterEntityBuilder(EnumDefinitions::ENTITY2D, BuildEntity2D);
    RegisterEntityBuilder(EnumDefinitions::PARTICLE_EMITTER, BuildParticleEmitter);
    RegisterEntityBuilder(EnumDefinitions::BIG_DOOR, BuildBigDoor);
    RegisterEntityBuilder(EnumDefinitions::ROOM_SURROGATE, BuildRoomSurrogate);
    RegisterEntityBuilder(EnumDefinitions::CUBEMAP_PROBE, BuildCubemapProbe);
}
