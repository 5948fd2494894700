#pragma once
#include <rapidjson/document.h>

#include <vector>

class Entity3D;
class Light;
class SceneManager;

// Reads a level's "objects" with their cubemap probes linked: the flat ones
// become 2D roots of the scene at once, the 3D ones come back in file order
// for the caller to wire and add.
std::vector<Entity3D*> LoadFlatObjectsIntoScene(const rapidjson::Value& document, SceneManager& scene);

// Puts the light into the scene's list of its kind; a light of no known
// kind is deleted.
void AddSceneLight(SceneManager& scene, Light* light);
