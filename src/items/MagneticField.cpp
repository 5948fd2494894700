/*
 * Runs a machine that pulls the tapes off the player's shelf, holds them in a row before its
 * spinning stators, then marks them with its own number and sends them home. Update drives two
 * states: a click while waiting calls SetState, which starts the picture effects and GatherTapes,
 * and the end of the timer calls SetState again and then WarpTapes. A tape is listed in
 * affectedTapes while it hangs in the row and in returningTapes while it flies back. Tweens are
 * registered with tweenOwner, so an interrupted run can cancel them together before tapes and
 * picture are put back.
 */
#include "items/MagneticField.h"

#include <algorithm>
#include <cmath>

#include <rapidjson/prettywriter.h>

#include "app/AppGlobals.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/SettingValue.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "hosts/RoomHost.h"
#include "items/Tape.h"
#include "items/TapeCollection.h"
#include "render/ResourceManager.h"
#include "scene/AmbientLight.h"
#include "scene/EvolveTexture.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"

namespace ED = EnumDefinitions;

namespace {

const int kSine = 1, kExpo = 5, kBack = 10;
const int kIn = 0, kOut = 1;
const float kPi = 3.14159265f;
// A tape in the row has a quarter of its shelf scale: 0.05 / 4 = 0.0125.
const float kTapeScale = 0.0125f;
const float kShelfScale = 0.05f;
const char* const kEffectsRoom = "room_factory0_c4";

// Copies the field's picking colour to the part, so a part drawn with it is picked as the field
// itself. The colour must therefore be assigned before the first part is made.
Entity3D* MakePart(MagneticField* field, const char* model, const char* texture) {
    ResourceManager* resources = ResourceManager::GetInstance();
    auto* part = new Entity3D();
    part->SetModel(resources->GetModel(model));
    if (texture) part->material.diffuseTexture = resources->GetTexture(texture, true);
    part->pickingColor = field->pickingColor;
    field->AddChild(part);
    return part;
}

float Fraction() { return RandomFloat(0.0f, 1.0f); }

// Whatever still moves the tape stops where it is.
void StopTweensOf(Tape* tape) {
    for (float* value : {&tape->position.x, &tape->position.y, &tape->position.z, &tape->scale.x, &tape->scale.y,
                         &tape->scale.z, &tape->rotation.x, &tape->rotation.y, &tape->rotation.z})
        Tween::RemoveTweensOf(value);
}

}  // namespace

MagneticField::SoundPlayer MagneticField::playSound = &AudioManager::PlaySound;
MagneticField::ValuesWriter MagneticField::applyValues = &ApplySavedValues;
// Both hooks start null. Until they are set, the room effects treat the doors as missing and carry
// on with the rest.
bool (*MagneticField::centreViewBetweenDoors)(Room*) = nullptr;
bool (*MagneticField::enableDoor)(Room*, int) = nullptr;

MagneticField::MagneticField(int fieldIndex) : index(fieldIndex) {
    typeName = "MAGNETIC_FIELD";
    SetPickable(true);
    AssignPickingColor();
    basePart = MakePart(this, "magnetic_field_base", "magnetic_field_base_texture");
    basePart->outlineModel = ResourceManager::GetInstance()->GetModel("magnetic_field_outline");
    basePart->SetPickable(true);
    wiresPart = MakePart(this, "magnetic_field_wires", nullptr);
    wiresPart->material.color = Color(0.35f, 0.35f, 0.35f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        // Puts the three stators at heights 3.2, 6.2 and 9.2, each sharing its place with a brace.
        const float y = 3.0f * i + 3.2f;
        stators[i] = MakePart(this, "magnetic_field_stator", "magnetic_field_stator_texture");
        stators[i]->SetPosition(0.0f, y, 0.7f);
        stators[i]->SetPickable(true);
        braces[i] = MakePart(this, "magnetic_field_brace", "magnetic_field_brace_texture");
        braces[i]->SetPosition(0.0f, y, 0.7f);
        braces[i]->SetRotation(0.0f, 0.0f, RandomFloat(0.0f, 2.0f * kPi));
        braces[i]->SetPickable(true);
    }
    arcEmitter = new ParticleEmitter("arc");
    arcEmitter->drawFirst = false;
    CreateLights();
}

// The scene must drop its pointers to the emitter and the lights before they are deleted here.
// LetGoOfTapes is called again outside the scene branch so that tapes are released even when the
// field has no scene.
MagneticField::~MagneticField() {
    if (SceneManager* s = FieldScene()) {
        EndRunIn(s);
        LeaveScene(s);
    }
    LetGoOfTapes();
    delete arcEmitter;
    arcEmitter = nullptr;
    for (PointLight*& light : lights) {
        delete light;
        light = nullptr;
    }
}

// A run cut short (the field leaves its scene or goes) lets go of the tapes
// and leaves the picture and the view as they were before it.
void MagneticField::EndRunIn(SceneManager* s) {
    const bool running = state == ED::FIELD_ACTIVE;
    // Also goes on when the run is over but its fade or the tapes' flight home is not. With none
    // of these left the call does nothing, so it may be repeated.
    if (!running && !tweenOwner.HasTweens() && returningTapes.empty()) return;
    // Comes first because it cancels the tweens, which would otherwise write over the contrast and
    // displacement restored below.
    LetGoOfTapes();
    s->colorBalanceContrast = savedContrast;
    s->displacementMagnitude = glm::vec2(0.0f);
    s->displacementTexture = ResourceManager::GetInstance()->GetTexture("displace", true);
    // Past this point only a run still active is undone; one that ended by its timer had its
    // camera focus cleared in SetState.
    if (!running) return;
    state = ED::FIELD_WAITING;
    targetSpinSpeed = 0.0f;
    if (navigationState) navigationState->ClearCameraFocus();
}

void MagneticField::CreateLights() {
    for (PointLight*& light : lights) {
        light = new PointLight(-1);
        light->Set(1.0f, 4.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), glm::vec3(0.0f));
    }
}

SceneManager* MagneticField::FieldScene() { return FindScene() ? scene : nullptr; }

void MagneticField::OnAddedToScene(SceneManager* newScene) {
    UsableEntity::OnAddedToScene(newScene);
    AddLightsToScene();
}

void MagneticField::AddLightsToScene() {
    SceneManager* s = FieldScene();
    if (!s) return;
    for (PointLight* light : lights) {
        // Skips lights already listed, so a second call adds no duplicates. The removal mark is
        // cleared because a light coming back may still carry it.
        if (std::find(s->pointLights.begin(), s->pointLights.end(), light) != s->pointLights.end()) continue;
        light->markedForRemoval = false;
        s->pointLights.push_back(light);
        light->OnAddedToScene(s);
    }
}

// The lights and the arc are the field's, lent to the scene: they leave
// with it (a room left, a scene ending) and come back when it does.
void MagneticField::OnRemovedFromScene(SceneManager* oldScene) {
    SceneManager* s = oldScene ? oldScene : scene;
    if (s) {
        EndRunIn(s);
        LeaveScene(s);
    }
    UsableEntity::OnRemovedFromScene(oldScene);
}

void MagneticField::LeaveScene(SceneManager* from) {
    for (PointLight* light : lights) from->RemovePointLight(light);
    from->RemoveParticleEmitter(arcEmitter);
    arcEmitter->scene = nullptr;
}

// More than a test: when the shelf is gone it also drops the run. The pointers in both lists are
// then stale, so they are cleared without being followed, and the tweens that write into those
// tapes are cancelled. Call it before using shelf or a listed tape.
bool MagneticField::ShelfAlive() {
    if (shelf && !shelfAlive.expired()) return true;
    shelf = nullptr;
    if (affectedTapes.empty() && returningTapes.empty()) return false;
    // The shelf went with its state (the factory was left), and its tapes
    // and the scene they flew in with it: nothing of the run is left to end.
    affectedTapes.clear();
    returningTapes.clear();
    tweenOwner.CancelAll();
    if (state == ED::FIELD_ACTIVE) {
        state = ED::FIELD_WAITING;
        targetSpinSpeed = 0.0f;
    }
    return false;
}

// Puts each tape back on the shelf at once, wherever it was on its way. The lists are copied and
// cleared first because ReturnTape erases from returningTapes, and the scale is set by hand
// because the tween that would have restored it is cancelled.
void MagneticField::LetGoOfTapes() {
    tweenOwner.CancelAll();
    if (!ShelfAlive()) return;
    std::vector<Tape*> held = affectedTapes;
    held.insert(held.end(), returningTapes.begin(), returningTapes.end());
    affectedTapes.clear();
    returningTapes.clear();
    for (Tape* tape : held) {
        if (!tape) continue;
        StopTweensOf(tape);
        tape->scale = glm::vec3(kShelfScale);
        ReturnTape(tape);
    }
    shelf->locked = false;
    shelf = nullptr;
}

// Logs only the first missing thing of this field, whatever it is; later calls stay silent.
void MagneticField::LogMissingOnce(const std::string& what) {
    if (missingLogged) return;
    missingLogged = true;
    Log::Write("The magnetic field of " + std::string(kEffectsRoom) + " finds no " + what +
               "; that part of its room effects is skipped.");
}

void MagneticField::Update(float dt) {
    // A NaN step would stay in the rotations for good, so a bad or negative step counts as no time
    // passed.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    Entity3D::Update(dt);
    if (!affectedTapes.empty() || !returningTapes.empty()) ShelfAlive();
    SceneManager* s = FieldScene();

    const glm::vec3 w(modelMatrix[3]);
    const float a = -rotation.z - kPi / 2.0f;
    // Checked in the list: a scene that empties its lists keeps no word of it.
    if (s && std::find(s->particleEmitters.begin(), s->particleEmitters.end(), arcEmitter) ==
                 s->particleEmitters.end()) {
        arcEmitter->markedForRemoval = false;
        s->particleEmitters.push_back(arcEmitter);
        arcEmitter->OnAddedToScene(s);
    }
    // With no rotation about z, a is -pi/2, so the emitter sits 6.25 above the field's origin and
    // its range reaches 12 downward, to 5.75 below it.
    arcEmitter->position = glm::vec3(w.x - 6.25f * std::cos(a), w.y - 6.25f * std::sin(a), w.z - 1.0f);
    arcEmitter->range = glm::vec3(12.0f * std::cos(a), 12.0f * std::sin(a), 0.0f);
    arcEmitter->emitting = true;

    const float b = kPi / 2.0f - rotation.z;
    for (int i = 0; i < 3; ++i) {
        // At scale 1 the lights stand 3.054, 6.254 and 9.454 from the origin, close to the heights
        // of the stators.
        const float r = scale.y * (3.054f + 3.2f * i);
        lights[i]->position = glm::vec3(w.x + r * std::cos(b), w.y + r * std::sin(b), w.z - 3.0f);
    }

    // Closes a hundredth of the gap on each call: from rest toward 10 the speed is 0.1, then
    // 0.199. The stators therefore spin up and run down gradually; the middle one turns against
    // the other two.
    spinSpeed += (targetSpinSpeed - spinSpeed) * 0.01f;
    for (int i = 0; i < 3; ++i) stators[i]->rotation.z += (i % 2 == 0 ? 1.0f : -1.0f) * dt * spinSpeed;
    basePart->outlineOn = false;

    // A missing navigation state does not block hovering, but it offers no shelf either, so the
    // field then shows only the refusing cursor.
    const bool allowed = !navigationState || (!navigationState->IsBusy() && !navigationState->IsDeckShown() &&
                                              !navigationState->IsShelfOpen());
    InputState* input = InputState::GetInstance();
    if (state == ED::FIELD_WAITING) {
        if (allowed && s && s->IsPicked(pickingColor)) {
            TapeCollection* tapes = navigationState ? navigationState->GetTapeShelf() : nullptr;
            const auto holdsTape = [tapes] {
                if (!tapes) return false;
                for (Tape* tape : tapes->tapes)
                    if (tape) return true;
                return false;
            };
            if (holdsTape()) {
                if (input->inputMode == 0) CursorRequest = CURSOR_HAND;
                else CursorHint = 1;
                basePart->outlineOn = true;
                if (IsInteractionActive(Interaction::MAGNET_INTERACT) && holdsTape()) SetState(ED::FIELD_ACTIVE);
            } else {
                if (input->inputMode == 0) CursorRequest = CURSOR_NO;
                else CursorHint = 3;
            }
        }
        targetSpinSpeed = 0.0f;
        // A run started just above gets its first active step on the next update, since this
        // return skips the rest of the frame.
        return;
    }

    targetSpinSpeed = 10.0f;
    arcEmitter->endScale = glm::vec3(1.0f);
    for (PointLight* light : lights) light->intensity = 1.5f;
    if (s) s->camera3D.Shake(0.1f, 80.0f, 0.05f);
    for (Tape* tape : affectedTapes)
        if (tape) tape->rotation += glm::vec3(dt);
    timer -= dt;
    if (timer <= 0.0f) {
        for (PointLight* light : lights) light->intensity = 0.5f;
        arcEmitter->endScale = glm::vec3(0.5f);
        arcEmitter->interval = 1.0f;
        targetSpinSpeed = 0.0f;
        SetState(ED::FIELD_WAITING);
        WarpTapes();
    }
    // The tapes take two seconds to reach the row. After that each scale axis jitters between
    // 0.0075 and 0.0175, and the picture's displacement between 12 and 16.
    if (activeDuration - timer > 2.0f) {
        if (s) s->displacementMagnitude = glm::vec2(16.0f * (0.75f + 0.25f * Fraction()),
                                                    16.0f * (0.75f + 0.25f * Fraction()));
        for (Tape* tape : affectedTapes)
            if (tape)
                tape->scale = glm::vec3(kTapeScale + 0.005f * (2.0f * Fraction() - 1.0f),
                                        kTapeScale + 0.005f * (2.0f * Fraction() - 1.0f),
                                        kTapeScale + 0.005f * (2.0f * Fraction() - 1.0f));
    }
}

// Setting the current state again does nothing, so the effects start once per change. Entering the
// active state starts the run even when GatherTapes finds no tape to take; the timer then simply
// runs out.
void MagneticField::SetState(ED::MagneticFieldState newState) {
    if (newState == state) return;
    state = newState;
    SceneManager* s = FieldScene();
    if (state == ED::FIELD_ACTIVE) {
        if (navigationState) navigationState->FocusCameraBehind(this);
        // Must be read before the tween below raises it. Both the fade at the end of a run and
        // EndRunIn go back to this value.
        savedContrast = s ? s->colorBalanceContrast : 0.0f;
        if (playSound) playSound("interior/magnetic_field_zap", 0, 1.0f, 0.0f);
        RunActivateEffects();
        timer = activeDuration;
        GatherTapes();
        if (!s) return;
        s->displaceOn = true;
        if (EvolveTexture* evolve = navigationState ? navigationState->GetEvolveTexture() : nullptr) {
            // The picture has no drift of its own: it keeps its default pace.
            evolve->size = 48.0f;
            evolve->interval = 0.01f;
            evolve->fadeRate = 0.5f;
            // The scene now points into the evolving texture. The change back to waiting and
            // EndRunIn both replace it with the "displace" texture.
            s->displacementTexture = &evolve->colorTexture;
            s->displacementMagnitude = glm::vec2(0.0f);
            s->displacementOffset = glm::vec2(0.0f);
        }
        Tween::To({{&s->colorBalanceContrast, savedContrast + 0.5f},
                   {&s->displacementMagnitude.x, 32.0f},
                   {&s->displacementMagnitude.y, 32.0f}},
                  kSine, kOut, 0.0f, nullptr, Tweener::GetInstance(), 2.5f, &tweenOwner);
        return;
    }
    if (s) {
        s->displacementTexture = ResourceManager::GetInstance()->GetTexture("displace", true);
        Tween::To({{&s->colorBalanceContrast, savedContrast},
                   {&s->displacementMagnitude.x, 0.0f},
                   {&s->displacementMagnitude.y, 0.0f}},
                  kSine, kOut, 0.0f, nullptr, Tweener::GetInstance(), 2.5f, &tweenOwner);
    }
    if (navigationState) navigationState->ClearCameraFocus();
}

// Locks the shelf and takes its tapes into the row. The lock lasts until WarpTapes or LetGoOfTapes
// releases it; with no tape to take it is undone at once.
void MagneticField::GatherTapes() {
    if (!navigationState) return;
    TapeCollection* tapes = navigationState->GetTapeShelf();
    if (!tapes) return;
    shelf = tapes;
    shelf->locked = true;
    affectedTapes.clear();
    // Only the tapes standing on the shelf: one lent to the deck is the
    // deck's to move.
    for (Tape* tape : shelf->tapes)
        if (tape && tape->parent == shelf) {
            affectedTapes.push_back(tape);
            // The tape's token tells later whether the shelf still exists, which the bare shelf
            // pointer cannot.
            shelfAlive = tape->shelfAlive;
        }
    if (affectedTapes.empty()) {
        shelf->locked = false;
        shelf = nullptr;
        return;
    }
    SceneManager* s = FieldScene();
    const glm::vec3 eye = s ? s->camera3D.position : glm::vec3(0.0f);
    const glm::vec3 w(modelMatrix[3]);
    const float a = -rotation.z - kPi / 2.0f;
    const glm::vec2 front(w.x - 7.5f * std::cos(a), w.y - 7.5f * std::sin(a));
    const float n = static_cast<float>(affectedTapes.size());
    for (size_t i = 0; i < affectedTapes.size(); ++i) {
        Tape* tape = affectedTapes[i];
        // Spreads the row evenly about its middle, 1.75 apart: three tapes get -1.75, 0 and 1.75.
        // On an unrotated field the row is upright, at 9.25, 7.5 and 5.75 above the origin.
        const float d = 1.75f * (static_cast<float>(i) - (n - 1.0f) / 2.0f);
        StopTweensOf(tape);
        // Detached before it is placed, because the positions from here on are in world space and
        // no longer relative to the shelf. The flight starts 15 below the camera.
        tape->SetParent(nullptr);
        tape->position = eye - glm::vec3(0.0f, 15.0f, 0.0f);
        const float angle = 2.0f * kPi;
        Tween::To({{&tape->position.x, front.x + d * std::cos(a)},
                   {&tape->position.y, front.y + d * std::sin(a)},
                   {&tape->position.z, w.z - 3.0f + (2.0f * Fraction() - 1.0f)},
                   {&tape->scale.x, kTapeScale},
                   {&tape->scale.y, kTapeScale},
                   {&tape->scale.z, kTapeScale},
                   {&tape->rotation.x, static_cast<float>(RandomDouble(0.0, angle))},
                   {&tape->rotation.y, static_cast<float>(RandomDouble(0.0, angle))},
                   {&tape->rotation.z, static_cast<float>(RandomDouble(0.0, angle))}},
                  kSine, kOut, 0.0f, nullptr, Tweener::GetInstance(), 2.0f, &tweenOwner);
    }
}

void MagneticField::WarpTapes() {
    if (!navigationState || !ShelfAlive()) {
        // Without a shelf there is nothing to send back, but the room's finishing effects still
        // have to run.
        affectedTapes.clear();
        RunFinishEffects();
        return;
    }
    SceneManager* s = FieldScene();
    const glm::vec3 eye = s ? s->camera3D.position : glm::vec3(0.0f);
    std::vector<SettingValue> values;
    for (Tape* tape : affectedTapes) {
        if (!tape) continue;
        SettingValue value(Tape::StateKeyOf(tape->GetName()), "int");
        // Stores the field's number counted from one: field 0 writes 1.
        value.intValue = index + 1;
        values.push_back(value);
        // The row's own tweens end here: the tape jumps from where it is.
        StopTweensOf(tape);
        tape->scale = glm::vec3(kTapeScale);
        const float sx = Fraction() < 0.5f ? -1.0f : 1.0f;
        // Throws the tape 1 to 2 units to a random side along x, and likewise along y.
        const float jx = tape->position.x + sx * (1.0f + Fraction());
        const float sy = Fraction() < 0.5f ? -1.0f : 1.0f;
        const float jy = tape->position.y + sy * (1.0f + Fraction());
        Tween::To({{&tape->position.x, jx}, {&tape->position.y, jy}}, kBack, kOut, 0.0f, nullptr,
                  Tweener::GetInstance(), 1.25f, &tweenOwner);
        // The callback belongs to tweenOwner like the tweens, because it captures both the field
        // and the tape and must not outlive the run.
        Callback* home = tweenOwner.MakeCallback([this, tape] { ReturnTape(tape); });
        // The delay equals the length of the jump above, so the flight to the camera begins as the
        // jump ends. The tape grows back to its shelf scale on the way.
        Tween::To({{&tape->position.x, eye.x},
                   {&tape->position.y, eye.y},
                   {&tape->position.z, eye.z},
                   {&tape->scale.x, kShelfScale},
                   {&tape->scale.y, kShelfScale},
                   {&tape->scale.z, kShelfScale}},
                  kExpo, kIn, 1.25f, home, Tweener::GetInstance(), 1.0f, &tweenOwner);
        returningTapes.push_back(tape);
    }
    affectedTapes.clear();
    if (applyValues && !values.empty()) applyValues(values);
    // The shelf is unlocked while tapes are still in flight. The pointer is kept, since ReturnTape
    // needs it when they land.
    shelf->locked = false;
    RunFinishEffects();
}

// Ends one tape's journey, either when its flight lands or when LetGoOfTapes cuts it short. The
// parent is set first because the slot position is relative to the shelf. The angles are a quarter
// turn about x and 0.15 pi, or 27 degrees, about y.
void MagneticField::ReturnTape(Tape* tape) {
    if (!tape) return;
    returningTapes.erase(std::remove(returningTapes.begin(), returningTapes.end(), tape), returningTapes.end());
    if (!ShelfAlive()) return;
    tape->SetParent(shelf);
    tape->rotation = glm::vec3(-kPi / 2.0f, 0.4712389f, 0.0f);
    const glm::vec2 slot = shelf->GetSlotPosition(tape);
    tape->position = glm::vec3(slot.x, slot.y, 0.0f);
}

void MagneticField::RunActivateEffects() {
    // The script is only tested for being empty; the effects themselves are written out below and
    // apply to this one room.
    if (activateScript.empty() || !navigationState || navigationState->GetRoomName() != kEffectsRoom) return;
    const std::vector<Entity*> siblings = parent ? parent->children : std::vector<Entity*>();
    // Siblings are found by their place among the parent's children, so reordering the room's
    // children changes which ones are affected. Each missing piece is skipped on its own.
    for (size_t i : {5u, 6u}) {
        if (i < siblings.size() && siblings[i]) siblings[i]->material.unlit = true;
        else LogMissingOnce("child " + std::to_string(i));
    }
    Room* room = navigationState->GetRoom();
    if (!room || !centreViewBetweenDoors || !centreViewBetweenDoors(room)) LogMissingOnce("doors 0 and 1");
    SceneManager* s = FieldScene();
    if (!s) return;
    if (!s->ambientLights.empty() && s->ambientLights[0]) s->ambientLights[0]->intensity = 0.15f;
    else LogMissingOnce("ambient light");
    if (s->spotLights.size() > 1 && s->spotLights[0] && s->spotLights[1]) {
        s->spotLights[0]->intensity = 2.0f;
        s->spotLights[0]->StartRotation(5.0f);
        s->spotLights[1]->intensity = 2.0f;
        s->spotLights[1]->StartRotation(-5.0f);
    } else {
        LogMissingOnce("two spot lights");
    }
}

void MagneticField::RunFinishEffects() {
    if (finishScript.empty() || !navigationState || navigationState->GetRoomName() != kEffectsRoom) return;
    const std::vector<Entity*> siblings = parent ? parent->children : std::vector<Entity*>();
    for (size_t i : {5u, 6u}) {
        if (i < siblings.size() && siblings[i]) siblings[i]->material.unlit = false;
        else LogMissingOnce("child " + std::to_string(i));
    }
    if (siblings.size() > 8 && siblings[8]) {
        Material& lamp = siblings[8]->material;
        lamp.unlit = true;
        Tween::To({{&lamp.color.r, 1.0f}, {&lamp.color.g, 1.0f}, {&lamp.color.b, 1.0f}}, kSine, kOut, 0.5f,
                  nullptr, Tweener::GetInstance(), 0.25f, &tweenOwner);
    } else {
        LogMissingOnce("child 8");
    }
    Room* room = navigationState->GetRoom();
    if (!room || !enableDoor || !enableDoor(room, 1)) LogMissingOnce("door 1");
    SceneManager* s = FieldScene();
    if (!s) return;
    // Collects the lights that exist so that one tween fades them together. Index 4 counts the
    // scene's whole list, which also holds this field's three lights, so it depends on the order
    // in which lights were added.
    std::vector<Tween::Property> dim;
    if (!s->ambientLights.empty() && s->ambientLights[0]) dim.push_back({&s->ambientLights[0]->intensity, 0.2f});
    else LogMissingOnce("ambient light");
    if (s->pointLights.size() > 4 && s->pointLights[4]) dim.push_back({&s->pointLights[4]->intensity, 1.0f});
    else LogMissingOnce("point light 4");
    if (!dim.empty()) Tween::To(dim, kSine, kIn, 0.5f, nullptr, Tweener::GetInstance(), 0.25f, &tweenOwner);
    for (size_t i = 0; i < 2; ++i) {
        if (i >= s->spotLights.size() || !s->spotLights[i]) {
            LogMissingOnce("two spot lights");
            continue;
        }
        s->spotLights[i]->intensity = 0.0f;
        s->spotLights[i]->spinning = false;
    }
}

// Saves the script names and not the scripts. A run in progress is not recorded either.
void MagneticField::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("MAGNETIC_FIELD");
    writer.Key("index");
    writer.Int(index);
    writer.Key("activateScriptName");
    writer.String(activateScriptName.c_str(), static_cast<rapidjson::SizeType>(activateScriptName.size()));
    writer.Key("finishScriptName");
    writer.String(finishScriptName.c_str(), static_cast<rapidjson::SizeType>(finishScriptName.size()));
    WriteTransformJSON(writer);
    writer.EndObject();
}
