/*
 * Builds a small fixed scene, one model under an ambient, a directional and a point light, and
 * runs it as a state. The constructor sets up everything, Update advances the base state and then
 * the scene, and Draw renders the scene with the transitions over it.
 */
#include "ui/TestState.h"

#include "app/AppGlobals.h"
#include "app/Log.h"
#include "app/Transition.h"
#include "render/AmbientLight.h"
#include "render/DirectionalLight.h"
#include "render/PointLight.h"
#include "render/ResourceManager.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"

TestState::TestState() {
    name = "TestState";

    scene = new SceneManager();
    scene->Init();
    scene->clearColor = Color(0.7f, 0.7f, 0.7f, 1.0f);
    Camera3D* camera = scene->GetCamera3D();
    camera->orthographic = false;
    // Position and target start out equal, ten units in front of the model at the origin; the
    // point light at z = 5.5 sits between the two.
    camera->position = camera->targetPosition = glm::vec3(0.0f, 0.0f, 10.0f);
    scene->displaceOn = false;
    scene->scanlinesOn = false;

    auto* ambient = new AmbientLight(-1);
    ambient->Set(0.25f, Color(0.75f, 0.87f, 0.95f, 1.0f));
    scene->AddAmbientLight(ambient);
    auto* directional = new DirectionalLight(-1);
    directional->Set(0.5f, Color(0.95f, 0.89f, 0.75f, 1.0f), glm::vec3(0.0f, 1.0f, -1.0f));
    scene->AddDirectionalLight(directional);
    auto* point = new PointLight(-1);
    point->Set(1.0f, 32.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), glm::vec3(0.0f, 0.0f, 5.5f));
    scene->AddPointLight(point);

    auto* yard = new Entity3D();
    yard->SetModel(ResourceManager::GetInstance()->GetModel("fpsTest"));
    yard->SetPosition(0.0f, 0.0f, 0.0f);
    yard->material.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    scene->AddEntity3D(yard);

    TweakBarsActive = true;
    Log::Write("TestState created.");
}

TestState::~TestState() {
    delete scene;
    scene = nullptr;
}

void TestState::Update(float dt) {
    // The base makes the same test, but its return only leaves the base call; without this one an
    // inactive state would still advance its scene.
    if (!active) return;
    State::Update(dt);
    scene->Update(dt);
}

void TestState::Draw() {
    scene->Render(false, true);
    // Drawn after the scene so that a transition covers it.
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}
