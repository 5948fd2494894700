#pragma once
#include <rapidjson/document.h>

#include <cstddef>
#include <vector>

class Entity3D;
class Light;
class SceneManager;

struct SceneContentCounts {
    std::size_t objects = 0;
    std::size_t emitters = 0;
    std::size_t lights = 0;
};

// Reads a level's "emitters", "objects" and "lights" arrays into the scene,
// as the play states' viewers attach them: streaming emitters emit, 3D
// objects become 3D roots, the rest 2D roots, each light goes to its kind's
// list. The scene owns all of it from then on.
SceneContentCounts AddSceneContent(const rapidjson::Value& document, SceneManager& scene);

// Reads a level's "objects" with their cubemap probes linked: the flat ones
// become 2D roots of the scene at once, the 3D ones come back in file order
// for the caller to wire and add.
std::vector<Entity3D*> LoadFlatObjectsIntoScene(const rapidjson::Value& document, SceneManager& scene);

// Puts the light into the scene's list of its kind; a light of no known
// kind is deleted.
void AddSceneLight(SceneManager& scene, Light* light);
