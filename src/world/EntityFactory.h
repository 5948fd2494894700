#pragma once
#include "world/SceneElement.h"

class Entity;
class EntityProperties;

// Builds a new entity of one kind from a scene object's bag, reading the
// kind's own keys; the factory applies the keys every object shares after.
using EntityBuilder = Entity* (*)(EntityProperties& bag);

// The entity for a scene object: a light for the four light tags, else the
// kind of the tag's number in the enum table, built by the builder
// registered for it, then the shared render and transform keys. A kind
// without a builder yet, or a tag the table lacks, is built as a plain
// Entity3D, logged once per tag, so levels load before their kinds exist.
// Null without a "name" or for a number that is no kind. A 2D entity takes
// only the shared keys that address every entity and its material. The
// caller owns the entity and stores its type name.
Entity* CreateEntity(EntityProperties& bag, const SceneElement& where = {});

// Replaces any builder of the type value. Kinds register where their
// records live; the engine's are registered on first use of the factory.
void RegisterEntityBuilder(int type, EntityBuilder builder);
EntityBuilder FindEntityBuilder(int type);

// The tags already reported as plain stand-ins are reported again.
void ForgetReportedEntityTags();
