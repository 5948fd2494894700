/*
 * Builds a small fixed scene and binds AntTweakBar variables straight to fields of the scene and
 * its point light, so a value changed in a bar takes effect with no code in between. The
 * constructor has to make the scene and the light first, then start the library, then make the
 * bars. Afterwards Update advances the scene and Draw puts transitions and bars on top of it.
 */
#include "menus/TestState.h"

#include "app/AppGlobals.h"
#include "app/Log.h"
#include "ui/Transition.h"
#include "platform/TweakBar.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "scene/PointLight.h"
#include "scene/SpotLight.h"
#include "render/ResourceManager.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "world/PopupCableCar.h"

TestState::TestState() {
    name = "TestState";

    scene = new SceneManager();
    scene->Init();
    scene->clearColor = Color(0.7f, 0.7f, 0.7f, 1.0f);
    Camera3D* camera = scene->GetCamera3D();
    camera->orthographic = false;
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

    cableCar = new PopupCableCar(0.0f, nullptr, false);
    scene->AddEntity3D(cableCar);

    // Has to come before the other Tw calls and needs an existing OpenGL context; the window size
    // tells the library where its bars can lie.
    TwInit(TW_OPENGL_CORE, nullptr);
    TwWindowSize(WindowWidth, WindowHeight);
    colorBalanceBar = TwNewBar("CSB");
    TwDefine("CSB size='240 90' ");
    TwAddVarRW(colorBalanceBar, "Contrast", TW_TYPE_FLOAT, &scene->colorBalanceContrast, "step=0.05");
    TwAddVarRW(colorBalanceBar, "Saturation", TW_TYPE_FLOAT, &scene->colorBalanceSaturation, "step=0.05");
    TwAddVarRW(colorBalanceBar, "Brightness", TW_TYPE_FLOAT, &scene->colorBalanceBrightness, "step=0.05");

    TweakBarsActive = true;
    BuildLightBar(point);
    Log::Write("TestState created.");
}

TestState::~TestState() {
    // The bars write into the scene.
    if (lightBar) TwDeleteBar(lightBar);
    if (colorBalanceBar) TwDeleteBar(colorBalanceBar);
    delete scene;
    scene = nullptr;
}

// Bar names are unique in AntTweakBar and TwDefine finds a bar by its name, so the old one goes
// first. Null leaves an empty bar. The bar keeps raw pointers into the light: build it anew, for
// another light or null, before that light is deleted.
void TestState::BuildLightBar(Light* light) {
    if (lightBar) TwDeleteBar(lightBar);
    lightBar = TwNewBar("Light");
    TwDefine("Light position='16 228' ");
    if (!light) return;
    TwAddVarRW(lightBar, "Position", TW_TYPE_DIR3F, &light->position, "");
    // The type covers three floats from color.r on, so the bar leaves alpha alone.
    TwAddVarRW(lightBar, "Color", TW_TYPE_COLOR3F, &light->color.r, "");
    TwAddVarRW(lightBar, "Intensity", TW_TYPE_FLOAT, &light->intensity, "step=0.1");
    // By the casts, 1 is directional, 2 point and 3 spot. A spot light passes this test and the
    // next, so it gets seven entries; a point or directional light gets four.
    if (light->lightType == 2 || light->lightType == 3) {
        TwAddVarRW(lightBar, "Radius", TW_TYPE_FLOAT, &static_cast<PointLight*>(light)->radius, "min=0 step=0.1");
    }
    if (light->lightType == 3) {
        auto* spot = static_cast<SpotLight*>(light);
        TwAddVarRW(lightBar, "Direction", TW_TYPE_DIR3F, &spot->direction, "");
        TwAddVarRW(lightBar, "Inner Cutoff", TW_TYPE_FLOAT, &spot->innerCutoff, "min=0 max=3.1415 step=0.01");
        TwAddVarRW(lightBar, "Outer Cutoff", TW_TYPE_FLOAT, &spot->outerCutoff, "min=0 max=3.1415 step=0.01");
    }
    if (light->lightType == 1) {
        TwAddVarRW(lightBar, "Direction", TW_TYPE_DIR3F, &static_cast<DirectionalLight*>(light)->direction, "");
    }
}

void TestState::Update(float dt) {
    if (!active) return;
    State::Update(dt);
    scene->Update(dt);
}

void TestState::Draw() {
    scene->Render(false, true);
    // Transitions cover the scene, and the bars come last so that no transition hides them.
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
    TwDraw();
}
