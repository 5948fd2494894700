/*
 * Builds a rail from child parts and carries a unit along it, its place held as the fraction
 * progress. OnPowered only notes a direction and raises moving; the next Update places the unit,
 * its light and the wire's end, then advances progress and drops moving, so power has to be
 * reported again for each frame of travel. RunRoomEffects follows each such step: it drives the
 * vine and starts or calls off the delayed CollapseDebris.
 */
#include "puzzles/GrowSlide.h"

#include <algorithm>
#include <cmath>

#include <rapidjson/prettywriter.h>

#include "app/Callback.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "app/Tweener.h"
#include "hosts/RoomHost.h"
#include "nature/Vine.h"
#include "nature/Wire.h"
#include "puzzles/WallSwitch.h"
#include "render/ResourceManager.h"
#include "scene/ParticleEmitter.h"
#include "scene/PowerLink.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"

// Null mutes the slide: CollapseDebris tests the pointer before it calls.
GrowSlide::SoundPlayer GrowSlide::playSound = &AudioManager::PlaySound;

namespace {

constexpr float kPi = 3.14159265358979f;
const char* const kVineRoom = "room_factory2_c3";
const char* const kDebrisModel = "c3_debris";
const char* const kCollapsedModel = "c3_debris_collapse";

// The part takes the owner's picking colour, so a pick on any part reads as the whole slide. The
// owner's colour must be assigned before this runs.
Entity3D* MakePart(Entity3D* owner, const char* model, float grey, bool turned) {
    auto* part = new Entity3D();
    part->SetModel(ResourceManager::GetInstance()->GetModel(model));
    // Named even when the model is missing, so the entity's own lookup
    // reports it once.
    part->wantedModelName = model;
    if (turned) part->SetRotation(0.0f, kPi, 0.0f);
    part->material.color = Color(grey, grey, grey, 1.0f);
    part->pickingColor = owner->pickingColor;
    part->SetPickable(true);
    owner->AddChild(part);
    return part;
}

// Both names are compared, because an entity whose model is missing may still carry the name it
// asked for.
bool HasModelNamed(const Entity3D* e, const char* model) {
    return e->modelName == model || e->wantedModelName == model;
}

}  // namespace

GrowSlide::GrowSlide(float railLength, float startAt) : length(railLength), startProgress(startAt) {
    typeName = "GROWSLIDE";
    // The finite test is needed beside the range: a NaN fails both comparisons and would pass as a
    // valid length.
    if (!std::isfinite(length) || length < 0.0f || length > kLongest) {
        Log::Write("A grow slide's length " + LogNumber(length) + " is no number from 0 to 1000; it is 20 long.");
        length = kDefaultLength;
    }
    if (!std::isfinite(startProgress) || startProgress < 0.0f || startProgress > 1.0f) {
        Log::Write("A grow slide's start " + LogNumber(startProgress) + " is no number from 0 to 1; it starts at 0.");
        startProgress = 0.0f;
    }
    // The start may lie outside the 0.05 to 0.95 that Update keeps to. A slide started at 0 stands
    // at the near end until its first powered frame, which lifts it to 0.05.
    progress = startProgress;
    SetPickable(true);
    AssignPickingColor();

    nearBracket = MakePart(this, "growSlider_bracket", 0.25f, true);
    farBracket = MakePart(this, "growSlider_bracket", 0.25f, false);
    farBracket->position = glm::vec3(-length, 0.0f, 0.0f);
    for (float x : TrackPieceXs(length)) {
        Entity3D* piece = MakePart(this, "growSlider_track", 0.15f, true);
        piece->position = glm::vec3(x, 0.0f, 0.0f);
        trackPieces.push_back(piece);
    }
    slideUnit = MakePart(this, "growSlider_unit", 0.35f, true);
    slideUnit->position = glm::vec3(-progress * length, 0.0f, 0.0f);

    auto* dome = new Entity3D();
    dome->SetModel(ResourceManager::GetInstance()->GetModel("domelight"));
    dome->wantedModelName = "domelight";
    dome->position = glm::vec3(0.0f, -1.05f, 0.0f);
    dome->material.SetUnlit(true);
    slideUnit->AddChild(dome);

    // Unlike the dome, the light is no child of the unit, so Update has to move it along.
    spotLight = new SpotLight();
    spotLight->Set(4.0f, 40.0f, Color(1.0f, 186.0f / 255.0f, 163.0f / 255.0f, 1.0f), glm::vec3(0.0f),
                   glm::vec3(0.0f, -1.0f, 0.0f), 0.45f, 0.5f);
    AddSpotLight(spotLight);

    // Loaded now, so that the collapse does not wait for the disk.
    ResourceManager::GetInstance()->GetModel(kCollapsedModel);
}

GrowSlide::~GrowSlide() {
    // The pending collapse captures this slide, so it must be cancelled before the slide is gone.
    tweenOwner.CancelAll();
    pendingCollapse = nullptr;
    // The light is in the slide's own list: the entity deletes it, out of
    // its scene first.
    spotLight = nullptr;
}

// A rail 20 long holds 2.5 pieces: two whole ones at 0 and -8, then one at 8 - 20 = -12, which
// overlaps the second by 4 and ends at -20. A rail of 16 gets just 0 and -8, and one of length 0
// gets none.
std::vector<float> GrowSlide::TrackPieceXs(float railLength) {
    std::vector<float> xs;
    if (!std::isfinite(railLength) || railLength <= 0.0f) return xs;
    const float pieces = railLength / kPieceLength;
    const int whole = static_cast<int>(std::floor(pieces));
    for (int i = 0; i < whole; ++i) xs.push_back(-kPieceLength * static_cast<float>(i));
    if (pieces - static_cast<float>(whole) > 0.0f) xs.push_back(kPieceLength - railLength);
    return xs;
}

void GrowSlide::OnPowered(bool on) {
    moving = true;
    direction = on ? 1 : -1;
}

void GrowSlide::OnWireConnected(PowerLink* wire) {
    // A link of another kind leaves the known wire in place; a later Wire replaces it.
    if (auto* feed = dynamic_cast<Wire*>(wire)) powerWire = feed;
}

Wire* GrowSlide::LiveWire() {
    // Only the address is compared, so a wire that is already deleted is not read here.
    if (powerWire && std::find(incomingWires.begin(), incomingWires.end(), powerWire) == incomingWires.end())
        powerWire = nullptr;
    return powerWire;
}

glm::vec3 GrowSlide::UnitWorldPosition() {
    // Matrices are otherwise rebuilt only when drawn: a slide that is not
    // drawn this frame still places its light and wire where the unit is.
    UpdateMatrix();
    // The slide's own matrix is brought up to date first, since the unit's place in the world
    // depends on it.
    slideUnit->UpdateMatrix();
    return glm::vec3(slideUnit->modelMatrix[3]);
}

void GrowSlide::Update(float dt) {
    Entity3D::Update(dt);
    // Placed before progress advances, so a step taken in this frame shows in the next.
    slideUnit->position = glm::vec3(-length * progress, 0.0f, 0.0f);
    const glm::vec3 unit = UnitWorldPosition();
    if (spotLight) spotLight->position = unit + glm::vec3(0.0f, 2.0f, 0.0f);
    if (Wire* wire = LiveWire()) {
        // An empty wire has no end to carry. The unit's place is taken in
        // the world and the wire's in its room, which stands 30 deep: the
        // end comes to rest just behind the unit.
        if (!wire->particles.empty()) {
            // The front particle is the end at the slide. Its position is relative to the wire,
            // hence the subtraction.
            RopeParticle* end = wire->particles.front();
            end->position = unit - wire->position;
            end->position.z -= 29.0f;
        }
    }
    // A dt that is no number moves nothing, yet moving is still cleared below.
    if (moving && std::isfinite(dt)) {
        // At a tenth of the rail a second, the way from 0.05 to 0.95 takes nine seconds, whatever
        // the length.
        progress += kSpeed * dt * static_cast<float>(direction);
        if (progress > kHighest)
            progress = kHighest;
        else if (progress < kLowest || !std::isfinite(progress))
            progress = kLowest;
        // Runs only in frames with a power report; without one, the vine gets no new order and a
        // running countdown goes on.
        RunRoomEffects();
    }
    moving = false;
}

void GrowSlide::RunRoomEffects() {
    if (!navigationState || navigationState->GetRoomName() != kVineRoom || !parent) return;
    Vine* vine = nullptr;
    Entity3D* debris = nullptr;
    for (Entity* child : parent->children) {
        auto* placed = dynamic_cast<Entity3D*>(child);
        // Written as a negated comparison so that an x that is NaN is skipped too.
        if (!placed || !(placed->position.x < -30.0f)) continue;
        if (placed->GetTypeName() == "VINE") {
            if (auto* found = dynamic_cast<Vine*>(placed)) vine = found;
        } else if (HasModelNamed(placed, kDebrisModel)) {
            debris = placed;
        }
        if (vine && debris) break;
    }
    Tweener* engine = Tweener::GetInstance();
    if (progress >= kRoomEffectFrom && progress <= kRoomEffectTo) {
        if (vine) vine->Grow(false);
        // Armed once per visit to the stretch, so later frames do not restart the countdown. A
        // unit that crosses without a stop enters at 0.5 and is near 0.7 when the two seconds are
        // up, still inside.
        if (collapseArmed) return;
        collapseArmed = true;
        if (!debris) return;
        // The callback of an earlier visit is released before its pointer is overwritten.
        tweenOwner.DeleteCallback(pendingCollapse);
        pendingCollapse = tweenOwner.MakeCallback([this] { CollapseDebris(); });
        Tween::DelayedCall(engine, kCollapseDelay, pendingCollapse, &tweenOwner);
    } else {
        // Leaving the stretch at either end calls off the countdown, and clearing the flag lets
        // the next visit start a full one.
        if (pendingCollapse) engine->RemoveTweensByCallback(pendingCollapse);
        if (vine) vine->Shrink(false);
        collapseArmed = false;
    }
}

// Runs from the tweener some time after it was armed, so it looks up the emitter, switch and
// debris anew instead of keeping pointers to them.
void GrowSlide::CollapseDebris() {
    if (!parent) return;
    for (ParticleEmitter* emitter : parent->particleEmitters) {
        if (!emitter || emitter->definitionName != "debrisCrash") continue;
        if (emitter->scene) emitter->Burst(false);
        break;
    }
    WallSwitch* wallSwitch = nullptr;
    Entity3D* debris = nullptr;
    for (Entity* child : parent->children) {
        if (!child) continue;
        if (child->GetTypeName() == "WALLSWITCH") {
            if (auto* found = dynamic_cast<WallSwitch*>(child)) wallSwitch = found;
        } else if (auto* placed = dynamic_cast<Entity3D*>(child)) {
            if (HasModelNamed(placed, kDebrisModel)) debris = placed;
        }
        if (wallSwitch && debris) break;
    }
    // The switch is freed even when no debris is found.
    if (wallSwitch) wallSwitch->usable = true;
    if (debris) {
        debris->SetModel(ResourceManager::GetInstance()->GetModel(kCollapsedModel));
        // Named so even when the model is missing: the pile has fallen all
        // the same, and must not be found standing again.
        debris->wantedModelName = debris->modelName = kCollapsedModel;
    }
    if (SceneManager* held = AttachedScene()) held->GetCamera3D()->Shake(0.75f, 32.0f, 0.5f);
    if (playSound) playSound("vegetation/vineSmash", 0, 1.0f, 0.0f);
}

// The current progress is not written, only the start, so a slide built from this record begins at
// its start again.
void GrowSlide::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("GROWSLIDE");
    if (startProgress != 0.0f) WriteNumberJSON(writer, "startProgress", startProgress);
    if (length != 0.0f) WriteNumberJSON(writer, "length", length);
    WriteTransformJSON(writer);
    writer.EndObject();
}
