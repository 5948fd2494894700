#pragma once
#include <rapidjson/document.h>

#include <vector>

class Entity;
class Light;
class ParticleEmitter;
class TwinkleBudget;

// The three content arrays of a scene file ("objects", "emitters",
// "lights"), each turned into new objects in file order. The caller owns
// every object returned and attaches, parents and links them itself. A
// document without the array, or whose array is not one, gives none.
//
// A damaged element (not an object, a required key missing or of the wrong
// kind, numbers a float cannot hold) is skipped with a log line naming the
// array, the index and the key; the rest of the file still loads.

// Each entity carries its "name" as its type name; twinkle volumes have
// their twinkles made once, right after creation, within the scene file's
// budget: a fresh one when none is given, the caller's when it makes more
// twinkles of the same file later.
std::vector<Entity*> LoadSceneObjects(const rapidjson::Value& document, TwinkleBudget* budget = nullptr);
// Path emitters for elements with a "path", plain emitters for the others.
std::vector<ParticleEmitter*> LoadSceneEmitters(const rapidjson::Value& document);
// Only the four light kinds, named exactly. A "parentID" is stored, not
// linked: linking is the room loader's.
std::vector<Light*> LoadSceneLights(const rapidjson::Value& document);

// Each entity that names a probe ("cubemapProbeID" other than 0) reflects
// the first probe of the list with that id. A probe's id is never negative,
// so the default -1 links nothing.
void LinkCubemapProbes(const std::vector<Entity*>& entities);
