/*
 * Plays a closing scene on a fixed timeline. The constructor builds the scene, reads its JSON file
 * and creates the deck, tape and ribbon before it calls Start, which needs them and the path's
 * length. Start hands the movement to tweens and timers that write into members such as pathClock
 * and bloodPoolScale, into the deck and into the scene's focus. Update then carries those values
 * over to the ribbon, the blood pool and the camera each frame, and the last timer leads to
 * GoToMainMenu.
 */
#include "states/FinalState.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include <rapidjson/document.h>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "items/Deck.h"
#include "items/Tape.h"
#include "items/TapeStream.h"
#include "scene/CameraPath.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "states/CinemaLook.h"
#include "states/EndingSection.h"
#include "states/SceneContent.h"
#include "states/WholeColour.h"
#include "ui/FadeTransition.h"
#include "ui/StateManager.h"
#include "world/SceneReaders.h"

namespace {

FinalState::MainMenuMaker mainMenuMaker = nullptr;

const int kSine = 1;
const int kExpo = 5;
const int kBounce = 9;
const int kEaseIn = 0;
const int kEaseOut = 1;
const int kEaseInOut = 2;

const glm::vec3 kDeckPosition(41.71f, 8.256f, -23.494f);
const glm::vec3 kDeckRotation(-0.0099f, 1.425f, -0.05f);
const float kDeckScale = 0.03467f;
const glm::vec3 kRibbonPosition(41.4f, 8.54f, -24.18f);

std::string FinalKey(const char* key) { return std::string("final.json's \"") + key + "\""; }

// A missing key leaves out as it was, without a log line.
void ReadNumber(const rapidjson::Value& document, const char* key, float& out) {
    const auto member = document.FindMember(key);
    if (member == document.MemberEnd()) return;
    if (!JsonToFloat(member->value, out)) Log::Write(FinalKey(key) + " is not a number a float can hold; it is kept.");
}

}  // namespace

void FinalState::SetMainMenuMaker(MainMenuMaker maker) { mainMenuMaker = maker; }

FinalState::FinalState() {
    Log::Write("FinalState created.");
    name = "FinalState";

    scene = std::make_unique<SceneManager>();
    scene->Init();
    scene->camera3D.fieldOfView = 0.7853982f;
    scene->camera3D.springEnabled = false;
    scene->scanlinesOn = false;
    scene->displaceOn = false;
    scene->chromaOn = false;
    scene->noiseOn = false;

    ReadFinal();

    tape = new Tape(nullptr, "druv");
    deck = new Deck();
    deck->BuildModel(nullptr);
    deck->SetPosition(kDeckPosition.x, kDeckPosition.y, kDeckPosition.z);
    deck->SetScale(kDeckScale, kDeckScale, kDeckScale);
    deck->SetRotation(kDeckRotation.x, kDeckRotation.y, kDeckRotation.z);
    // A deck that takes the tape owns it from here. On refusal the tape is still this state's, so
    // it is deleted and the pointer cleared.
    if (!deck->InsertTape(tape, true, true)) {
        delete tape;
        tape = nullptr;
    }
    scene->AddEntity3D(deck);

    ribbon = new TapeStream();
    ribbon->SetPosition(kRibbonPosition.x, kRibbonPosition.y, kRibbonPosition.z);
    scene->AddEntity3D(ribbon);

    // Comes after ReadFinal has measured dofRange from the settings' own start and end, so the
    // start is replaced but the width between them is kept.
    scene->dofFocusStart = 5.0f;
    outTransition = new FadeTransition(scene.get(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    outTransition->duration = kFadeSeconds;
    SDL_SetRelativeMouseMode(SDL_TRUE);
    Start();
}

// Members are destroyed only after this body has run, and the body already deletes the scene. The
// destructor of tweenOwner would therefore come too late to stop the tweens, hence the cancelling
// first.
FinalState::~FinalState() {
    // The timeline's tweens reach the scene, the deck and this state.
    tweenOwner.CancelAll();
    scene->ClearParticleEmitters(true);
    scene->ClearEntities2D(true);
    scene->ClearEntities3D(true);
    scene->ClearLights(true);
    scene.reset();
    // The menu that follows points with the mouse again.
    SDL_SetRelativeMouseMode(SDL_FALSE);
}

void FinalState::ReadFinal() {
    rapidjson::Document document;
    if (!ParseJsonFile(kFinalFile, document)) {
        Log::Write("The final scene res/json/ending/final.json cannot be read; the deck is shown alone.");
        return;
    }
    if (!document.IsObject()) {
        Log::Write("The final scene res/json/ending/final.json is not a JSON object; the deck is shown alone.");
        return;
    }
    if (!document.HasMember("bgColor")) Log::Write(FinalKey("bgColor") + " is missing; the background stays white.");
    if (const auto colour = ReadWholeColour(document, "bgColor", FinalKey("bgColor"))) background = *colour;
    ReadNumber(document, "fogDensity", scene->fogDensity);
    ReadNumber(document, "fogHeightStart", scene->fogStartHeight);
    ReadNumber(document, "fogHeightFalloff", scene->fogFalloffHeight);
    if (const auto fog = ReadWholeColour(document, "fogColor", FinalKey("fogColor"))) scene->fogColor = *fog;
    scene->LoadPostProcessSettings(document);
    // Needs both focus values from the settings just loaded. A start of 5 and an end of 20 would
    // give 15, which Update adds to the moving start.
    dofRange = scene->dofFocusEnd - scene->dofFocusStart;
    pathOffset = glm::vec3(0.0f);

    const auto path = document.FindMember("cameraPath");
    if (path == document.MemberEnd()) {
        Log::Write(FinalKey("cameraPath") + " is missing; the camera rests.");
    } else if (!path->value.IsString() || !EndingSection::IsUsablePathName(path->value.GetString())) {
        Log::Write(FinalKey("cameraPath") + " is not the name of a file under res/json; the camera rests.");
    } else {
        cameraPathName = path->value.GetString();
        cameraPath = new CameraPath(cameraPathName);
        scene->AddEntity3D(cameraPath);
    }

    for (Entity3D* entity : LoadFlatObjectsIntoScene(document, *scene)) {
        // If several objects ask for this model, each is set to scale 0, but only the last is kept
        // in bloodPool and grows.
        if (entity->wantedModelName == "bloodPool") {
            bloodPool = entity;
            entity->SetScale(0.0f, 0.0f, 0.0f);
        }
        scene->AddEntity3D(entity);
    }
    for (Light* light : LoadSceneLights(document)) AddSceneLight(*scene, light);
    // Listed, but never switched on.
    for (ParticleEmitter* emitter : LoadSceneEmitters(document)) scene->AddParticleEmitter(emitter);
}

void FinalState::Start() {
    deck->SetTrayClosed(false, false);

    tweenOwner.DeleteCallback(ribbonCallback);
    TapeStream* stream = ribbon;
    // Holds the ribbon's pointer alone. The destructor cancels the timer before the scene and its
    // ribbon go.
    ribbonCallback = tweenOwner.MakeCallback([stream] { stream->SetFlowing(); });
    Tween::DelayedCall(Tweener::GetInstance(), kRibbonSeconds, ribbonCallback, &tweenOwner);

    Tween::RemoveTweensOf(&pathClock);
    pathClock = 0.0f;
    Tween::RemoveTweensOf(&bloodPoolScale);
    bloodPoolScale = 0.0f;
    Tween::RemoveTweensOf(&scene->dofFocusStart);
    scene->dofFocusStart = 5.0f;
    scene->FlashBrightness(2.0f, 2.0f);

    Tweener* engine = Tweener::GetInstance();
    // Without a path the target is 0, equal to the clock's start, so the tween changes nothing and
    // Update's clamp keeps the clock at 0.
    const float duration = cameraPath ? cameraPath->totalDuration : 0.0f;
    Tween::To({Tween::Property(&pathClock, duration)}, kBounce, kEaseOut, kPathDelay, nullptr, engine, kPathSeconds,
              &tweenOwner);
    // Set to run from 5.5 to 35.5 seconds, so it is 10.5 seconds in when the menu is asked for at
    // 16, and the pool is still growing then.
    Tween::To({Tween::Property(&bloodPoolScale, kPoolScale)}, kSine, kEaseInOut, kPathDelay, nullptr, engine,
              kPoolSeconds, &tweenOwner);
    Tween::To({Tween::Property(&scene->dofFocusStart, 13.5f)}, kSine, kEaseInOut, kPathDelay, nullptr, engine,
              kPathSeconds, &tweenOwner);

    deck->SetPosition(kDeckPosition.x, kDeckPosition.y, kDeckPosition.z);
    deck->SetRotation(kDeckRotation.x, kDeckRotation.y, kDeckRotation.z);
    // The drop takes half a second, from y 8.256 to 0, and levels the tilt about x. Update makes
    // the ribbon follow.
    Tween::To({Tween::Property(&deck->position.y, 0.0f), Tween::Property(&deck->rotation.x, 0.0f)}, kExpo, kEaseIn,
              5.0f, nullptr, engine, 0.5f, &tweenOwner);

    tweenOwner.DeleteCallback(menuCallback);
    menuCallback = tweenOwner.MakeCallback([this] { GoToMainMenu(); });
    Tween::DelayedCall(engine, kMenuSeconds, menuCallback, &tweenOwner);
}

void FinalState::GoToMainMenu() {
    // The flag goes up before the hand-over, so a second call asks for nothing.
    if (menuRequested) return;
    menuRequested = true;
    HandOver(mainMenuMaker ? mainMenuMaker(false) : nullptr, "final scene", "main menu");
}

void FinalState::Update(float dt) {
    if (!active) return;
    CursorHint = 0;
    State::Update(dt);
    const float duration = cameraPath ? cameraPath->totalDuration : 0.0f;
    // Keeps the clock inside the path before UpdateCamera evaluates the path there.
    pathClock = std::clamp(pathClock, 0.0f, duration);
    // The place given in the constructor holds only until the first active update; from then on
    // the ribbon sits at the deck's position.
    ribbon->SetPosition(deck->position.x, deck->position.y, deck->position.z);
    // The tween moves only the start of the focus, so the end is rebuilt each frame to keep the
    // width the same.
    scene->dofFocusEnd = scene->dofFocusStart + dofRange;
    scene->Update(dt);
    if (bloodPool) {
        bloodPool->useFrustumCulling = false;
        bloodPool->SetScale(bloodPoolScale, bloodPoolScale, bloodPoolScale);
    }
    UpdateCamera();
}

void FinalState::Draw() {
    scene->clearColor = background;
    scene->Render(false, true);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}

void FinalState::UpdateCamera() {
    if (!cameraPath) return;
    const CameraPathKeyframe at = cameraPath->Evaluate(pathClock);
    Camera3D& camera = scene->camera3D;
    // On a free keyframe the position still comes from the path and only the view direction is the
    // player's. Otherwise the keyframe's look is an offset from its position, not a point in the
    // scene.
    if (at.free) {
        CinemaLook::Steer(lookPitch, lookYaw);
        camera.targetLookTarget = camera.position + CinemaLook::Direction(lookPitch, lookYaw);
    } else {
        camera.targetLookTarget = pathOffset + at.position + at.look;
    }
    camera.targetPosition = pathOffset + at.position;
    camera.up = at.up;
}
