#include "states/FactoryState.h"

#include <cmath>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "ui/StateManager.h"
#include "app/Tween.h"
#include "scene/Light.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "states/RoomNavigationState.h"
#include "states/SceneContent.h"
#include "world/Factory.h"
#include "world/Port.h"

namespace {
const float kOrbitRadius = 600.0f;
const int kExpo = 5;
const int kOut = 1;
const int kInOut = 2;

// The free view shows 1280 units across, whatever the window's width.
float FreeViewZoom() { return static_cast<float>(WindowWidth) / 1280.0f; }
}  // namespace

FactoryState::FactoryState(int arrivalIndex, const std::string& factoryName, int outroArg)
    : PlaceholderState("FactoryState", 0.10f, 0.12f, 0.16f),
      arrivalIndex(arrivalIndex), factoryName(factoryName), outroArg(outroArg),
      scene(std::make_unique<SceneManager>()) {
    // Doors look for the exterior below them by this name.
    name = "FACTORY_STATE";
    pausable = true;
    scene->Init();
    // The exterior's look: no scan lines or displacement, a little noise, a
    // shallow depth of field.
    scene->scanlinesOn = false;
    scene->displaceOn = false;
    scene->noiseOn = true;
    scene->SetNoiseAlpha(0.025f);
    scene->SetDofFocusStart(-8.66f);
    scene->SetDofFocusFalloff(0.15f);
    scene->SetDofBlurAmount(0.0025f);
    scene->displacementOffset = glm::vec2(0.0f, 0.325f);

    factory = Factory::Load("res/json/factories/" + factoryName + ".json", true);
    if (Entity3D* root = factory->GetRoot()) scene->AddEntity3D(root);
    for (Light* light : factory->lights) AddSceneLight(*scene, light);
    for (ParticleEmitter* emitter : factory->GetEmitters()) {
        if (emitter->stream) emitter->emitting = true;
        scene->AddParticleEmitter(emitter);
    }
    factory->HandOverExterior();

    // The orbit's point on the first side, level with its centre.
    float angle = 0.0f;
    if (!factory->normals.empty()) {
        const auto& side = factory->normals.front();
        angle = std::atan2(side.z, side.x) - factory->normalOffset;
    }
    const glm::vec3 centre(0.0f, 0.0f, kOrbitRadius);
    const glm::vec3 eye(kOrbitRadius * std::cos(angle), 0.0f, kOrbitRadius * std::sin(angle) + kOrbitRadius);
    Camera3D& camera = scene->camera3D;
    camera.Set(FreeViewZoom(), eye, centre);
    // After the cut, which leaves orthographic mode.
    camera.orthographic = true;
    camera.farPlane = 6000.0f;
    StartOutro(outroArg);
}

FactoryState::~FactoryState() {
    tweenOwner.CancelAll();
    // The scene deletes what the factory handed it; the factory its rooms.
    scene.reset();
    delete factory;
}

void FactoryState::StartOutro(int) {
    ++outroStarts;
    // Back from a room, whichever door led out: the flight into the port is
    // over and the view is the player's again. A flight still under way
    // ends here too, so it cannot push a room after the return.
    viewLocked = false;
    float* zoom = scene->camera3D.GetZoomPtr();
    Tween::RemoveTweensOf(zoom);
    *zoom = FreeViewZoom();
    if (arrivalIndex < 0 || arrivalIndex > 98) return;
    Port* arrival = nullptr;
    for (Port* port : factory->GetPorts()) {
        port->SetOpened(false);
        if (!arrival && port->id == arrivalIndex) arrival = port;
    }
    if (!arrival) return;
    // The view backs out of the port the player comes out of.
    *zoom = 100.0f;
    Tween::To({{zoom, FreeViewZoom()}}, kExpo, kOut, 0.0f, nullptr, Tweener::GetInstance(), 1.0f, &tweenOwner);
    arrival->SetOpened(true);
    arrival->Update(0.0f);
    GameIO::GetInstance()->SetBool(arrival->VisitedKey(), true, true);
    arrival->outlineUsesMask = false;
    tweenOwner.DeleteCallback(portCloseCallback);
    portCloseCallback = tweenOwner.MakeCallback([arrival] { arrival->PlayExit(); });
    Tween::DelayedCall(Tweener::GetInstance(), 0.5f, portCloseCallback, &tweenOwner);
}

void FactoryState::Update(float dt) {
    PlaceholderState::Update(dt);
    if (!active) return;
    if (status == RUNNING && !viewLocked) UpdatePortHover();
    scene->Update(dt);
}

void FactoryState::UpdatePortHover() {
    Port* hovered = nullptr;
    for (Port* port : factory->GetPorts()) {
        port->outlineOn = false;
        if (!hovered && scene->IsPicked(port->pickingColor)) hovered = port;
    }
    if (!hovered) return;
    if (InputState::GetInstance()->inputMode == 0)
        CursorRequest = CURSOR_HAND;
    else
        CursorHint = 1;
    hovered->outlineOn = true;
    if (IsInteractionActive(Interaction::PORT_INTERACT)) hovered->Enter(this);
}

void FactoryState::OnPortArrival(Port* port) {
    enteredPort = port;
    viewLocked = true;
    tweenOwner.DeleteCallback(enterInteriorCallback);
    enterInteriorCallback = tweenOwner.MakeCallback([this] { EnterInterior(); });
    Tween::To({{scene->camera3D.GetZoomPtr(), 100.0f}}, kExpo, kInOut, 2.0f, enterInteriorCallback,
              Tweener::GetInstance(), 1.0f, &tweenOwner);
}

void FactoryState::EnterInterior() {
    if (!owner) return;
    auto* interior = new RoomNavigationState(factory, "", enteredPort, "");
    owner->PushState(interior);
}

void FactoryState::Draw() {
    scene->clearColor = factory->backgroundColor;
    scene->Render(false, true);
}
