/*
 * Distributes loaded level content: each light goes to the scene list for its type, and objects
 * are split by class into flat ones the scene receives and 3D ones the caller receives.
 */
#include "states/SceneContent.h"

#include <vector>

#include "app/EnumDefinitions.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "scene/PointLight.h"
#include "scene/SpotLight.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "world/SceneReaders.h"

// The casts are unchecked, so lightType must agree with the object's real class. The caller should
// not use the pointer afterwards, as the default case frees it.
void AddSceneLight(SceneManager& scene, Light* light) {
    switch (light->lightType) {
    case EnumDefinitions::AMBIENT_LIGHT: scene.AddAmbientLight(static_cast<AmbientLight*>(light)); break;
    case EnumDefinitions::DIRECTIONAL_LIGHT: scene.AddDirectionalLight(static_cast<DirectionalLight*>(light)); break;
    case EnumDefinitions::POINT_LIGHT: scene.AddPointLight(static_cast<PointLight*>(light)); break;
    case EnumDefinitions::SPOT_LIGHT: scene.AddSpotLight(static_cast<SpotLight*>(light)); break;
    default: delete light; break;
    }
}

std::vector<Entity3D*> LoadFlatObjectsIntoScene(const rapidjson::Value& document, SceneManager& scene) {
    const std::vector<Entity*> objects = LoadSceneObjects(document);
    // Linking comes before the split, while flat and 3D objects are still in one list.
    LinkCubemapProbes(objects);
    std::vector<Entity3D*> solid;
    for (Entity* object : objects) {
        if (auto* entity = dynamic_cast<Entity3D*>(object))
            solid.push_back(entity);
        else
            scene.AddEntity2D(object);
    }
    return solid;
}
