#include "effects/SceneLightHolder.h"

#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"

SceneLightHolder::~SceneLightHolder() {
    Leave();
    for (PointLight* light : pointLights) delete light;
    for (SpotLight* light : spotLights) delete light;
}

void SceneLightHolder::Hold(PointLight* light) {
    if (!light) return;
    pointLights.push_back(light);
    if (entered) EnterOne(light);
}

void SceneLightHolder::Hold(SpotLight* light) {
    if (!light) return;
    spotLights.push_back(light);
    if (entered) EnterOne(light);
}

// Straight into the kind's list and not among the scene's own lights, which
// the scene deletes when it is cleared: these are the holder's to delete.
void SceneLightHolder::EnterOne(PointLight* light) {
    // A scene that was cleared while it held the light marked it for removal.
    light->markedForRemoval = false;
    entered->pointLights.push_back(light);
    light->OnAddedToScene(entered);
}

void SceneLightHolder::EnterOne(SpotLight* light) {
    light->markedForRemoval = false;
    entered->spotLights.push_back(light);
    light->OnAddedToScene(entered);
}

void SceneLightHolder::Enter(SceneManager* scene) {
    if (scene == entered) return;
    Leave();
    if (!scene) return;
    entered = scene;
    for (PointLight* light : pointLights) EnterOne(light);
    for (SpotLight* light : spotLights) EnterOne(light);
}

void SceneLightHolder::Leave() {
    if (!entered) return;
    SceneManager* scene = entered;
    entered = nullptr;
    for (PointLight* light : pointLights) scene->RemovePointLight(light);
    for (SpotLight* light : spotLights) scene->RemoveSpotLight(light);
}
