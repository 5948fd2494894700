#pragma once
#include <rapidjson/document.h>

#include "world/SceneElement.h"

class Entity;
class EntityProperties;

// Fills the bag from one scene object, member by member in file order:
// true/false as bools, decimals as floats, integers as ints, strings as
// strings, and the arrays the game knows by name split into component keys
// or lists. Objects, nulls and unknown arrays are dropped. Damaged values
// (numbers a float cannot hold, short or non-numeric colours, malformed list
// entries, a "name" that is not a string) are dropped with a log line naming
// where; the rest of the object is kept.
void FillEntityProperties(const rapidjson::Value& object, EntityProperties& bag, const SceneElement& where = {});

// The entity the factory builds from the object's bag, or null (also for a
// value that is not an object). The caller owns the entity.
Entity* FlattenJsonObject(const rapidjson::Value& object, const SceneElement& where = {});
