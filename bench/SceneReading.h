#pragma once
// The scene readers alone: a scene file's text parsed, read into objects,
// lights and emitters, and all of it deleted again, with nothing placed in a
// scene. The reference that loading benchmarks measure against.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "scene/Entity.h"
#include "scene/Light.h"
#include "scene/ParticleEmitter.h"
#include "world/SceneReaders.h"

inline void ReadAndDropScene(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    std::vector<Entity*> objects = LoadSceneObjects(doc);
    std::vector<ParticleEmitter*> emitters = LoadSceneEmitters(doc);
    std::vector<Light*> lights = LoadSceneLights(doc);
    benchmark::DoNotOptimize(objects.data());
    for (Entity* e : objects) delete e;
    for (ParticleEmitter* e : emitters) delete e;
    for (Light* l : lights) delete l;
}
