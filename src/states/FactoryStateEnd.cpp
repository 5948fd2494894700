// The ways out of a factory's exterior: the end of the factory with its
// cinematic, the vehicle trips, and the change to the hub.
#include <cmath>

#include "app/AppGlobals.h"
#include "app/CStatsAndAchievements.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "app/SettingValue.h"
#include "app/Tween.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/CylinderStairs.h"
#include "render/ResourceManager.h"
#include "scene/AmbientLight.h"
#include "scene/SceneManager.h"
#include "states/BetweenState.h"
#include "states/ExteriorOrbit.h"
#include "states/FactoryState.h"
#include "ui/LoadingState.h"
#include "ui/StateManager.h"
#include "world/Factory.h"
#include "world/PopupBridge.h"
#include "world/PopupCableCar.h"
#include "world/Port.h"

namespace {
// Takes the player from the exterior to the hub. ScrubInventory plays the end chain that fits the
// factory's label, while the two vehicle methods share StartTrip; both routes set
// cinematicRunning, so UpdateCamera follows cinematicLook and cinematicOffset, and both schedule
// FinishFactory by a delayed call. FinishFactory empties the scene and pushes a loading screen,
// whose callback OnHubLoaded replaces this state with the hub. The destination must be stored
// before that, since OnHubLoaded reads it last.
const int kSine = 1, kExpo = 5;
const int kIn = 0, kOut = 1, kInOut = 2;
const float kPi = 3.14159265358979f;
}  // namespace

// Empties the inventory for any label, but goes on to the cinematic only when ChainLength returns
// zero or more. That length is also the delay before FinishFactory, so it has to agree with the
// times in the chain methods.
void FactoryState::ScrubInventory() {
    Log::Write("Scrubbing inventory...");
    ClearInventoryCounts();
    Log::Write("Finished scrubbing inventory.");
    for (Port* port : factory->GetPorts()) port->outlineOn = false;

    const std::string& label = factory->GetLabel();
    const float length = ExteriorOrbit::ChainLength(label);
    if (length < 0.0f) return;
    static const int kAchievements[] = {ACH_SQUARE, ACH_TRIANGLE, ACH_HEX, ACH_CIRCLE};
    // The label's last digit is the index: FACTORY2 gives 2 and so ACH_HEX. A label that gets this
    // far must therefore end in 0 to 3.
    if (StatsClient) StatsClient->RaiseFlag(kAchievements[label.back() - '0']);
    destination = ExteriorOrbit::EndDestination(label);
    // Set before the chain starts, so free orbit and port picking stop and a vehicle click can no
    // longer start a trip on top of it.
    cinematicRunning = true;
    if (label == "FACTORY0") ChainSquare();
    if (label == "FACTORY1") ChainTriangle();
    if (label == "FACTORY2") ChainHex();
    if (label == "FACTORY3") ChainCylinder();
    Replace(finishCallback, tweenOwner.MakeCallback([this] { FinishFactory(); }));
    Tween::DelayedCall(Tweener::GetInstance(), length, finishCallback, &tweenOwner);
}

// Collects the six zero counts first and hands them over in one ApplyValues call.
void FactoryState::ClearInventoryCounts() {
    std::vector<SettingValue> values;
    for (const char* key : {"INVENTORY_GEMS", "INVENTORY_SMALL_COGS", "INVENTORY_MEDIUM_COGS", "INVENTORY_LARGE_COGS",
                            "INVENTORY_LIGHTBULBS", "INVENTORY_WRENCHES"}) {
        values.emplace_back(key, "int");
        values.back().intValue = 0;
    }
    GameIO::GetInstance()->ApplyValues(values);
}

// The two turns of viewAngle must not overlap: the first ends at 5 seconds, the second runs from
// 6.5 to 11.5. The zoom goes in from 10 to 15 and back out from 15 to 20.
void FactoryState::ChainSquare() {
    TweenTo(&viewAngle, 4.016f, kSine, kOut, 0.0f, 5.0f);
    // A bridge that already stands is left as it is; otherwise it rises 2 seconds in, during the
    // first turn.
    if (!bridge) {
        Replace(bridgeCallback, tweenOwner.MakeCallback([this] { RaiseBridge(); }));
        Tween::DelayedCall(Tweener::GetInstance(), 2.0f, bridgeCallback, &tweenOwner);
    }
    cinematicLook = glm::vec3(0.0f, 0.0f, 600.0f);
    cinematicOffset = glm::vec3(0.0f);
    float* zoom = scene->camera3D.GetZoomPtr();
    // Look point and eye offset get the same ends, delays and durations here and below, so the
    // camera slides sideways without changing its direction. Altering one of a pair would swing
    // the view.
    TweenTo(&cinematicLook.x, -6000.0f, kSine, kIn, 9.0f, 21.0f);
    TweenTo(&cinematicLook.y, 250.0f, kSine, kIn, 7.0f, 5.0f);
    TweenTo(&cinematicOffset.x, -6000.0f, kSine, kIn, 9.0f, 21.0f);
    TweenTo(&cinematicOffset.y, 250.0f, kSine, kIn, 7.0f, 5.0f);
    TweenTo(zoom, 2.0f, kSine, kInOut, 10.0f, 5.0f);
    TweenTo(&viewAngle, 5.183628f, kSine, kIn, 6.5f, 5.0f);
    TweenTo(&scene->chromaMagnitude, 5.0f, kSine, kIn, 10.0f, 10.0f);
    TweenTo(&scene->dofBlurAmount, 8.0f, kSine, kIn, 14.0f, 5.0f);
    TweenTo(zoom, 1.0f, kSine, kInOut, 15.0f, 5.0f);
    TweenTo(&scene->colorBalanceBrightness, 0.0f, kSine, kIn, 15.0f, 10.0f);
}

// The door opens and the cable car rises at 1 second, and the cars start at 5, which leaves the
// car 4 seconds to come up.
void FactoryState::ChainTriangle() {
    TweenTo(&viewAngle, kPi / 4.0f, kSine, kOut, 1.0f, 5.0f);
    Replace(blastDoorCallback, tweenOwner.MakeCallback([this] { OpenExteriorBlastDoor(); }));
    Tween::DelayedCall(Tweener::GetInstance(), 1.0f, blastDoorCallback, &tweenOwner);
    if (cableCar) {
        // The callback holds the car's bare pointer, and the scene owns the car, so it must not
        // run after the scene is cleared.
        PopupCableCar* car = cableCar;
        Replace(cableCarCallback, tweenOwner.MakeCallback([car] { car->StartCars(); }));
        Tween::DelayedCall(Tweener::GetInstance(), 5.0f, cableCarCallback, &tweenOwner);
    }
    // With a cable car, UpdateCamera replaces this look point each frame; it stands only when
    // there is none.
    cinematicLook = glm::vec3(0.0f, 0.0f, 600.0f);
    cinematicOffset = glm::vec3(0.0f);
    TweenTo(scene->camera3D.GetZoomPtr(), 4.0f, kSine, kInOut, 5.0f, 16.0f);
    TweenTo(&scene->chromaMagnitude, 2.0f, kSine, kIn, 11.0f, 10.0f);
    TweenTo(&scene->colorBalanceSaturation, 2.0f, kSine, kIn, 11.0f, 10.0f);
    TweenTo(&scene->colorBalanceContrast, 3.0f, kSine, kIn, 11.0f, 10.0f);
    TweenTo(&scene->colorBalanceBrightness, 0.0f, kSine, kIn, 17.0f, 4.0f);
    TweenTo(&scene->dofFocusStart, 10.0f, kSine, kInOut, 6.0f, 20.0f);
    TweenTo(&scene->noiseAlpha, 1.0f, kExpo, kIn, 16.0f, 5.0f);
}

void FactoryState::ChainHex() {
    TweenTo(&viewAngle, 2.693916f, kSine, kOut, 0.0f, 5.0f);
    cinematicLook = glm::vec3(0.0f, 0.0f, 600.0f);
    // Begins at the height limit UpdateCamera sets for this label, so the eye does not jump when
    // the cinematic takes over.
    cinematicOffset = glm::vec3(0.0f, -200.0f, 0.0f);
    TweenTo(scene->camera3D.GetZoomPtr(), 0.6f, kSine, kInOut, 2.0f, 16.0f);
    TweenTo(&scene->chromaMagnitude, 2.0f, kSine, kIn, 10.0f, 10.0f);
    TweenTo(&scene->colorBalanceSaturation, 0.0f, kSine, kIn, 6.0f, 10.0f);
    TweenTo(&scene->colorBalanceContrast, 4.0f, kSine, kIn, 10.0f, 10.0f);
    TweenTo(&scene->colorBalanceBrightness, 0.0f, kSine, kIn, 16.0f, 6.0f);
    // Only the first ambient light is dimmed, and a scene without one skips the step.
    if (!scene->ambientLights.empty())
        TweenTo(&scene->ambientLights.front()->intensity, 0.0f, kSine, kIn, 10.0f, 10.0f);
    TweenTo(&focusRange, 0.0f, kExpo, kIn, 15.0f, 5.0f);
    TweenTo(&scene->noiseAlpha, 1.0f, kExpo, kIn, 15.0f, 5.0f);
}

// Closes the ports, then raises the stairs, building them if there are none yet. Look, offset,
// zoom and brightness are timed against each other: the slow moves end at 20 or 25 seconds, and
// brightness reaches 0 at 22 + 3 = 25.
void FactoryState::ChainCylinder() {
    for (Port* port : factory->GetPorts()) port->SetOpened(false);
    if (!stairs) {
        Entity3D* root = factory->GetRoot();
        if (root) {
            stairs = new CylinderStairs(this);
            stairs->SetPosition(0.0f, 0.0f, 0.0f);
            // As a child of the root the stairs go when the scene deletes it, so this state must
            // not delete them itself.
            root->AddChild(stairs);
        } else {
            ReportMissing("no exterior for its stairs");
        }
    }
    if (stairs) stairs->Rise();
    // ScrubInventory has set this and cinematicRunning already; setting them again lets the chain
    // run without it.
    destination = ExteriorOrbit::EndDestination(factory->GetLabel());
    cinematicRunning = true;
    float* zoom = scene->camera3D.GetZoomPtr();
    // An earlier zoom tween still running would pull against the reset to 1 and the new tween.
    Tween::RemoveTweensOf(zoom);
    *zoom = 1.0f;
    TweenTo(&viewAngle, 2.693916f, kSine, kOut, 0.0f, 5.0f);
    TweenTo(zoom, 1.75f, kSine, kInOut, 0.0f, 20.0f);
    cinematicLook = glm::vec3(0.0f, 0.0f, 600.0f);
    TweenTo(&cinematicLook.y, -500.0f, kSine, kIn, 2.0f, 23.0f);
    cinematicOffset = glm::vec3(0.0f, -200.0f, 0.0f);
    TweenTo(&cinematicOffset.y, -500.0f, kSine, kIn, 5.0f, 20.0f);
    TweenTo(&scene->chromaMagnitude, 2.0f, kSine, kIn, 10.0f, 10.0f);
    TweenTo(&scene->colorBalanceBrightness, 0.0f, kSine, kIn, 22.0f, 3.0f);
}

// Builds the bridge on the first call and reuses it afterwards, so a second call pops up the same
// one. The scene takes it over in AddEntity3D.
void FactoryState::RaiseBridge() {
    if (sceneCleared) return;
    if (!bridge) {
        bridge = new PopupBridge(this, kPi);
        bridge->SetPosition(-345.0f, 420.0f, 600.0f);
        scene->AddEntity3D(bridge);
    }
    bridge->PopUp(false);
}

void FactoryState::OpenExteriorBlastDoor() {
    if (sceneCleared) return;
    // One door opens: the first blast door standing on the exterior itself;
    // any further one, or one hung deeper, stays as it is.
    Entity3D* root = factory ? factory->GetRoot() : nullptr;
    if (root) {
        for (Entity* child : root->GetChildren()) {
            // Children of other types are skipped. The first one with this type name ends the
            // search, even if the cast fails.
            if (child->GetTypeName() != "BLAST_DOOR") continue;
            if (auto* door = dynamic_cast<BlastDoor*>(child)) door->Open();
            break;
        }
    }
    // Outside the search, so the cable car rises even where no door was found.
    if (cableCar) cableCar->Raise(false);
}

void FactoryState::StartVehicleDeparture() {
    // One trip at a time: a second click during a cinematic changes nothing.
    if (cinematicRunning || sceneCleared || introRunning || !factory) return;
    const std::string next = ExteriorOrbit::DepartureDestination(factory->GetLabel());
    // An empty name means the label has no trip this way; leaving before the assignment keeps the
    // stored destination as it was.
    if (next.empty()) return;
    destination = next;
    StartTrip(250.0f);
}

void FactoryState::StartVehicleReturn() {
    if (cinematicRunning || sceneCleared || introRunning || !factory) return;
    const std::string next = ExteriorOrbit::ReturnDestination(factory->GetLabel());
    if (next.empty()) return;
    destination = next;
    // Differs from the departure in its height, 50 instead of 250, as well as in the destination
    // lookup.
    StartTrip(50.0f);
}

// Expects its caller to have checked that no cinematic runs and to have stored the destination.
// The sideways moves last until 1.5 + 5 = 6.5 seconds, but FinishFactory comes at 4.5, so the trip
// is cut off while still moving.
void FactoryState::StartTrip(float h) {
    cinematicRunning = true;
    float* zoom = scene->camera3D.GetZoomPtr();
    cinematicLook = glm::vec3(0.0f, 0.0f, 600.0f);
    TweenTo(&cinematicLook.x, -6000.0f, kSine, kIn, 1.5f, 5.0f);
    TweenTo(&cinematicLook.y, h, kSine, kIn, 0.5f, 1.5f);
    cinematicOffset = glm::vec3(0.0f);
    TweenTo(&cinematicOffset.x, -6000.0f, kSine, kIn, 1.5f, 5.0f);
    TweenTo(&cinematicOffset.y, h, kSine, kIn, 0.5f, 1.5f);
    TweenTo(zoom, 4.0f, kSine, kInOut, 1.5f, 1.5f);
    TweenTo(&viewAngle, 5.183628f, kSine, kIn, 0.5f, 1.5f);
    TweenTo(&scene->chromaMagnitude, 128.0f, kSine, kIn, 1.5f, 3.3f);
    TweenTo(&scene->colorBalanceSaturation, -10.0f, kSine, kIn, 2.5f, 1.5f);
    TweenTo(&scene->colorBalanceContrast, 10.0f, kSine, kIn, 2.7f, 1.5f);
    // Contrast has reached 10 by 2.7 + 1.5 = 4.2 seconds, so this return to 1 starts after that
    // tween is done. It begins together with FinishFactory and plays out while the hub loads.
    TweenTo(&scene->colorBalanceContrast, 1.0f, kExpo, kIn, 4.5f, 1.0f);
    TweenTo(&scene->colorBalanceSaturation, 0.0f, kExpo, kIn, 4.5f, 1.0f);
    TweenTo(&scene->chromaMagnitude, 0.0f, kExpo, kIn, 4.5f, 1.0f);
    // Held here, unlike the end's finish, so the state's going cancels it.
    Replace(tripFinishCallback, tweenOwner.MakeCallback([this] { FinishFactory(); }));
    Tween::DelayedCall(Tweener::GetInstance(), 4.5f, tripFinishCallback, &tweenOwner);
}

void FactoryState::FinishFactory() {
    // Once only: the loading screen holds hubLoadedCallback until it runs.
    if (!factory || sceneCleared) return;
    ++finishes;
    cinematicRunning = false;
    // Must come before the clearing, as the handles point at entities the scene is about to
    // delete.
    DropSceneHandles();
    scene->ClearParticleEmitters(true);
    scene->ClearEntities2D(true);
    scene->ClearEntities3D(true);
    scene->ClearLights(true);
    // The scene deleted the factory's root, ports, lights and emitters.
    factory->ForgetExterior();
    // The section goes after the entities that draw with it, and the factory object itself is
    // still needed here to name it.
    ResourceManager::GetInstance()->UnloadSection(factory->GetSection());
    Replace(hubLoadedCallback, tweenOwner.MakeCallback([this] { OnHubLoaded(); }));
    StateManager& manager = owner ? *owner : AppStateManager;
    // Pushed above this state, not in place of it, so hubLoadedCallback and destination still
    // exist when loading ends.
    manager.PushState(new LoadingState("between", hubLoadedCallback));
}

void FactoryState::OnHubLoaded() {
    // The manager is picked before the change, so owner is not read once this state is gone.
    StateManager& manager = owner ? *owner : AppStateManager;
    // The change deletes this state: nothing of it is touched afterwards.
    manager.ChangeState(new BetweenState(ExteriorOrbit::HubIndex(destination), destination, false));
}
