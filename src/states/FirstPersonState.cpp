/*
 * Runs a walkable first-person area. The constructor sets up the camera and the scene's effects,
 * then LoadLevel reads a JSON file and links its objects to this state: locks, pegs, a door, cogs,
 * controllers and a time machine. On each active frame Update lets the walker move the scene's
 * camera from the input, corrects it against the collision shapes and only then updates the scene.
 * The busy flag and the machine's running state are passed to the walker on the way. TriggerEnding
 * starts the machine and EnterEnding switches to the ending state, each acting a single time.
 */
#include "states/FirstPersonState.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <rapidjson/document.h>

#include "app/AppGlobals.h"
#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"
#include "app/SettingValue.h"
#include "audio/AudioManager.h"
#include "items/FirstPersonItem.h"
#include "items/TimeMachine.h"
#include "items/UsableEntity.h"
#include "puzzles/DoorLock.h"
#include "puzzles/EndPuzzleController.h"
#include "puzzles/InteractiveCog.h"
#include "scene/CollisionShape.h"
#include "scene/Entity3D.h"
#include "scene/InteractionOwner.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "states/EndingState.h"
#include "states/SavedLocation.h"
#include "states/SceneContent.h"
#include "ui/FadeTransition.h"
#include "ui/GamepadCursor.h"
#include "ui/Instruction.h"
#include "ui/StateManager.h"
#include "world/Door.h"
#include "world/SceneReaders.h"

namespace {

const int kMoveKind = 8;
const int kLookKind = 9;
const glm::vec2 kMovePromptAt(-152.0f, 229.0f);
const glm::vec2 kLookPromptAt(152.0f, 229.0f);
// Far beyond the plateau: a start or look out here is a typing slip that
// would leave the eye in the void.
const float kFarthest = 100000.0f;

// Every line of the level's reader names its file, as the other levels' do.
std::string LevelKey(const std::string& path, const char* key) {
    return "The first-person level \"" + path + "\"'s \"" + key + "\"";
}

// Rejects NaN and infinity as well as anything beyond 100000 on either side of zero, on any axis.
bool IsUsableVector(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.x) <= kFarthest &&
           std::fabs(v.y) <= kFarthest && std::fabs(v.z) <= kFarthest;
}

// [r, g, b] of numbers 0..255, clamped; anything else is logged.
bool ReadColour(const rapidjson::Value& document, const std::string& path, const char* key, Color& out) {
    // A missing key returns false without a log line, so the caller decides whether that matters.
    // [300, 128, 0] is clamped and divided to about (1, 0.502, 0), with an alpha of 1.
    const auto member = document.FindMember(key);
    if (member == document.MemberEnd()) return false;
    glm::vec3 rgb;
    if (!JsonToVec3(member->value, rgb)) {
        Log::Write(LevelKey(path, key) + " " + JsonVec3Problem(member->value) + "; the colour is kept.");
        return false;
    }
    out = Color(std::clamp(rgb.x, 0.0f, 255.0f) / 255.0f, std::clamp(rgb.y, 0.0f, 255.0f) / 255.0f,
                std::clamp(rgb.z, 0.0f, 255.0f) / 255.0f, 1.0f);
    return true;
}

bool ReadPoint(const rapidjson::Value& document, const std::string& path, const char* key, glm::vec3& out) {
    const auto member = document.FindMember(key);
    if (member == document.MemberEnd()) return false;
    // Read into a local first, so that a half-read or unusable vector never reaches out.
    glm::vec3 value;
    if (!JsonToVec3(member->value, value) || !IsUsableVector(value)) {
        Log::Write(LevelKey(path, key) + " is not three usable numbers; the default is kept.");
        return false;
    }
    out = value;
    return true;
}

void SaveLocation() {
    std::vector<SettingValue> values;
    AppendLocation(values, "FirstPersonState", "", "firstPerson");
    GameIO::GetInstance()->ApplyValues(values);
}

}  // namespace

// The scene comes first, in the initialiser list, because outTransition takes its pointer.
// cogGroup must exist before LoadLevel, which puts the interactive cogs into it, and the scene is
// initialised by then too.
FirstPersonState::FirstPersonState(const std::string& levelPath) : scene(std::make_unique<SceneManager>()) {
    Log::Write("FirstPersonState created.");
    name = "plateau";
    active = true;
    pausable = true;
    walker.eyeHeight = 12.0f;
    outTransition = new FadeTransition(scene.get(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    outTransition->duration = 0.1f;

    scene->Init();
    Camera3D& camera = scene->camera3D;
    camera.farPlane = 2000.0f;
    camera.dragX = 0.0001f;
    camera.dragY = 0.1f;
    camera.dragZ = 0.0001f;
    scene->scanlinesOn = false;
    scene->displaceOn = false;
    scene->noiseOn = false;
    scene->chromaOn = true;
    scene->displacementOffset = glm::vec2(0.0f, 0.325f);

    // The group is not added to the scene; this state alone owns it.
    cogGroup = std::make_unique<Entity3D>();

    LoadLevel(levelPath);

    gamepadCursor = new GamepadCursor();
    gamepadCursor->frozen = true;
    gamepadCursor->forcedVisible = true;
    gamepadCursor->range = glm::vec2(0.65f, 0.85f);
    scene->AddEntity2D(gamepadCursor);

    movePrompt = new Instruction(kMoveKind);
    movePrompt->SetPosition(kMovePromptAt.x, kMovePromptAt.y);
    lookPrompt = new Instruction(kLookKind);
    lookPrompt->SetPosition(kLookPromptAt.x, kLookPromptAt.y);
    for (Instruction* prompt : {movePrompt, lookPrompt}) {
        prompt->Show();
        scene->AddEntity2D(prompt);
    }

    ambience = AudioManager::CreateLooper("ambient/plateau_wind", true, 1.0f, 0.0f);
    SaveLocation();
}

FirstPersonState::~FirstPersonState() {
    collisionShapes.clear();
    AudioManager::DestroyLooper(ambience);
    ambience = nullptr;
    // The group's list only points at the scene's cogs; the scene deletes
    // them.
    cogGroup->GetChildrenRef().clear();
    scene.reset();
    // The menu or room view that follows points with the mouse again.
    SDL_SetRelativeMouseMode(SDL_FALSE);
}

// A key of the wrong type or a bad entry costs only itself: it is logged and the rest is read. An
// unreadable file returns early, with no time machine or big door found and the camera not placed,
// which is why the other methods check both pointers before use.
void FirstPersonState::LoadLevel(const std::string& path) {
    // Set before the first return, so that an area left empty is still cleared with the default
    // background.
    scene->clearColor = backgroundColor;
    rapidjson::Document document;
    if (!ParseJsonFile(path, document)) {
        Log::Write("The first-person level \"" + path + "\" cannot be read; the area stays empty.");
        return;
    }
    if (!document.IsObject()) {
        Log::Write("The first-person level \"" + path + "\" is not a JSON object; the area stays empty.");
        return;
    }

    const auto meshes = document.FindMember("collisionMeshes");
    if (meshes != document.MemberEnd()) {
        if (!meshes->value.IsArray()) {
            Log::Write(LevelKey(path, "collisionMeshes") + " is not a list; the area has no walls.");
        } else {
            for (const auto& name : meshes->value.GetArray()) {
                if (name.IsString() && (name.GetStringLength() == 0 || IsPlainName(name.GetString())))
                    collisionMeshNames.push_back(name.GetString());
                else
                    Log::Write("A collision mesh name of the first-person level \"" + path +
                               "\" is not a plain name; it is skipped.");
            }
        }
    }

    const auto areas = document.FindMember("heightAreas");
    if (areas != document.MemberEnd()) {
        if (!areas->value.IsArray()) {
            Log::Write(LevelKey(path, "heightAreas") + " is not a list; the ground stays flat.");
        } else {
            for (const auto& record : areas->value.GetArray()) {
                float x = 0.0f, z = 0.0f;
                // Stays null unless every check below passes, so it doubles as the verdict on the
                // record. The position is a pair of x and z: [10, 20] puts the area at x 10, z 20,
                // without a height.
                const rapidjson::Value* file = nullptr;
                if (record.IsObject()) {
                    const auto f = record.FindMember("file");
                    const auto position = record.FindMember("position");
                    if (f != record.MemberEnd() && f->value.IsString() && IsPlainName(f->value.GetString()) &&
                        position != record.MemberEnd() && position->value.IsArray() &&
                        position->value.Size() >= 2 && JsonToFloat(position->value[0], x) &&
                        JsonToFloat(position->value[1], z) && std::isfinite(x) && std::isfinite(z))
                        file = &f->value;
                }
                if (!file) {
                    Log::Write("A height area of the first-person level \"" + path +
                               "\" lacks a plain \"file\" or a \"position\"; it is skipped.");
                    continue;
                }
                HeightArea area(file->GetString());
                area.positionX = x;
                area.positionZ = z;
                heightAreas.push_back(area);
            }
        }
    }

    const auto zones = document.FindMember("interactionZones");
    if (zones != document.MemberEnd()) {
        if (!zones->value.IsArray()) {
            Log::Write(LevelKey(path, "interactionZones") + " is not a list; nothing in the area can be used.");
        } else {
            for (const auto& record : zones->value.GetArray()) {
                InteractionZone zone;
                bool usable = record.IsObject();
                if (usable) {
                    const auto position = record.FindMember("position");
                    const auto radius = record.FindMember("radius");
                    // A radius of 0 is accepted and a negative one is not. The list gets the zone
                    // only after all checks, so a partly read one is never stored.
                    usable = position != record.MemberEnd() && JsonToVec3(position->value, zone.position) &&
                             IsUsableVector(zone.position) && radius != record.MemberEnd() &&
                             JsonToFloat(radius->value, zone.radius) && std::isfinite(zone.radius) &&
                             zone.radius >= 0.0f;
                }
                if (!usable) {
                    Log::Write("An interaction zone of the first-person level \"" + path +
                               "\" lacks three numbers or a radius of 0 or more; it is skipped.");
                    continue;
                }
                interactionZones.push_back(zone);
            }
        }
    }

    // "music" is not read: the area always plays its own track.

    if (!document.HasMember("bgColor"))
        Log::Write(LevelKey(path, "bgColor") + " is missing; the background stays white.");
    ReadColour(document, path, "bgColor", backgroundColor);
    scene->clearColor = backgroundColor;

    const auto fogDensity = document.FindMember("fogDensity");
    if (fogDensity != document.MemberEnd()) {
        float density = 0.0f;
        if (JsonToFloat(fogDensity->value, density))
            scene->fogDensity = density;
        else
            Log::Write(LevelKey(path, "fogDensity") + " " + JsonFloatProblem(fogDensity->value) + "; the fog is kept.");
    }
    Color fog;
    if (ReadColour(document, path, "fogColor", fog)) scene->fogColor = fog;

    ReadPoint(document, path, "playerStart", playerStart);
    ReadPoint(document, path, "playerLook", playerLook);
    Camera3D& camera = scene->camera3D;
    // Current and target are equal, so the camera does not glide in. playerLook is a direction
    // added to the start: a start of (0, 12, 0) with a look of (0, 0, -1) aims at (0, 12, -1).
    camera.position = camera.targetPosition = playerStart;
    camera.lookTarget = camera.targetLookTarget = playerStart + playerLook;
    walker.pitch = 0.0f;
    walker.yaw = -1.5707963f;

    scene->LoadPostProcessSettings(document);
    // Only the width between the two distances is kept. Update adds it to the start each frame, so
    // an end set elsewhere is overwritten there.
    focusRange = scene->dofFocusEnd - scene->dofFocusStart;

    loadedEntities = LoadFlatObjectsIntoScene(document, *scene);
    std::vector<EndPuzzleController*> controllers;
    // The type name picks the case, and where a cast follows it confirms the class. An object
    // whose class does not match gets no link to this state but is still added to the scene below.
    for (Entity3D* entity : loadedEntities) {
        switch (EnumDefinitions::ValueOf(entity->GetTypeName())) {
            case EnumDefinitions::FIRSTPERSONGEM:
            case EnumDefinitions::FIRSTPERSONCOG:
                if (auto* item = dynamic_cast<FirstPersonItem*>(entity)) item->SetOwner(this);
                break;
            case EnumDefinitions::LOCK:
                if (auto* lock = dynamic_cast<DoorLock*>(entity)) {
                    lock->firstPersonState = this;
                    lock->outlineUsesMask = false;
                    usables.push_back(lock);
                }
                break;
            case EnumDefinitions::BIG_DOOR:
                if (auto* door = dynamic_cast<Door*>(entity)) {
                    door->firstPersonState = this;
                    // If a level has several big doors the last one is kept, and ResolveCollisions
                    // looks at that one alone.
                    bigDoor = door;
                }
                break;
            case EnumDefinitions::COG_PEG:
                entity->outlineUsesMask = false;
                // A peg of its own kind is a socket; a plain stand-in is not.
                if (auto* socket = dynamic_cast<UsableEntity*>(entity)) usables.push_back(socket);
                break;
            case EnumDefinitions::INTERACTIVE_COG:
                // The cog is listed in the group but its parent is cleared, so it stays a root of
                // the scene, where it is added below like the other objects.
                cogGroup->GetChildrenRef().push_back(entity);
                entity->cogGroup = cogGroup.get();
                entity->parent = nullptr;
                break;
            case EnumDefinitions::END_PUZZLE_CONTROLLER:
                if (auto* controller = dynamic_cast<EndPuzzleController*>(entity)) {
                    controller->SetState(this);
                    controllers.push_back(controller);
                }
                break;
            case EnumDefinitions::TIMEMACHINE:
                if (auto* machine = dynamic_cast<TimeMachine*>(entity)) {
                    if (timeMachine)
                        Log::Write("The first-person level \"" + path +
                                   "\" has a second TIMEMACHINE; the later one is the ending's.");
                    timeMachine = machine;
                    machine->SetOwner(this);
                    // Takes the scene's fog colour, so fogColor has to be read before the objects
                    // are linked.
                    machine->SetFogColor(scene->fogColor);
                }
                break;
            default:
                break;
        }
        scene->AddEntity3D(entity);
    }
    // The sky tube may come after the machine in the file, and the end
    // puzzle looks for objects anywhere in it: both once all exist.
    if (timeMachine) {
        Entity3D* skytube = nullptr;
        // The first match wins, and either of the two model names is enough. The machine itself is
        // passed over.
        for (Entity3D* entity : loadedEntities)
            if (!skytube && entity != timeMachine &&
                (entity->wantedModelName == "endingSkytube" || entity->modelName == "endingSkytube"))
                skytube = entity;
        if (!skytube)
            Log::Write("The first-person level \"" + path +
                       "\" has no \"endingSkytube\" object; the ending fades without its sky.");
        timeMachine->SetSkytube(skytube);
    } else {
        Log::Write("The first-person level \"" + path + "\" has no TIMEMACHINE; the ending cannot start.");
    }
    for (EndPuzzleController* controller : controllers) controller->CollectEntities();

    for (Light* light : LoadSceneLights(document)) AddSceneLight(*scene, light);
    // Listed, but never switched on.
    for (ParticleEmitter* emitter : LoadSceneEmitters(document)) scene->AddParticleEmitter(emitter);

    collisionShapes.clear();
    for (const std::string& meshName : collisionMeshNames) {
        collisionShapes.push_back(std::make_unique<CollisionShape>(meshName));
        collisionShapes.back()->enabled = true;
    }
}

// The order of the steps counts: movement first, then collisions, then the scene, so that the
// scene is updated with a camera whose position has already been corrected.
void FirstPersonState::Update(float dt) {
    if (!active) return;
    // busy is released here as soon as FIRSTPERSON_USE is no longer active. UpdateMovement passes
    // the flag to the walker.
    if (!IsInteractionActive(Interaction::FIRSTPERSON_USE)) busy = false;
    CursorHint = 0;
    AudioManager::GetInstance()->SetMusicState(kMusicState, false, 0.0f, 1.0f, 0.0f);
    // The mouse turns the view only once its motion has been relative for a
    // whole frame: the pointer's last place on the screen, read before, is
    // no turn of the player's.
    relativeFrames = InputState::GetInstance()->IsRelativeMouseMode() ? relativeFrames + 1 : 0;
    // Asked for on each active frame, so the mode comes back after anything else has switched it
    // off; the count above then starts again from 0.
    SDL_SetRelativeMouseMode(SDL_TRUE);
    State::Update(dt);
    // One object reacts to the cursor per frame here as in the rooms.
    InteractionOwner::Clear();
    scene->dofFocusEnd = scene->dofFocusStart + focusRange;
    UpdateMovement(dt);
    ResolveCollisions();
    scene->Update(dt);
    // Both prompts go together once the player has walked far enough. Testing the state of
    // lookPrompt keeps Hide from being called again after it has left the opening and opened
    // states.
    if (walker.walkedDistance > kPromptDistance && lookPrompt &&
        (lookPrompt->GetState() == EnumDefinitions::INSTRUCTION_OPENING ||
         lookPrompt->GetState() == EnumDefinitions::INSTRUCTION_OPENED)) {
        lookPrompt->Hide();
        movePrompt->Hide();
    }
}

void FirstPersonState::UpdateMovement(float dt) {
    FirstPersonInput input = FirstPersonInput::Read(*InputState::GetInstance());
    // If the first update finds the mode off, the count is 0 and the mode is asked for. If the
    // next one finds it on, the count is 1 and the motion is still dropped; from a count of 2 on
    // it turns the view.
    if (relativeFrames < 2) input.mouseDelta = glm::vec2(0.0f);
    walker.UpdateMovement(scene->camera3D, input, dt, heightAreas, busy, IsMachineRunning());
}

void FirstPersonState::ResolveCollisions() {
    // Three cases are told apart for the walker: -1 without a door, 0 for a door that is not
    // opening and 1 for one that is.
    const int doorOpening = bigDoor ? (bigDoor->state == EnumDefinitions::DOOR_OPENING ? 1 : 0) : -1;
    const bool throughWalls = FirstPersonInput::Read(*InputState::GetInstance()).throughWalls;
    walker.ResolveCollisions(scene->camera3D, collisionShapes, throughWalls, IsMachineRunning(), doorOpening);
}

float FirstPersonState::GetGroundHeight(float x, float, float z) const {
    return walker.GroundHeight(heightAreas, x, z);
}

void FirstPersonState::Draw() {
    scene->Render(false, true);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}

void FirstPersonState::PlacePlayer() {
    InteractionOwner::Clear();
    Camera3D& camera = scene->camera3D;
    const glm::vec3 p = camera.position;
    const glm::mat4& view = camera.viewMatrix;
    // The third row of the view matrix, negated, is the direction the camera faces; glm indexes by
    // column first, hence [0][2] and [2][2]. Leaving y at 0 keeps the step level.
    glm::vec3 forward(-view[0][2], 0.0f, -view[2][2]);
    const float length = glm::length(forward);
    // Looking straight up or down leaves no way ahead: the player stays put.
    forward = length > 0.0f ? forward / length : glm::vec3(0.0f);
    // Ten units ahead, with the height taken from where the player stands now, not from the far
    // end. From x 5, z 20, facing (0, 0, -1), the target is x 5, z 10.
    camera.targetPosition = glm::vec3(p.x + 10.0f * forward.x, GetGroundHeight(p.x, p.y, p.z), p.z + 10.0f * forward.z);
}

void FirstPersonState::TriggerEnding() {
    if (endingStarted) return;
    // Set before the machine is checked, so a level without one logs the line below once and later
    // calls do nothing.
    endingStarted = true;
    if (gamepadCursor) gamepadCursor->forcedHidden = true;
    if (!timeMachine) {
        Log::Write("The first-person level has no time machine; the ending does not start.");
        return;
    }
    timeMachine->Start();
}

// False when the level has no machine, so callers need no check of their own.
bool FirstPersonState::IsMachineRunning() const { return timeMachine && timeMachine->IsRunning(); }

void FirstPersonState::EnterEnding() {
    if (endingEntered) return;
    // The flag goes up before ChangeState, so a repeated call cannot create a second EndingState.
    endingEntered = true;
    // Without an owner the application's global manager makes the change.
    StateManager& manager = owner ? *owner : AppStateManager;
    manager.ChangeState(new EndingState());
}

bool FirstPersonState::IsInInteractionZone(const glm::vec3& point) const {
    return InteractionZone::AnyContains(interactionZones, point);
}

void FirstPersonState::LookAlong(const glm::vec3& direction) {
    Camera3D& camera = scene->camera3D;
    // The direction is added to targetPosition, not to the present position, so after PlacePlayer
    // the view is aimed from the place the player is heading for. A zero direction would put the
    // look target on that very place.
    camera.lookTarget = camera.targetLookTarget = camera.targetPosition + direction;
}
