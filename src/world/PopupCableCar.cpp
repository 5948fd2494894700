/*
 * Builds a cable car line, raises it and runs its cabin along the cables. Five towers start
 * lowered, and four cables lead from the station to the fourth tower. Raise lifts towers and
 * cables, at once or by tweens, and StartCars separately lets the cabin go. Update then handles
 * clicks, moves the cabin by a cable index plus a share of that cable, and passes the line's
 * shader on. The cabin's place is read from the rope particles, so it follows the cables as they
 * move.
 */
#include "world/PopupCableCar.h"

#include <cmath>

#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "hosts/ExteriorHost.h"
#include "nature/Rope.h"
#include "render/ShaderLibrary.h"
#include "world/CableCar.h"
#include "world/CableCarTower.h"
#include "world/VehicleClick.h"

namespace {

const float kPi = 3.14159265358979f;
const int kSine = 1, kOut = 1;
// Both the height the towers are built at and the one Raise starts from again.
const float kLoweredY = -100.0f;
const float kRiseTime = 4.0f;
const float kCableRise = 454.054f;
// The share of a cable the cabin runs in a second: one every ten.
const float kCableShare = 0.1f;

}  // namespace

PopupCableCar::SoundPlayer PopupCableCar::playSound = &AudioManager::PlaySound;

PopupCableCar::PopupCableCar(float lineAngle, ExteriorHost* owner, bool isMirrored)
    : ownerState(owner), angle(lineAngle), mirrored(isMirrored) {
    typeName = "POPUPCABLECAR";
    SetPickable(true);
    // Its parts are modelled upside down.
    SetScale(1.85f, -1.85f, 1.85f);
    // A quarter turn from the line's direction. At angle 0 the line is placed at x 0 and z 520,
    // that is 600 - 80.
    const float across = angle + kPi / 2.0f;
    SetPosition(-80.0f * std::cos(across), 400.0f, 600.0f - 80.0f * std::sin(across));
    overrideShader = ShaderLibrary::GetInstance()->GetShader("FadeDiffVal");
    BuildParts();
}

void PopupCableCar::BuildParts() {
    const glm::vec2 dir(std::cos(angle), std::sin(angle));
    // Mirroring adds half a turn, which puts the cables on the other side: at angle 0, side is z
    // +1, or z -1 when mirrored.
    const float s = angle + kPi / 2.0f + (mirrored ? kPi : 0.0f);
    const glm::vec2 side(std::cos(s), std::sin(s));

    car = new CableCar();
    car->SetPosition(0.0f, 280.0f, 40.0f);
    car->SetPickable(true);
    // The cabin is part of the line: a click on it is a click on the line.
    car->pickingColor = pickingColor;
    // The cabin's parts are coloured one by one, because setting the cabin's own colour here does
    // not touch its children's fields. Children that are not Entity3D are skipped.
    for (Entity* part : car->children)
        if (auto* p = dynamic_cast<Entity3D*>(part)) p->pickingColor = pickingColor;
    AddChild(car);

    towers.clear();
    ropes.clear();
    for (int i = 1; i <= 5; ++i) {
        // Counting starts at 1, which leaves distance 0 to the station: the towers stand at 250,
        // 500, 750, 1000 and 1250.
        const float d = 250.0f * static_cast<float>(i);
        auto* tower = new CableCarTower();
        tower->pickingColor = pickingColor;
        tower->BuildParts();
        tower->SetPosition(d * dir.x, kLoweredY, d * dir.y);
        tower->SetRotation(0.0f, angle + (mirrored ? kPi : 0.0f), 0.0f);
        tower->SetPickable(true);
        AddChild(tower);
        towers.push_back(tower);
    }

    Shader* fade = ShaderLibrary::GetInstance()->GetShader("FadeDiffVal");
    // Cable k ends at tower k and starts 250 before it. At angle 0, unmirrored, cable 0 runs from
    // (0, -150, 40) to (250, -100, 40). The fifth tower gets no cable.
    for (size_t k = 0; k < 4 && k + 1 < towers.size(); ++k) {
        const glm::vec3 t = towers[k]->position;
        RopeParameters params;
        params.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
        // The first cable starts at the station, 50 above the others.
        params.start = glm::vec3(t.x - 250.0f * dir.x + 40.0f * side.x, k == 0 ? t.y - 50.0f : t.y,
                                 t.z - 250.0f * dir.y + 40.0f * side.y);
        params.end = glm::vec3(t.x + 40.0f * side.x, t.y, t.z + 40.0f * side.y);
        params.thickness = 2.0f;
        params.startAnchor = params.endAnchor = true;
        params.swayMagnitude = 0.05f;
        params.swayTurnSpeed = 0.1f;
        params.gravityMagnitude = 1.0f;
        auto* rope = new Rope();
        rope->overrideShader = fade;
        rope->Setup(260.0f, 10.0f, params);
        rope->material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
        AddChild(rope);
        ropes.push_back(rope);
    }
    // Holds only until Raise, which sets the cables' heights outright.
    for (Rope* rope : ropes) rope->position.y -= 5.0f;
}

void PopupCableCar::Raise(bool instant) {
    raised = true;
    Tweener* engine = Tweener::GetInstance();
    for (size_t i = 0; i < towers.size(); ++i) {
        CableCarTower* tower = towers[i];
        // Old tweens are removed before the height is set, or a rise still running would overwrite
        // it.
        Tween::RemoveTweensOf(&tower->position.y);
        tower->position.y = instant ? kRaisedTowerY : kLoweredY;
        // There is one tower more than there are cables, so the index is checked.
        if (i < ropes.size()) {
            Tween::RemoveTweensOf(&ropes[i]->position.y);
            ropes[i]->position.y = kLoweredY;
        }
        if (!instant)
            Tween::To({{&tower->position.y, kRaisedTowerY}}, kSine, kOut, 0.0f, nullptr, engine, kRiseTime,
                      &tower->tweenOwner);
    }
    for (size_t j = 0; j < ropes.size(); ++j) {
        Rope* rope = ropes[j];
        if (instant) {
            // The first cable hangs from the station, lower than the others.
            rope->position.y += j == 0 ? 400.0f : kCableRise;
            continue;
        }
        // The loop above has put the cable at -100, so it rises to 354.054 however often Raise is
        // called.
        Tween::To({{&rope->position.y, rope->position.y + kCableRise}}, kSine, kOut, 0.0f, nullptr, engine,
                  kRiseTime, &rope->tweenOwner);
        std::vector<RopeParticle*>& chain = rope->particles;
        if (chain.size() < 2) continue;
        RopeParticle* last = chain.back();
        Tween::RemoveTweensOf(&last->position.x);
        Tween::RemoveTweensOf(&last->position.z);
        Tween::RemoveTweensOf(&rope->connectionLength);
        // The far end and the rest length are saved here because the lines below overwrite both,
        // and the last tween needs them as targets.
        const float endX = last->position.x, endZ = last->position.z;
        const float rest = rope->connectionLength;
        // Collapsed onto its start, then shot out to its far end.
        last->position = chain.front()->position;
        last->previousPosition = last->position;
        last->acceleration = glm::vec3(0.0f);
        rope->connectionLength = 0.0f;
        // Puts the whole chain, both ends included, at the rope's own origin, so the tween below
        // starts from x and z 0.
        for (RopeParticle* particle : chain) particle->position = particle->previousPosition = glm::vec3(0.0f);
        // The cables shoot out one after another once the rise is over: cable 0 after 4, cable 3
        // after 7, each taking 1.
        Tween::To({{&last->position.x, endX}, {&last->position.z, endZ}, {&rope->connectionLength, rest}}, kSine,
                  kOut, kRiseTime + static_cast<float>(j), nullptr, engine, 1.0f, &rope->tweenOwner);
    }
    if (!instant) playSound("exterior/cablecar", 0, 1.0f, 0.0f);
}

// Puts the cabin back at the start of the first cable; it moves there on the next MoveCar. Raise
// does not call this.
void PopupCableCar::StartCars() {
    moving = true;
    progress = 0.0f;
    segment = 0;
}

void PopupCableCar::Update(float dt) {
    if (!(dt > 0.0f)) dt = 0.0f;  // NaN too
    // The cabin is moved after the base update and the click handling, and the shaders are passed
    // on last.
    Entity3D::Update(dt);
    // Onward from the triangle factory, back from any other.
    const bool departure = ownerState && ownerState->GetFactoryLabel() == "FACTORY1";
    VehicleClick::Update(*this, ownerState, departure);
    MoveCar(dt);
    SyncShaders();
}

void PopupCableCar::MoveCar(float dt) {
    if (!moving || ropes.empty()) return;
    if (!(dt > 0.0f)) dt = 0.0f;
    progress += dt * kCableShare;
    // An infinite dt passes the test above, so the sum is checked as well.
    if (!std::isfinite(progress)) progress = 0.0f;
    // Exactly 1 is still the end of the current cable; the next one begins just above it.
    if (progress > 1.0f) {
        // Whole cables passed at once, however many: counted, not looped.
        const double whole = std::ceil(static_cast<double>(progress)) - 1.0;
        const int count = static_cast<int>(ropes.size());
        // With four cables, segment 3 and progress 2.25, two whole cables are passed: (3 + 2) mod
        // 4 gives segment 1, and progress becomes 0.25. After the last cable the cabin starts over
        // at the first.
        segment = static_cast<int>(std::fmod(static_cast<double>(segment) + whole, count));
        progress = static_cast<float>(static_cast<double>(progress) - whole);
        // For a huge progress the subtraction can round to 0; the cabin then stands at the end of
        // the cable.
        if (!(progress > 0.0f) || progress > 1.0f) progress = 1.0f;
    }
    const Rope* cable = ropes[static_cast<size_t>(segment)];
    const std::vector<RopeParticle*>& p = cable->particles;
    if (p.size() < 2) return;  // nothing to run along: the cabin stays
    // Progress is spread over the gaps between particles: with 11 particles, 0.25 gives 2.5,
    // halfway between particles 2 and 3.
    const float t = static_cast<float>(p.size() - 1) * progress;
    size_t k = static_cast<size_t>(std::floor(t));
    // At progress 1 the floor is the last particle, which has no successor. Stepping back one
    // makes f equal 1, which lands on that same particle.
    if (k > p.size() - 2) k = p.size() - 2;
    const float f = t - static_cast<float>(k);
    // Particle positions are relative to the rope, so the rope's own position, which Raise
    // changes, is added.
    const glm::vec3 at = p[k]->position + f * (p[k + 1]->position - p[k]->position) + cable->position +
                         glm::vec3(0.0f, -25.0f, 0.0f);
    car->SetPosition(at.x, at.y, at.z);
}

void PopupCableCar::SyncShaders() {
    // Without an owner, or while a cinematic runs, the cabin and cables get no override shader;
    // otherwise they share the line's own.
    Shader* shader = !ownerState || ownerState->IsCinematicRunning() ? nullptr : overrideShader;
    car->overrideShader = shader;
    // The last cable keeps its own.
    for (size_t j = 0; j + 1 < ropes.size(); ++j) ropes[j]->overrideShader = shader;
}

// Taken from the translation column of the cabin's matrix, so it is as recent as that matrix.
glm::vec3 PopupCableCar::GetCarWorldPosition() const { return glm::vec3(car->modelMatrix[3]); }
