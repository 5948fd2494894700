/*
 * Stages the hub room from a JSON home file and the HubStaging of the visit, then steps it from
 * radio to lens to laser. The constructor builds scene, inventory, transitions and voice-over;
 * Update polls the radio and the lens holder and opens the continue prompt, whose use calls Leave.
 * A lens hub exits straight back to the room; otherwise the closing fade runs OnLeaveDone, which
 * pushes a LoadingState whose callback, OnFactoryLoaded, changes to the next FactoryState. The
 * object pointers are borrowed from the scene, so they are valid only while it lives, and light
 * tweens are tied to tweenOwner so that they can be cancelled first.
 */
#include "states/BetweenState.h"

#include <cmath>
#include <map>

#include "app/AppGlobals.h"
#include "app/CStatsAndAchievements.h"
#include "app/Callback.h"
#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/SettingValue.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "effects/ProtoGem.h"
#include "hosts/RoomHost.h"
#include "items/Inventory.h"
#include "items/LensPickup.h"
#include "puzzles/HomeLensBolt.h"
#include "puzzles/HomeLensMover.h"
#include "puzzles/HomeLensSlide.h"
#include "puzzles/HomeLightbulbHolder.h"
#include "puzzles/HomeRadio.h"
#include "puzzles/Laser.h"
#include "puzzles/LensHolder.h"
#include "render/ResourceManager.h"
#include "scene/AmbientLight.h"
#include "scene/CubemapProbe.h"
#include "scene/Entity2D.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"
#include "states/FactoryState.h"
#include "states/SceneContent.h"
#include "states/WholeColour.h"
#include "ui/AudioSequencer.h"
#include "ui/FadeTransition.h"
#include "ui/GamepadCursor.h"
#include "ui/LoadingState.h"
#include "ui/StateManager.h"
#include "world/InWorldInstruction.h"
#include "world/SceneReaders.h"

namespace {

const float kFadeSeconds = 3.0f;
const float kPrewarmSeconds = 7.0f;
const float kLightSeconds = 2.0f;
// Must match the length of the lensHolders and lasers arrays and the number of letters in
// kSlotNames, since all three are indexed by slot.
const int kSlots = 4;
const char* const kSlotNames = "ABCD";

std::string HomeKey(const char* key) { return std::string("home.json's \"") + key + "\""; }

// A finite number; anything else is logged and the value kept.
bool ReadNumber(const rapidjson::Value& document, const char* key, float& out) {
    // An absent key returns false without a log line, unlike a value that is present but unusable.
    auto member = document.FindMember(key);
    if (member == document.MemberEnd()) return false;
    if (!JsonToFloat(member->value, out)) {
        Log::Write(HomeKey(key) + " " + JsonFloatProblem(member->value) + "; the scene's value is kept.");
        return false;
    }
    return true;
}

}  // namespace

BetweenState::BetweenState(unsigned index, const std::string& destination, bool lens)
    : hubIndex(index), destinationFactory(destination), fromLens(lens), staging(HubStaging::Of(index)) {
    Log::Write("BetweenState created.");
    name = "BetweenState";
    // The index is unsigned, so a negative argument arrives as a huge number and is caught here
    // too.
    if (hubIndex > 3)
        Log::Write("The hub index " + std::to_string(hubIndex) + " is none of the four visits; the hub is staged as the first.");
    promptCue = staging.promptCue;

    scene = std::make_unique<SceneManager>();
    scene->Init();
    scene->displaceOn = false;
    scene->scanlinesOn = false;
    // The 2D zoom is relative to a window 1280 wide: a width of 1920 gives 1.5.
    scene->camera2D.zoom = static_cast<float>(WindowWidth) / 1280.0f;

    // Created before the home file is loaded because SetUpHub writes its dragDistance. The scene
    // owns it once it is added; the member is a borrowed pointer.
    inventory = new Inventory(nullptr, true);
    inventory->hub = this;
    inventory->rowOffset = 0.0f;
    inventory->rowDrop = -2.0f;
    inventory->rowDistance = 15.0f;
    scene->AddEntity3D(inventory);

    pausable = true;
    inTransition = new FadeTransition(scene.get(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    inTransition->duration = kFadeSeconds;
    outTransition = new FadeTransition(scene.get(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    outTransition->duration = kFadeSeconds;

    const float pi = 3.14159265f;
    for (int i = 0; i < 3; ++i) swayPhase[i] = static_cast<float>(RandomDouble(0.0, pi));

    // PlaceRadio and SetUpHub search the scene's entity list, so LoadHome has to fill it first. If
    // loading fails both are skipped, radio stays null, and the first active Update leaves the
    // hub.
    homeLoaded = LoadHome();
    if (homeLoaded) {
        PlaceRadio();
        SetUpHub();
    }

    voiceOver = std::make_unique<AudioSequencer>(staging.sequence, scene.get());
    const int cues = static_cast<int>(voiceOver->GetCues().size());
    // The prompt waits for cueIndex to reach promptCue. With 12 cues and a prompt cue of 18 that
    // index would not come, so promptCue drops to 12, the end of the sequence. A lens hub skips
    // the check because it does not wait for a cue.
    if (!fromLens && cues <= staging.promptCue) {
        Log::Write("The voice-over \"res/json/" + staging.sequence + ".json\" has " + std::to_string(cues) +
                   " cues, too few to reach cue " + std::to_string(staging.promptCue) +
                   "; the way on opens when it ends.");
        promptCue = cues;
    }

    cursor = new GamepadCursor();
    cursor->Hide(0.0f, 0.0f);
    cursor->Show(0.0f, 0.5f);
    scene->AddEntity2D(cursor);
}

BetweenState::~BetweenState() {
    // Nothing scheduled by the hub may reach the scene once it starts to go.
    tweenOwner.CancelAll();
    // Reads the inventory and the visit's holder, both owned by the scene, so it has to run before
    // the scene is reset.
    ReturnUnplacedLens();
    // The voice-over was given a raw pointer to the scene, so it goes first.
    voiceOver.reset();
    scene.reset();
    ResourceManager::GetInstance()->UnloadSection("BETWEEN");
}

// All three keys in one write: a crash between separate writes would leave
// the lens both in the room and counted.
void BetweenState::ReturnUnplacedLens() {
    if (!fromLens || !HasLens()) return;
    // A lens already in the holder is spent and stays there. With no holder the lens cannot have
    // been placed, so it goes back to its room as well.
    if (LensHolder* holder = VisitHolder())
        if (holder->GetLockState() == EnumDefinitions::UNLOCKED) return;
    SettingValue lenses("INVENTORY_LENSES", "int");
    lenses.intValue = 0;
    SettingValue present(staging.lensPickupKey, "bool");
    present.boolValue = true;
    SettingValue found(staging.lensFoundKey, "bool");
    found.boolValue = false;
    GameIO::GetInstance()->ApplyValues({lenses, present, found});
}

// Fails only when the file cannot be read or its root is not an object. Bad values inside it are
// logged and loading still succeeds, so one wrong key does not end the visit.
bool BetweenState::LoadHome() {
    rapidjson::Document document;
    if (!ParseJsonFile(kHomeFile, document)) {
        Log::Write("The home file res/json/home.json cannot be read; the hub is left at once.");
        return false;
    }
    if (!document.IsObject()) {
        Log::Write("The home file res/json/home.json is not a JSON object; the hub is left at once.");
        return false;
    }
    ReadHomeValues(document);
    AddHomeContent(document);

    auto music = document.FindMember("music");
    if (music == document.MemberEnd() || !music->value.IsString()) {
        Log::Write(HomeKey("music") + " is missing or not a name; the hub plays no music.");
    } else {
        musicName = music->value.GetString();
        const auto& table = EnumDefinitions::NameTable();
        if (table.find(musicName) == table.end())
            Log::Write(HomeKey("music") + " \"" + LogValue(musicName) + "\" is no music of the game; the hub plays none.");
        musicState = EnumDefinitions::ValueOf(musicName);
    }
    return true;
}

void BetweenState::ReadHomeValues(const rapidjson::Document& document) {
    if (!document.HasMember("bgColor")) Log::Write(HomeKey("bgColor") + " is missing; the background stays white.");
    if (const auto colour = ReadWholeColour(document, "bgColor", HomeKey("bgColor"))) backgroundColor = *colour;
    float value = 0.0f;
    if (ReadNumber(document, "fogDensity", value)) scene->SetFogDensity(value);
    if (const auto fog = ReadWholeColour(document, "fogColor", HomeKey("fogColor")))
        scene->SetFogColor(fog->r, fog->g, fog->b, 1.0f);
    if (ReadNumber(document, "fogFalloffHeight", value)) scene->fogFalloffHeight = value;
    if (ReadNumber(document, "fogStartHeight", value)) scene->fogStartHeight = value;

    scene->LoadPostProcessSettings(document);
    // Kept apart from the scene's own value because Update writes it back before each scene
    // update.
    baseChromaMagnitude = scene->chromaMagnitude;
    // The focus is held as a width, not an end: a start of 10 and an end of 25 give 15. A width
    // that is not finite becomes 0, because easing towards a target could never bring it back to a
    // usable number.
    focusRange = scene->dofFocusEnd - scene->dofFocusStart;
    if (!std::isfinite(focusRange)) focusRange = 0.0f;
    // Repeated after the post-process settings are loaded, so scanlines stay off whatever the file
    // asks for.
    scene->scanlinesOn = false;
}

void BetweenState::AddHomeContent(const rapidjson::Document& document) {
    for (ParticleEmitter* emitter : LoadSceneEmitters(document)) {
        // Set before Prewarm, so the seven prewarmed seconds run with the stream already emitting.
        if (emitter->stream) emitter->emitting = true;
        scene->AddParticleEmitter(emitter);
        emitter->Prewarm(kPrewarmSeconds);
    }

    const std::vector<Entity*> objects = LoadSceneObjects(document);
    // The first probe of each id, so linking stays linear in a large file.
    std::map<int, CubemapProbe*> probes;
    // A separate pass, finished before any linking, because an object may stand ahead of its probe
    // in the file. On a duplicate id emplace leaves the existing entry alone, so the first probe
    // wins.
    for (Entity* entity : objects)
        if (auto* probe = dynamic_cast<CubemapProbe*>(entity))
            if (probe->GetTypeName() == "CUBEMAP_PROBE") probes.emplace(probe->id, probe);
    for (Entity* entity : objects) {
        auto* object = dynamic_cast<Entity3D*>(entity);
        // Both class and type name decide: an Entity3D whose type name is ENTITY2D still goes to
        // the 2D list.
        if (object && entity->GetTypeName() != "ENTITY2D")
            scene->AddEntity3D(object);
        else
            scene->AddEntity2D(entity);
        // These are the places the inventory can offer an item to, handed out by GetUsables. A
        // slide contributes its mover and its bolt, not itself.
        if (auto* bulbs = dynamic_cast<HomeLightbulbHolder*>(entity)) {
            dropTargets.push_back(bulbs);
        } else if (auto* slide = dynamic_cast<HomeLensSlide*>(entity)) {
            dropTargets.push_back(slide->GetMover());
            dropTargets.push_back(slide->GetBolt());
        } else if (auto* holder = dynamic_cast<LensHolder*>(entity)) {
            dropTargets.push_back(holder);
        }
        // Id 0 means no probe. The comparison with the object keeps a probe from being linked to
        // itself, and an id without a probe leaves the object unlinked.
        if (object && object->cubemapProbeId != 0) {
            auto probe = probes.find(object->cubemapProbeId);
            if (probe != probes.end() && probe->second != object) object->SetCubemapProbe(probe->second);
        }
    }

    for (Light* light : LoadSceneLights(document)) AddSceneLight(*scene, light);
}

void BetweenState::PlaceRadio() {
    // Moves the first radio by type name and stops; with none in the list nothing happens.
    for (Entity3D* entity : scene->entities3D) {
        if (entity->GetTypeName() != "HOMERADIO") continue;
        entity->SetPosition(staging.radioPosition.x, staging.radioPosition.y, staging.radioPosition.z);
        entity->SetRotation(0.0f, staging.radioYaw, 0.0f);
        return;
    }
}

void BetweenState::SetUpHub() {
    // Slots A to D are filled in the order of the scene's list, so laser and holder of one slot
    // are paired by position alone. A fifth one is counted but not stored, which keeps the writes
    // inside the arrays.
    int holdersFound = 0, lasersFound = 0;
    for (Entity3D* entity : scene->entities3D) {
        if (!radio) radio = dynamic_cast<HomeRadio*>(entity);
        if (!protoGem) protoGem = dynamic_cast<ProtoGem*>(entity);
        if (auto* laser = dynamic_cast<Laser*>(entity)) {
            if (lasersFound < kSlots) lasers[static_cast<size_t>(lasersFound)] = laser;
            ++lasersFound;
        }
        if (auto* holder = dynamic_cast<LensHolder*>(entity)) {
            if (holdersFound < kSlots) lensHolders[static_cast<size_t>(holdersFound)] = holder;
            ++holdersFound;
        }
    }
    if (!radio) Log::Write("The home file res/json/home.json has no \"HOMERADIO\"; the hub is left at once.");
    if (holdersFound < kSlots)
        Log::Write("The home file res/json/home.json has " + std::to_string(holdersFound) +
                   " \"LENSHOLDER\" objects of the four; the missing ones take no lens.");
    if (lasersFound < kSlots)
        Log::Write("The home file res/json/home.json has " + std::to_string(lasersFound) +
                   " \"LASER\" objects of the four; the missing ones stay dark.");

    // All holders are disabled here and this visit's alone is enabled further down, so the other
    // slots take no lens during the visit.
    for (LensHolder* holder : lensHolders)
        if (holder) holder->SetEnabled(false);

    GameIO* io = GameIO::GetInstance();
    for (int slot = 0; slot < kSlots; ++slot) {
        Laser* laser = lasers[static_cast<size_t>(slot)];
        // Rebuilds what earlier visits achieved: a slot whose saved key is true gets a lens in its
        // holder and a lit laser again.
        if (!laser || !io->GetBool(HubStaging::LaserKey(slot))) continue;
        if (LensHolder* holder = lensHolders[static_cast<size_t>(slot)])
            holder->Insert(new LensPickup(525), true, true);
        else
            Log::Write(std::string("Laser ") + kSlotNames[slot] + " was lit before but has no lens holder; it shines without a lens.");
        // Toggle flips the state, so calling it on a laser that is already on would put it out.
        if (!laser->IsOn()) laser->Toggle();
        laser->Silence();
    }

    scene->SetDofFocusStart(staging.focusStart);
    // One step towards the dragging width: from 15 with a dragging width of 5 it gives 14. Visits
    // 1 to 3 then replace the result with 10.
    EaseFocusRange(0.0f);
    if (hubIndex >= 1 && hubIndex <= 3) focusRange = 10.0f;

    // The room starts dark: the row eases towards this target, and spots, ambient light and depth
    // of field stay off until UpdateHubStep sees the radio used.
    inventoryOffsetTarget = glm::vec3(0.0f, -6.0f, 15.0f);
    for (SpotLight* spot : scene->spotLights) spot->intensity = 0.0f;
    if (scene->ambientLights.empty())
        Log::Write("The home file res/json/home.json has no ambient light; the room is lit by its spots alone.");
    else
        scene->ambientLights.front()->intensity = 0.0f;
    scene->dofOn = false;

    // A depth of zero or less keeps the inventory's own drag distance.
    if (staging.dragDepth > 0.0f) inventory->dragDistance = staging.dragDepth;
    if (radio && radio->state != HomeRadio::STANDBY) radio->state = HomeRadio::STANDBY;
    if (LensHolder* holder = VisitHolder())
        holder->SetEnabled(true);
    else
        Log::Write(std::string("The home file res/json/home.json has no lens holder ") + kSlotNames[staging.slot] +
                   " for this visit; the lens cannot be placed and does not hold the way on.");
    // A lens hub starts with its radio already used, so the first UpdateHubStep turns the lights
    // on without the player. This has to follow the reset to STANDBY above, which would undo it.
    if (fromLens && radio) {
        radio->state = HomeRadio::PLAYING;
        radio->used = true;
        radio->usable = false;
    }
}

bool BetweenState::HasLens() const { return inventory && inventory->HasItem("LENS"); }

// False when the visit has no holder, so a lens that cannot be placed does not hide the continue
// prompt.
bool BetweenState::LensStillToPlace() const {
    LensHolder* holder = VisitHolder();
    return holder && holder->GetLockState() != EnumDefinitions::UNLOCKED && HasLens();
}

// The target runs from focusDragging at t = 0 to focusResting at t = 1, and each call closes a
// tenth of the gap. With 5 and 25, t = 0.5 aims at 15, and a width of 10 becomes 10.5. The step is
// per call and does not depend on frame time.
void BetweenState::EaseFocusRange(float t) {
    const float target = staging.focusDragging + (staging.focusResting - staging.focusDragging) * t;
    focusRange += (target - focusRange) * 0.1f;
}

void BetweenState::Update(float dt) {
    State::Update(dt);
    if (!active) return;  // the pause menu opened over the hub
    CursorHint = 0;

    // Without its radio or its file the visit cannot be staged: the hub
    // goes on as if the player had continued.
    if ((!homeLoaded || !radio) && !leaving) {
        Leave();
        return;
    }

    // The radio can still be null here: after a forced Leave, later frames pass the test above and
    // keep the scene updating while the hub exits.
    if (radio && radio->state == HomeRadio::PLAYING) {
        // Checked each frame, so a prompt that the voice-over has already opened is hidden again
        // until the lens is in place.
        if (LensStillToPlace()) {
            if (continuePrompt) continuePrompt->SetVisible(false);
        } else if (continuePrompt) {
            continuePrompt->SetVisible(true);
            // The input counts only once the prompt is fully opened, so a press while it is still
            // opening does not end the visit.
            if (!leaving && continuePrompt->GetState() == EnumDefinitions::INSTRUCTION_OPENED &&
                IsInteractionActive(Interaction::BETWEEN_CONTINUE)) {
                Leave();
            }
        }
    }

    AudioManager::GetInstance()->SetMusicState(musicState, false, 0.0f, 1.0f, 0.0f);
    voiceOver->Update(dt);

    // Each frame covers a tenth of the remaining distance: a drop of -2 aiming at -6 goes to -2.4,
    // then -2.76. Changing inventoryOffsetTarget is therefore enough to make the row glide.
    inventory->rowOffset += (inventoryOffsetTarget.x - inventory->rowOffset) * 0.1f;
    inventory->rowDrop += (inventoryOffsetTarget.y - inventory->rowDrop) * 0.1f;
    inventory->rowDistance += (inventoryOffsetTarget.z - inventory->rowDistance) * 0.1f;

    // A lens hub never starts its voice-over (its radio only shows it on):
    // Space must not play the lines one by one, nor reach the prompt's cue
    // before the lens is placed.
    if (!fromLens) {
        // From this cue on the skip input is no longer read. The call repeats every frame, which
        // is harmless because ShowContinuePrompt returns when the prompt exists.
        if (voiceOver->cueIndex >= promptCue) {
            ShowContinuePrompt();
        } else if (radio && radio->state == HomeRadio::PLAYING && IsInteractionActive(Interaction::DIALOGUE_SKIP)) {
            voiceOver->PlayNextCue(true);
        }
    }

    UpdateCamera(dt);
    UpdateHubStep();

    scene->chromaMagnitude = baseChromaMagnitude;
    // The end is derived from the start each frame, so code that changes focusRange, also through
    // GetFocusRange, moves the focus without touching the scene. A start of 12 and a width of 10
    // put it at 22.
    scene->dofFocusEnd = scene->dofFocusStart + focusRange;
    scene->Update(dt);
}

// The steps are separate ifs, not a switch, so one call can pass through both: with the radio used
// and no holder for the visit, the hub goes straight to LASER_ON.
void BetweenState::UpdateHubStep() {
    if (!radio) return;
    if (hubStep == WAITING_FOR_RADIO) {
        if (!radio->used) return;
        if (!fromLens) {
            voiceOver->playing = true;
            voiceOver->StartLoops();
        }
        TurnLightsOn();
        scene->dofOn = true;
        inventoryOffsetTarget = staging.radioOnOffset;
        hubStep = WAITING_FOR_LENS;
    }
    if (hubStep == WAITING_FOR_LENS) {
        LensHolder* holder = VisitHolder();
        if (holder && holder->GetLockState() != EnumDefinitions::UNLOCKED) return;
        // Without a holder nothing was placed, so the laser stays as it is and its key is not
        // saved. With one, the key is saved even if the laser object itself is absent.
        if (holder) {
            Laser* laser = VisitLaser();
            if (laser && !laser->IsOn()) laser->Toggle();
            GameIO::GetInstance()->SetBool(staging.laserKey, true, true);
        }
        if (hubIndex == 0) inventoryOffsetTarget = glm::vec3(0.0f, -2.0f, 15.0f);
        hubStep = LASER_ON;
        // Has to come after the key is saved, because it reads the saved keys and this visit's
        // laser may be the fourth.
        CheckLasers();
        // A lens hub does not run its voice-over, so no cue would open the prompt; placing the
        // lens does.
        if (fromLens) ShowContinuePrompt();
    }
}

void BetweenState::TurnLightsOn() {
    Tweener* engine = Tweener::GetInstance();
    // The second spot rises to 2 and the others to 1. The tweens write through pointers into the
    // lights, so they are registered with tweenOwner, which the destructor cancels before the
    // scene goes.
    for (size_t i = 0; i < scene->spotLights.size(); ++i)
        Tween::To({{&scene->spotLights[i]->intensity, i == 1 ? 2.0f : 1.0f}}, 1, 2, 0.0f, nullptr, engine,
                  kLightSeconds, &tweenOwner);
    if (!scene->ambientLights.empty())
        Tween::To({{&scene->ambientLights.front()->intensity, 0.2f}}, 1, 2, 0.0f, nullptr, engine, kLightSeconds,
                  &tweenOwner);
    if (hubIndex < 1 || hubIndex > 3) return;
    // Searched from the back, so the last spot with a radius above 150 is the one moved; exactly
    // 150 does not qualify.
    for (auto spot = scene->spotLights.rbegin(); spot != scene->spotLights.rend(); ++spot) {
        if ((*spot)->radius <= 150.0f) continue;
        (*spot)->position = glm::vec3(15.19f, 40.06f, -7.53f);
        (*spot)->direction = glm::vec3(-0.66f, -0.51f, 0.55f);
        break;
    }
}

// Both the voice-over cue and the placed lens can lead here, and the early return keeps the prompt
// from being created twice.
void BetweenState::ShowContinuePrompt() {
    if (continuePrompt) return;
    continuePrompt = new InWorldInstruction(6);
    // Placed in the room, it must face the camera of every visit: left
    // unturned it showed its back (or nothing) to the cameras of hubs 0 and 3.
    continuePrompt->turnToCamera = true;
    continuePrompt->Toggle(false, false);
    scene->AddEntity3D(continuePrompt);
    continuePrompt->SetPosition(staging.promptPosition.x, staging.promptPosition.y, staging.promptPosition.z);
    // A scale of zero or less keeps the prompt's own size.
    if (staging.promptScale > 0.0f) continuePrompt->SetScale(staging.promptScale, staging.promptScale, staging.promptScale);
}

// Judges by the saved keys, not by the laser objects, so lasers lit on earlier visits count. One
// false key ends the check before the flag is raised or the gem activated.
void BetweenState::CheckLasers() {
    GameIO* io = GameIO::GetInstance();
    for (int slot = 0; slot < kSlots; ++slot)
        if (!io->GetBool(HubStaging::LaserKey(slot))) return;
    if (StatsClient) StatsClient->RaiseFlag(ACH_CONSTRUCT);
    if (protoGem) protoGem->Activate();
}

void BetweenState::UpdateCamera(float dt) {
    const float k[3] = {0.9f, 0.8f, 0.7f};
    // Each axis follows a cosine at its own rate, closing a tenth of the gap per call. As it
    // starts from zero, the sway stays within -1 and 1, and the look target moves at most 0.5 per
    // axis.
    for (int i = 0; i < 3; ++i) {
        swayPhase[i] += dt;
        swayValue[i] += (std::cos(k[i] * swayPhase[i]) - swayValue[i]) * 0.1f;
    }
    Camera3D& camera = scene->camera3D;
    camera.targetPosition = staging.cameraPosition;
    camera.targetLookTarget = staging.cameraTarget + 0.5f * swayValue;
    camera.zoom = staging.zoom;
    // The first frame jumps to the targets; otherwise the camera would start from its default
    // place instead of the staged one.
    if (firstCameraFrame) {
        camera.position = camera.targetPosition;
        camera.lookTarget = camera.targetLookTarget;
        firstCameraFrame = false;
    }
}

void BetweenState::Draw() {
    scene->clearColor = backgroundColor;
    scene->Render(false, true);
    // The transitions are drawn after the scene so that the fade covers it.
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}

void BetweenState::OnPause() {
    if (!voiceOver) return;
    // Recorded before playing is cleared, since OnResume relies on resumePlaying to know that the
    // voice-over was running.
    if (voiceOver->playing) voiceOver->resumePlaying = true;
    voiceOver->playing = false;
    voiceOver->StopLoops();
}

void BetweenState::OnResume() {
    if (!voiceOver || !voiceOver->resumePlaying) return;
    voiceOver->playing = true;
    voiceOver->StartLoops();
}

void BetweenState::Leave() {
    // Makes a second call harmless, so the lens count and the exit callback are handled once per
    // visit.
    if (leaving) return;
    leaving = true;
    if (continuePrompt) continuePrompt->Toggle(false, false);
    GameIO* io = GameIO::GetInstance();
    if (fromLens) {
        // The count is zeroed and the backlog processed before the room's inventory refreshes, so
        // that it does not pick up the old lens.
        io->SetInt("INVENTORY_LENSES", 0, true);
        io->ProcessBacklog();
        // With a single state on the stack there is no room beneath to refresh. The search stops
        // at the first RoomNavigationState, whether or not it has an inventory.
        if (owner && owner->GetStates().size() > 1)
            for (State* state : owner->GetStates())
                if (state->GetName() == "RoomNavigationState") {
                    if (auto* room = dynamic_cast<RoomHost*>(state))
                        if (Inventory* roomInventory = room->GetInventory()) roomInventory->Refresh();
                    break;
                }
        // This path sets no completion on the transition, so OnLeaveDone does not run and no
        // factory is loaded.
        Exit(false);
        return;
    }
    // The previous completion is freed before the pointer is overwritten, which would otherwise
    // leak it; deleting null does nothing.
    delete outTransition->completion;
    outTransition->completion = new Callback([this] { OnLeaveDone(); });
    voiceOver->fading = true;
    Exit(true);
}

void BetweenState::OnLeaveDone() {
    // The destination is passed on to both LoadingState and FactoryState, so a name that is not
    // plain stops here, before either is created.
    if (!IsPlainName(destinationFactory)) {
        Log::Write("The hub has no factory \"" + LogValue(destinationFactory) + "\" to go on to; it stays dark.");
        return;
    }
    // Releases the callback of an earlier call before replacing it. The owner holds the new one,
    // which ties it to the hub's lifetime.
    tweenOwner.DeleteCallback(loadCallback);
    loadCallback = tweenOwner.MakeCallback([this] { OnFactoryLoaded(); });
    StateManager& manager = owner ? *owner : AppStateManager;
    // Pushed on top instead of replacing the hub, because loadCallback captures this and the hub
    // has to be alive when loading ends.
    manager.PushState(new LoadingState(destinationFactory, loadCallback));
}

void BetweenState::OnFactoryLoaded() {
    // Done before the FactoryState is created, so the new factory starts with no lens in the saved
    // count.
    GameIO::GetInstance()->SetInt("INVENTORY_LENSES", 0, true);
    StateManager& manager = owner ? *owner : AppStateManager;
    // Removes this hub and the loading screen whose call runs this; the
    // manager deletes them once that call has returned.
    manager.ChangeState(new FactoryState(-1, destinationFactory, 0));
}
