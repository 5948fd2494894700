/*
 * Shows one factory's map as a game state. The constructor fills a scene of its own, borrows the
 * shared map, lights the current room and starts a tween that runs progress from 0 to 1. Update
 * feeds that progress to PlaceView and to the map's rotation, so the pull-back and the tilt keep
 * in step. If the room is not found, progress starts at 1 and PlaceView leaves the camera alone.
 * The destructor takes the map back out before the scene is destroyed.
 */
#include "states/MapState.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "states/MapFactory.h"
#include "states/MapGeometry.h"
#include "states/MapRoom.h"
#include "states/WorldMap.h"
#include "ui/FadeTransition.h"
#include "ui/Instruction.h"

MapState::MapState(const std::string& factoryId, const std::string& roomId)
    : factoryId(factoryId), roomId(roomId), scene(std::make_unique<SceneManager>()) {
    Log::Write("MapState created.");
    name = "MapState";
    active = true;
    overlay = false;
    pausable = false;

    scene->Init();
    scene->dofOn = false;
    scene->displaceOn = true;
    scene->chromaOn = true;
    scene->noiseOn = true;
    scene->noiseAlpha = 0.01f;
    scene->displacementTexture = ResourceManager::GetInstance()->GetTexture("loading_displace", true);
    scene->displacementMagnitude = glm::vec2(4.0f, 4.0f);
    scene->colorBalanceContrast = scene->colorBalanceSaturation = scene->colorBalanceBrightness = 1.0f;
    scene->sort2DRoots = false;
    scene->camera3D.nearPlane = 0.01f;

    const float w = static_cast<float>(WindowWidth), h = static_cast<float>(WindowHeight);
    background = new Entity2D();
    background->SetPosition(0.0f, 0.0f);
    background->SetOrigin(w / 2.0f, h / 2.0f);
    background->size = glm::vec2(w, h);
    background->depth = -5.0f;
    background->material.color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    background->material.alpha = 0.0f;
    scene->AddEntity2D(background);

    hint = new Instruction(0);
    // 120 in from the corner, or as far in as its text needs to stay whole:
    // "Back to the room" is wider than 240 and ran past the right edge.
    const float inset = std::max(120.0f, hint->GetHalfWidth() + 24.0f);
    hint->SetPosition(w / 2.0f - inset, h / 2.0f - 120.0f);
    hint->Show();
    scene->AddEntity2D(hint);

    if (SharedWorldMap)
        SharedWorldMap->ShowFactory(factoryId);
    else
        SharedWorldMap = new WorldMap(factoryId);
    worldMap = SharedWorldMap;
    scene->AddEntity3D(worldMap);

    for (MapFactory* factory : worldMap->GetFactories()) {
        if (factory->GetLabel() != factoryId) continue;
        for (MapRoom* room : factory->GetRooms()) {
            // The shared map can keep the highlights of an earlier visit, so a lit room is cleared
            // before the current one is lit.
            if (room->highlighted) {
                room->highlighted = false;
                room->Redraw();
            }
            // Reveals rooms whose visited flag is set, so room "a1" looks up "a1_VISITED"; nothing
            // here hides a room again.
            if (!room->visible && GameIO::GetInstance()->GetBool(room->id + "_VISITED")) room->SetVisible(true);
            if (room->id == roomId) {
                currentRoom = room;
                if (!room->highlighted) {
                    room->highlighted = true;
                    room->Redraw();
                }
            }
            if (room->drawnHighlighted != room->highlighted) room->Redraw();
        }
    }
    if (!currentRoom)
        Log::Write("The world map of \"" + LogValue(factoryId) + "\" has no room \"" + LogValue(roomId) +
                   "\"; it opens on the whole factory.");

    inTransition = new FadeTransition(scene.get(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    inTransition->duration = 1.25f;
    outTransition = new FadeTransition(scene.get(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    outTransition->duration = 0.01f;
    status = STOPPED;

    phase = 0.0155f;
    *scene->GetChromaMagnitudePtr() = 1.5f;
    scene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);

    if (currentRoom) {
        progress = 0.0f;
        // The map may still carry the turn of its last showing.
        worldMap->SetRotation(0.0f, 0.0f, 0.0f);
        PlaceView();
        // Curve 1 and mode 1 over one second; the tween writes straight into progress, so
        // tweenOwner must cancel it before this object goes.
        Tween::To({{&progress, 1.0f}}, 1, 1, 0.0f, nullptr, Tweener::GetInstance(), 1.0f, &tweenOwner);
    } else {
        progress = 1.0f;
    }
    AudioManager::PlaySound("ui/map_open", 0, 1.0f, 0.0f);
}

MapState::~MapState() {
    // The map outlives this state; its scene must not delete it. At
    // shutdown it may be gone already.
    if (worldMap && worldMap == SharedWorldMap &&
        std::find(scene->entities3D.begin(), scene->entities3D.end(), worldMap) != scene->entities3D.end()) {
        // The flag is set for the removal and cleared after it, or the next scene to borrow the
        // map would find it marked.
        worldMap->MarkForRemoval();
        scene->RemoveEntity3D(worldMap);
        worldMap->markedForRemoval = false;
    }
    tweenOwner.CancelAll();
    scene.reset();
}

void MapState::PlaceView() {
    if (!currentRoom || !worldMap) return;
    // The matrices are built lazily when drawn; this frame's are wanted.
    worldMap->UpdateMatrix();
    // From the top down, since a child's matrix builds on its parent's.
    if (currentRoom->parent) currentRoom->parent->UpdateMatrix();
    currentRoom->UpdateMatrix();
    // Column 3 holds the room's world position; half its size in world units leads to the middle,
    // so a width of 10 adds 0.05.
    const glm::vec2 centre(currentRoom->modelMatrix[3][0] + 0.5f * 0.01f * currentRoom->width,
                           currentRoom->modelMatrix[3][1] + 0.5f * 0.01f * currentRoom->height);
    const MapGeometry::View view = MapGeometry::ViewAt(progress, centre);
    Camera3D& camera = scene->camera3D;
    // Current and target values are set together, which leaves the camera no distance to ease
    // across.
    camera.position = camera.targetPosition = view.eye;
    camera.lookTarget = camera.targetLookTarget = view.target;
    camera.SetZoom(view.zoom);
    worldMap->SetPosition(view.mapPosition.x, view.mapPosition.y, view.mapPosition.z);
}

void MapState::Update(float dt) {
    if (!active) return;
    // At shutdown the shared map may go first; nothing of it is touched then.
    if (worldMap != SharedWorldMap) {
        // The room belongs to the map, so both pointers are dropped together, and the code below
        // tests them.
        worldMap = nullptr;
        currentRoom = nullptr;
    }
    State::Update(dt);
    const float w = static_cast<float>(WindowWidth), h = static_cast<float>(WindowHeight);
    background->SetOrigin(w / 2.0f, h / 2.0f);
    background->size = glm::vec2(w, h);
    if (status != EXITING && status != STOPPED) AudioManager::GetInstance()->SetFilterEnabled(true);
    phase = MapGeometry::NextPhase(phase, dt);
    // A quarter is the most this reaches while the transition's progress stays within 0 to 1: 0.5
    // gives 0.125.
    const float fade = 0.25f * (inTransition ? inTransition->progress : 1.0f);
    background->material.color = Color(0.0f, 0.0f, 0.0f, fade);
    background->material.alpha = fade;
    scene->Update(dt);
    scene->displacementOffset = glm::vec2(0.0f, phase);
    if (worldMap) {
        // The current z turn is fed back in, so the rotation can build up from frame to frame.
        const glm::vec3 turn = MapGeometry::MapRotation(progress, worldMap->rotation.z, dt);
        worldMap->SetRotation(turn.x, turn.y, turn.z);
    }
    if (currentRoom) PlaceView();
    if (status == RUNNING && IsInteractionActive(Interaction::MAP_EXIT)) Exit(false);
}

void MapState::Draw() {
    scene->Render(false, status != RUNNING);
    // Drawn after the scene, so the fades lie over it.
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}

void MapState::Exit(bool keep) {
    State::Exit(keep);
    AudioManager::GetInstance()->SetFilterEnabled(false);
    AudioManager::PlaySound("ui/map_close", 0, 1.0f, 0.0f);
}

void MapState::OnExitDone(bool keep) {
    State::OnExitDone(keep);
    // Repeats the switch-off from Exit, so the filter is off at the end whatever ran in between.
    AudioManager::GetInstance()->SetFilterEnabled(false);
}
