/*
 * Runs one tape's world as a state on the stack. The constructor builds a scene from the tape's
 * JSON file, and each Update then sets the camera, glitch and road values before the scene itself
 * updates. Every ending goes through OnGemCollected, either with a gem or, half a second after
 * Leave, with none, and control passes to the room below or to the main menu. The glitch works
 * from magnitudes saved by PlayEntryEffect, so the file has to be loaded before that effect
 * starts, and the effect has to start before the first Update.
 */
#include "states/TapeWorldState.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/AppGlobals.h"
#include "app/CStatsAndAchievements.h"
#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/JsonFile.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "items/GemPickup.h"
#include "nature/BuoyantEntity.h"
#include "scene/AmbientLight.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "states/OrientationSequence.h"
#include "states/RoomNavigationState.h"
#include "states/SceneContent.h"
#include "states/TapeWorldFile.h"
#include "ui/GamepadCursor.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"
#include "world/InWorldInstruction.h"
#include "world/SceneReaders.h"

namespace {

const int kSine = 1, kExpo = 5;
const int kIn = 0, kOut = 1;
const float kPi = 3.14159265358979f;

// Null until SetMainMenuMaker is called; without it a world that has no room below cannot hand
// over and stays on the stack.
TapeWorldState::MainMenuMaker mainMenuMaker = nullptr;

// Every world and warp variant the achievement asks for, in its order.
const char* const kAllWorlds[] = {
    "forest", "forest_warp_0", "road", "road_warp_0", "coast", "coast_warp_0", "arboretum", "arboretum_warp_0",
    "arboretum_warp_1", "field", "field_warp_0", "field_warp_1", "stream", "stream_warp_0", "stream_warp_1",
    "orientation", "orientation_warp_0", "orientation_warp_1", "train", "train_warp_0", "train_warp_1", "cave",
    "cave_warp_0", "cave_warp_1", "mountain", "mountain_warp_0", "mountain_warp_1", "ice", "ice_warp_0",
    "ice_warp_1", "tundra", "tundra_warp_0", "tundra_warp_1", "alpha", "alpha_warp_0", "beta", "beta_warp_0",
    "gamma", "gamma_warp_0"};

float Rnd() { return static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)); }

std::string Upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void TapeWorldState::SetMainMenuMaker(MainMenuMaker maker) { mainMenuMaker = maker; }

TapeWorldState::TapeWorldState(const std::string& tapeName) : tapeName(tapeName) {
    Log::Write("TapeWorldState created.");
    name = "TapeWorldState";
    MarkVisited(tapeName);
    pausable = true;
    firstFrame = true;
    inTransition = new Transition();
    inTransition->duration = 0.01f;
    scene = std::make_unique<SceneManager>();
    scene->Init();
    // Drawn before Init, because LoadTapeWorld replaces the camera and carries just these phases
    // across.
    for (float& phase : camera.wobblePhase) phase = static_cast<float>(RandomDouble(0.0, kPi));
    Init();
    // Comes after Init, since it saves the loaded magnitudes and tweens back to them and to
    // fileZoom.
    PlayEntryEffect(2.0f);
    leaving = false;
    // A world that could not be read is still built in full, so that it can end by the same
    // delayed path as an ejected tape. Leave sets leaving again, so it has to follow the reset
    // above.
    if (broken) Leave();
    gamepadCursor = new GamepadCursor();
    gamepadCursor->Hide(0.0f, 0.0f);
    gamepadCursor->Show(0.0f, 0.5f);
    scene->AddEntity2D(gamepadCursor);
}

TapeWorldState::~TapeWorldState() {
    // Nothing scheduled may run into the scene that goes below.
    orientation.reset();
    // Three owners are cancelled because the work is spread over them: the delayed calls are held
    // here, the effect tweens by the scene, and Leave's darkening by the first ambient light.
    tweenOwner.CancelAll();
    scene->tweenOwner.CancelAll();
    if (scene->ambientLights.size() && scene->ambientLights.front())
        scene->ambientLights.front()->tweenOwner.CancelAll();
    // Removed by target address instead of by owner, so a zoom tween started under another owner
    // goes as well.
    Tween::RemoveTweensOf(scene->camera3D.GetZoomPtr());
}

void TapeWorldState::MarkVisited(const std::string& worldName) {
    // A name the world refuses to read is no world: it leaves no key in the
    // save (the refusal is logged where the file would be read).
    if (!IsPlainName(worldName)) return;
    // The key uses the name as it stands, as in "road_warp_0_VISITED", and so must match the
    // spelling in kAllWorlds for the visit to count.
    GameIO::GetInstance()->SetBool(worldName + "_VISITED", true, true);
    CheckAllWorldsVisited();
}

void TapeWorldState::CheckAllWorldsVisited() {
    // MarkVisited has already stored the visit by now, so a later call with a stats client can
    // still raise the achievement.
    if (!StatsClient) return;
    GameIO* io = GameIO::GetInstance();
    // The first world whose key is not true ends the check. Once all are true, each further
    // recorded visit raises the flag again.
    for (const char* world : kAllWorlds)
        if (!io->GetBool(std::string(world) + "_VISITED")) return;
    StatsClient->RaiseFlag(ACH_SEENITALL);
}

// Compares whole names, so "road_warp_0" does not match "road" and gets the common position at the
// end.
glm::vec3 TapeWorldState::ExitHintPosition(const std::string& worldName) {
    if (worldName == "forest") return glm::vec3(0.0f, -3.5f, 14.0f);
    if (worldName == "road") return glm::vec3(0.0f, -1.5f, 18.0f);
    if (worldName == "coast") return glm::vec3(0.0f, -2.0f, 18.0f);
    return glm::vec3(0.0f, 0.0f, 18.0f);
}

void TapeWorldState::Init() {
    // Set before LoadTapeWorld, whose post-process read comes later and so has the last word on
    // whatever it sets.
    scene->colorBalanceOn = true;
    scene->colorBalanceContrast = 1.03f;
    scene->colorBalanceSaturation = 1.96f;
    scene->colorBalanceBrightness = 1.03f;
    scene->chromaOn = true;
    scene->displaceOn = true;
    // Read before loading, because LoadTapeWorld removes a taken gem and ScheduleExitHint decides
    // by it. This key is in upper case, unlike the visit key: "road" gives "ROAD_GEMS".
    gemTaken = GameIO::GetInstance()->GetBool(Upper(tapeName) + "_GEMS");
    LoadTapeWorld();
    ScheduleExitHint();
    if (nearPlane != 0.0f) scene->camera3D.nearPlane = nearPlane;
    if (farPlane != 0.0f) scene->camera3D.farPlane = farPlane;
}

// Fills the scene with settings, emitters, objects, camera and lights, in that order. An
// unreadable file returns before any of this and only sets broken, which the constructor acts on
// once the rest of the world is built.
void TapeWorldState::LoadTapeWorld() {
    rapidjson::Document document;
    const std::string path = "res/json/tapes/" + tapeName + ".json";
    // The name becomes part of the path, so it is tested before a file is opened.
    bool readable = IsPlainName(tapeName);
    if (!readable)
        Log::Write("The tape name \"" + LogValue(tapeName) + "\" is not a plain name; the world closes.");
    else if (!ParseJsonFile(path, document))
        readable = false;
    else if (!document.IsObject()) {
        Log::Write("The tape world " + path + " is not a JSON object; the world closes.");
        readable = false;
    }
    if (!readable) {
        // A broken installation: the world ends as if the tape were ejected,
        // once it is built.
        broken = true;
        return;
    }

    TapeWorldFile file;
    file.Read(document, path);
    skinName = file.skin;
    backgroundColor = file.background;
    // Only the fog keys that the file has are applied; for the others the scene keeps its own
    // values.
    if (file.hasFogDensity) scene->SetFogDensity(file.fogDensity);
    if (file.hasFogColor) scene->fogColor = file.fogColor;
    if (file.hasFogFalloff) scene->fogFalloffHeight = file.fogFalloffHeight;
    if (file.hasFogStart) scene->fogStartHeight = file.fogStartHeight;

    scene->LoadPostProcessSettings(document);
    // Update rebuilds the focus end from the start and this width every frame, so the range keeps
    // its size when the start moves. With a start of 5 and an end of 12 the width is 7, and a
    // start moved to 8 gives an end of 15.
    dofFocusWidth = scene->dofFocusEnd - scene->dofFocusStart;
    // Comes after the post-process read, so scanlines are off here whatever that read set.
    scene->scanlinesOn = false;

    for (ParticleEmitter* emitter : LoadSceneEmitters(document)) {
        // Stream emitters are switched on before the prewarm, so that it runs with them emitting.
        if (emitter->stream) emitter->emitting = true;
        scene->AddParticleEmitter(emitter);
        emitter->Prewarm(7.0f);
    }

    std::vector<Entity*> objects = LoadSceneObjects(document);
    // Both links work on the complete list, so they come before the loop, which sorts the objects
    // into the scene and drops a taken gem.
    LinkCubemapProbes(objects);
    BuoyantEntity::LinkToFirstWater(objects);
    for (Entity* entity : objects) {
        const int type = EnumDefinitions::ValueOf(entity->GetTypeName());
        auto* entity3D = dynamic_cast<Entity3D*>(entity);
        // The cast is tested as well as the type name, so that nothing but a real Entity3D reaches
        // the 3D list.
        if (type == EnumDefinitions::ENTITY2D || !entity3D) {
            scene->AddEntity2D(entity);
            continue;
        }
        scene->AddEntity3D(entity3D);
        fileObjects.push_back(entity3D);
        if (auto* gem = dynamic_cast<GemPickup*>(entity3D)) {
            if (gemTaken) {
                gem->SetDeleteOnRemoval(true);
                gem->MarkForRemoval();
                // The scene deletes it in its first update; its place stays
                // counted, empty.
                fileObjects.back() = nullptr;
            } else {
                gem->ownerState = this;
            }
        }
    }

    // The assignment below overwrites the whole camera, its wobble phases included. The random
    // ones are put aside and written back, or they would be lost to whatever the file's camera
    // holds.
    float phases[3];
    std::copy(camera.wobblePhase, camera.wobblePhase + 3, phases);
    camera = file.camera;
    std::copy(phases, phases + 3, camera.wobblePhase);
    fileZoom = file.zoom;
    nearPlane = file.nearPlane;
    farPlane = file.farPlane;
    scene->camera3D.Set(scene->camera3D.zoom, camera.cameraPosition, camera.lookPoint);
    scene->camera3D.SetZoom(fileZoom);
    // A train camera starts on its radius instead of at the file's position, and the file's y acts
    // as a factor of that radius: a radius of 20 with a y of 0.5 gives (20, 10, 0).
    if (camera.mode == TapeCameraMode::TRAIN)
        scene->camera3D.position =
            glm::vec3(camera.trainRadius, camera.trainRadius * camera.cameraPosition.y, 0.0f);

    for (Light* light : LoadSceneLights(document)) AddSceneLight(*scene, light);

    musicName = file.musicName;
    // No music name gives state 0. Update passes the number to the audio manager every frame.
    musicState = musicName.empty() ? 0 : EnumDefinitions::ValueOf(musicName);

    // Made last, because it is given the finished scene and object list. The warp variants of this
    // world have other names and get no sequence.
    if (tapeName == "orientation") orientation = std::make_unique<OrientationSequence>(*scene, fileObjects);
}

// Saves the loaded values, writes extreme ones and starts a tween that leads back over the
// duration. The saved magnitudes stay in use afterwards as the base of UpdateGlitch. A second call
// before the tween ends would save the extreme values as that base.
void TapeWorldState::PlayEntryEffect(float duration) {
    savedChromaMagnitude = scene->chromaMagnitude;
    savedDisplacementMagnitude = scene->displacementMagnitude;
    savedDisplacementOffset = scene->displacementOffset;
    const float contrast = scene->colorBalanceContrast;
    const float saturation = scene->colorBalanceSaturation;
    const float brightness = scene->colorBalanceBrightness;
    scene->chromaMagnitude = 64.0f;
    scene->displacementMagnitude = glm::vec2(128.0f);
    scene->colorBalanceBrightness = 20.0f;
    scene->colorBalanceContrast = 1.0f;
    Tweener* engine = Tweener::GetInstance();
    Tween::To({{&scene->displacementMagnitude.x, savedDisplacementMagnitude.x},
               {&scene->displacementMagnitude.y, savedDisplacementMagnitude.y},
               {&scene->displacementOffset.x, 0.0f},
               {&scene->displacementScale.x, 1.0f},
               {&scene->displacementScale.y, 1.0f},
               {&scene->chromaMagnitude, savedChromaMagnitude},
               {&scene->colorBalanceContrast, contrast},
               {&scene->colorBalanceBrightness, brightness},
               {&scene->colorBalanceSaturation, saturation}},
              kSine, kOut, 0.0f, nullptr, engine, duration, &scene->tweenOwner);
    // The zoom has a tween of its own because it eases on a different curve from the rest.
    scene->camera3D.SetZoom(0.96f);
    Tween::To({{scene->camera3D.GetZoomPtr(), fileZoom}}, kExpo, kOut, 0.0f, nullptr, engine, duration,
              &scene->tweenOwner);
    // The audio filter takes twice as long as the picture: the constructor's 2 seconds give 4.
    AudioManager::GetInstance()->FilterFadeOut(2.0f * duration, 0.0f);
}

void TapeWorldState::ScheduleExitHint() {
    if (GameIO::GetInstance()->GetBool("INSTRUCTIONGIVEN_TAPE")) return;
    // The hint is for worlds whose gem is gone, which can then only be left by ejecting. The coast
    // is the exception and gets it with its gem still there.
    if (!gemTaken && tapeName != "coast") return;
    exitHint = new InWorldInstruction(1);
    const glm::vec3 at = ExitHintPosition(tapeName);
    exitHint->SetPosition(at.x, at.y, at.z);
    scene->AddEntity3D(exitHint);
    exitHintRecorded = false;
    tweenOwner.DeleteCallback(exitHintCallback);
    InWorldInstruction* hint = exitHint;
    // The lambda holds a raw pointer to an entity of the scene. The destructor cancels tweenOwner
    // before the scene goes, so a pending call cannot reach a deleted hint.
    exitHintCallback = tweenOwner.MakeCallback([hint] { hint->Toggle(false, false); });
    Tween::DelayedCall(Tweener::GetInstance(), 10.0f, exitHintCallback, &tweenOwner);
}

// Camera, glitch and road values are set before the scene updates, so the scene works with this
// frame's numbers. The firstFrame flag is cleared last because UpdateCamera reads it.
void TapeWorldState::Update(float dt) {
    State::Update(dt);
    CursorHint = 0;
    AudioManager::GetInstance()->SetMusicState(musicState, false, 0.0f, 1.0f, 0.0f);
    // The hint counts as given once it is seen open, not when it is scheduled, so a player who
    // leaves within the first ten seconds gets it again. The second flag keeps the save from being
    // written on every frame that it stays open.
    if (exitHint && !exitHintRecorded && exitHint->GetState() == EnumDefinitions::INSTRUCTION_OPENED) {
        GameIO::GetInstance()->SetBool("INSTRUCTIONGIVEN_TAPE", true, true);
        exitHintRecorded = true;
    }
    scene->colorSpreadTint = Color(0.427f, 0.835f, 0.427f, 1.0f);
    UpdateCamera(dt);
    UpdateGlitch(dt);
    UpdateRoad(dt);
    scene->noiseSpreadHorizontalWaveTime += dt;
    scene->noiseSpreadVerticalWaveTime += dt;
    scene->colorSpreadHorizontalWaveTime += dt;
    scene->colorSpreadVerticalWaveTime += dt;
    scene->dofFocusEnd = scene->dofFocusStart + dofFocusWidth;
    scene->Update(dt);
    // The leaving test lets the exit input count once; without it each active frame would start
    // the half-second wait again.
    if (!leaving && IsInteractionActive(Interaction::EXIT_TAPE)) Leave();
    if (orientation) orientation->Update(dt);
    firstFrame = false;
}

// Gives the tape camera the live input, or cameraInput when useLiveInput is off, and passes the
// result to the scene camera as targets instead of setting its position outright.
void TapeWorldState::UpdateCamera(float dt) {
    TapeCameraInput in = cameraInput;
    if (useLiveInput) {
        InputState* input = InputState::GetInstance();
        // A window size of zero or less is replaced, so the camera calculates with a usable width
        // and height.
        in.width = static_cast<float>(WindowWidth > 0 ? WindowWidth : 1280);
        in.height = static_cast<float>(WindowHeight > 0 ? WindowHeight : 720);
        in.mouse = input->mousePosition;
        in.stick = input->GetLeftStick();
        in.inputMode = input->inputMode;
    }
    in.dt = dt;
    in.firstFrame = firstFrame;
    const TapeCameraStep step = camera.Update(in);
    Camera3D& view = scene->camera3D;
    if (step.looped) {
        // The springs carry over to the start of the path as they were.
        view.position += step.loopShift;
        view.lookTarget += step.loopShift;
        view.targetPosition += step.loopShift;
        view.targetLookTarget += step.loopShift;
        // UpdateGlitch runs next in the same frame and, outside its orientation branches, adds
        // these at full strength. It then cuts them by a quarter, so 256 is followed by 192, 144
        // and 108.
        displacementBoost = 256.0f;
        chromaBoost = 4.0f;
        scene->FlashBrightness(2.0f, 0.25f);
    }
    if (!step.moved) return;
    view.targetPosition = step.position;
    view.targetLookTarget = step.target;
    // On the first frame the view is put straight onto its targets; otherwise it would travel
    // there from where loading left it.
    if (firstFrame) {
        view.position = step.position;
        view.lookTarget = step.target;
    }
}

// Rewrites the displacement every frame from the saved magnitudes, so changes do not pile up,
// except in the x offset, which keeps scrolling. There are three cases by tape name, and only the
// last, for ordinary worlds, uses the loop boosts.
void TapeWorldState::UpdateGlitch(float dt) {
    // Each axis gets from half to all of its saved magnitude, plus the boost. A saved 8 with a
    // draw of 0.5 gives 8 * 0.75 = 6, or 262 with a boost of 256.
    auto jitter = [this](float boost) {
        scene->displacementMagnitude.y = savedDisplacementMagnitude.y * (0.5f + 0.5f * Rnd()) + boost;
        scene->displacementMagnitude.x = savedDisplacementMagnitude.x * (0.5f + 0.5f * Rnd()) + boost;
    };
    // Random chroma bursts wait until the opening transition is over and stop once the world is
    // leaving.
    const bool running = !leaving && (!inTransition || !inTransition->active);
    Tweener* engine = Tweener::GetInstance();
    if (tapeName == "orientation" || tapeName == "orientation_warp_0") {
        if (tapeName == "orientation") scene->colorBalanceSaturation = Rnd() < 0.01f ? 2.0f : 1.2f;
        // Picks one of two bands anew each frame: the y offset below lands between -0.6 and -0.4
        // or between 0 and 0.2, so the picture jumps between them.
        const float s = Rnd() < 0.5f ? -0.5f : 0.1f;
        jitter(0.0f);
        scene->displacementOffset.x += 8.0f * dt;
        scene->displacementOffset.y = s - 0.1f + 0.2f * Rnd();
        // The chance is per frame, about once in 400. A burst starts between 1 and 4 and eases to
        // 1 over 1 to 3 seconds.
        if (tapeName == "orientation" && savedChromaMagnitude == 0.0f && running && Rnd() < 0.0025f) {
            scene->chromaMagnitude = 1.0f + 3.0f * Rnd();
            Tween::To({{&scene->chromaMagnitude, 1.0f}}, kSine, kOut, 0.0f, nullptr, engine, 1.0f + 2.0f * Rnd(),
                      &scene->tweenOwner);
        }
    } else if (tapeName == "orientation_warp_5") {
        jitter(0.0f);
        scene->displacementOffset.y = -0.125f;
        scene->displacementOffset.x += 8.0f * dt;
    } else {
        jitter(displacementBoost);
        scene->displacementOffset.y = savedDisplacementOffset.y - 0.1f + 0.2f * Rnd();
        scene->displacementOffset.x += 8.0f * dt;
        // A world with chroma of its own holds that value plus the boost and gets no random
        // bursts.
        if (savedChromaMagnitude != 0.0f) {
            scene->chromaMagnitude = savedChromaMagnitude + chromaBoost;
        } else {
            scene->chromaMagnitude = chromaBoost;
            if (running && Rnd() < 0.0025f) {
                scene->chromaMagnitude = 1.0f + 3.0f * Rnd();
                Tween::To({{&scene->chromaMagnitude, 1.0f + Rnd() + chromaBoost}}, kSine, kOut, 0.0f, nullptr,
                          engine, 1.0f + 2.0f * Rnd(), &scene->tweenOwner);
            }
        }
    }
    displacementBoost *= 0.75f;
    chromaBoost *= 0.75f;
}

void TapeWorldState::UpdateRoad(float dt) {
    if (tapeName != "road") return;
    // The road's sign and its gem are the file's 9th and 10th objects.
    Entity3D* sign = fileObjects.size() > 8 ? fileObjects[8] : nullptr;
    // The size test keeps a short file from being read past its end, and the cast gives null when
    // the object is no Pickup.
    auto* gem = fileObjects.size() > 9 ? dynamic_cast<Pickup*>(fileObjects[9]) : nullptr;
    // A null gem is expected when it was taken on an earlier visit, so it is logged only while
    // gemTaken is false. The flag keeps the log to one line, as this runs every frame.
    if (!sign || (!gem && !gemTaken)) {
        if (!roadSkipLogged)
            Log::Write("The road has no sign and gem as its 9th and 10th objects; they do not move.");
        roadSkipLogged = true;
    }
    if (sign) sign->SetRotation(sign->rotation.x, sign->rotation.y + 0.043f * dt, sign->rotation.z + 0.1f * dt);
    if (gemTaken || !gem || gem->collected) return;
    // From z 100 the gem takes about 5 seconds to pass -1, while y sinks from 1.5 to about -3. It
    // then starts again at z 100, on a random side.
    glm::vec3 p = gem->position + glm::vec3(0.0f, -0.9f * dt, -20.0f * dt);
    if (p.z < -1.0f) p = glm::vec3(8.5f * (Rnd() >= 0.5f ? 1.0f : -1.0f), 1.5f, 100.0f);
    gem->SetPosition(p.x, p.y, p.z);
}

void TapeWorldState::Leave() {
    leaving = true;
    // The callback of an earlier call is dropped first, so that a repeated Leave does not leave
    // two of them to end the world.
    tweenOwner.DeleteCallback(leaveCallback);
    leaveCallback = tweenOwner.MakeCallback([this] { OnGemCollected(nullptr); });
    Tweener* engine = Tweener::GetInstance();
    Tween::DelayedCall(engine, 0.5f, leaveCallback, &tweenOwner);
    scene->noiseSpreadProgress = 0.8167f;
    scene->noiseSpreadAlphaMultiplier = 0.5f;
    Tween::To({{&scene->noiseSpreadProgress, 1.0f}}, kSine, kOut, 0.0f, nullptr, engine, 0.5f, &scene->tweenOwner);
    if (!scene->ambientLights.empty() && scene->ambientLights.front()) {
        AmbientLight* ambient = scene->ambientLights.front();
        Tween::To({{&ambient->intensity, -0.5f}}, kSine, kOut, 0.0f, nullptr, engine, 0.5f, &ambient->tweenOwner);
    }
    // Waits 0.25 s and runs for 0.25 s, so the zoom finishes together with the other fades and the
    // delayed call at 0.5 s.
    Tween::To({{scene->camera3D.GetZoomPtr(), 0.96f}}, kExpo, kIn, 0.25f, nullptr, engine, 0.25f,
              &scene->tweenOwner);
}

RoomNavigationState* TapeWorldState::RoomBelow() const {
    if (!owner) return nullptr;
    const std::vector<State*>& states = owner->GetStates();
    // Starts at 1 because the bottom state has nothing below it. The cast gives null when the
    // state below is not a room.
    for (size_t i = 1; i < states.size(); ++i)
        if (states[i] == this) return dynamic_cast<RoomNavigationState*>(states[i - 1]);
    return nullptr;
}

void TapeWorldState::OnGemCollected(Pickup* gem) {
    // Set first, so that Update does not start Leave on top of an ending already under way.
    leaving = true;
    RoomNavigationState* below = RoomBelow();
    if (!below) {
        // Started on its own: nobody takes the gem, which stays with this
        // world's scene and goes with it.
        StateManager& manager = owner ? *owner : AppStateManager;
        if (!mainMenuMaker) {
            Log::Write("The tape world \"" + LogValue(tapeName) + "\" has no room below and no main menu to go to; it stays.");
            return;
        }
        Log::Write("The tape world \"" + LogValue(tapeName) + "\" has no room below; the main menu is shown.");
        manager.ChangeState(mainMenuMaker(true));
        return;
    }
    // The gem is handed over before OnReturnFromTapeWorld, so the room already has it when it is
    // told of the return. Without a gem, pendingGem is left as it was.
    if (gem) {
        gem->extraSpin = 0.0f;
        below->pendingGem = gem;
    }
    Log::Write("The tape world \"" + LogValue(tapeName) + "\" is left for the room below.");
    below->OnReturnFromTapeWorld();
    // This state is deleted here: nothing of it is touched afterwards.
    owner->PopState();
}

void TapeWorldState::Draw() {
    scene->clearColor = backgroundColor;
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
    scene->Render(false, true);
}
