/*
 * Spawns a flock's birds and steers them each frame. Update sums the three rules into each bird's
 * accelerationAccumulator, which takes effect when the bird next moves. AvoidSphere sets the
 * velocity at once instead, so birds later in the list already see the change when they align.
 * Bounds and start have to be set before SpawnBirds, which reads them; WriteJSON saves these
 * settings, not the single birds.
 */
#include "nature/BirdFlock.h"

#include <cmath>
#include <string>

#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "app/Random.h"
#include "nature/Bird.h"
#include "nature/FastDistance.h"
#include "render/ResourceManager.h"

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

BirdFlock::BirdFlock() {
    typeName = "BIRD_FLOCK";
    drawnInPickingPass = false;
}

// The birds are children, deleted with the entity.
BirdFlock::~BirdFlock() { birds.clear(); }

void BirdFlock::SetParameters(int newCount, const glm::vec3& newMaxBounds, const glm::vec3& newMinBounds,
                              const glm::vec3& newStart, const glm::vec3& newAvoidCenter, float newAvoidRadius) {
    count = newCount;
    maxBounds = newMaxBounds;
    minBounds = newMinBounds;
    start = newStart;
    avoidCenter = newAvoidCenter;
    avoidRadius = newAvoidRadius;
    SpawnBirds();
}

void BirdFlock::SpawnBirds() {
    // The cut applies to made and leaves count alone, so WriteJSON saves the number asked for: 150
    // stays 150 though 100 birds are made.
    int made = count < 0 ? 0 : count;
    if (made > kMostBirds) {
        Log::Write("A bird flock of " + std::to_string(count) + " birds is cut to " + std::to_string(kMostBirds) + ".");
        made = kMostBirds;
    }
    ModelData* shape = ResourceManager::GetInstance()->GetModel("pyr");
    if (!shape && made > 0) Log::Write("Model \"pyr\" was not found; the flock's birds fly unseen.");
    for (int i = 0; i < made; ++i) {
        glm::vec3 velocity;
        for (int axis = 0; axis < 3; ++axis) velocity[axis] = RandomFloat(-1.0f, 1.0f) * 200.0f;
        Bird* bird = AddBird(velocity);
        // Separate statements fix the order x, y, z of the random draws, which function arguments
        // would not. The default bounds and start give x in -550..550, y in -450..350 and z in
        // 50..1150, the same box KeepInBox uses.
        const float x = RandomFloat(minBounds.x, maxBounds.x);
        const float y = RandomFloat(minBounds.y, maxBounds.y);
        const float z = RandomFloat(minBounds.z, maxBounds.z);
        bird->SetPosition(start.x + x, start.y + y, start.z + z);
        if (shape) bird->SetModel(shape);
    }
}

// The child list owns the bird and the birds list feeds the rules, so a bird deleted on its own
// has to leave both.
Bird* BirdFlock::AddBird(const glm::vec3& velocity) {
    auto* bird = new Bird(this);
    bird->velocity = velocity;
    bird->maxSpeed = 250.0f;
    bird->maxForce = 200.0f;
    birds.push_back(bird);
    AddChild(bird);
    return bird;
}

void BirdFlock::Update(float dt) {
    Entity3D::Update(dt);
    for (Bird* bird : birds) {
        const glm::vec3 separation = bird->Separate();
        const glm::vec3 alignment = bird->Align();
        const glm::vec3 cohesion = bird->Cohere();
        const glm::vec3 steer = cohesion + (alignment + separation);
        // A bird gone astray to no number must not take the flock with it.
        if (Finite(steer)) bird->accelerationAccumulator += steer;
        AvoidSphere(*bird);
        // Comes after AvoidSphere because it tests the sign of the velocity, which that call may
        // just have changed.
        KeepInBox(*bird);
    }
}

void BirdFlock::AvoidSphere(Bird& bird) const {
    const glm::vec3 out = bird.position - avoidCenter;
    const float d = FastDistance(out.x * out.x + out.y * out.y + out.z * out.z);
    if (!(avoidRadius > d) || out == glm::vec3(0.0f)) return;
    const glm::vec3& v = bird.velocity;
    // For out = (0, 0, 50) and a velocity of (30, 0, -40), the speed of 50 is kept and the
    // velocity becomes about (0, 0, 50).
    const glm::vec3 away = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * out / d;
    if (Finite(away)) bird.velocity = away;
}

void BirdFlock::KeepInBox(Bird& bird) const {
    const glm::vec3 low = minBounds + start, high = maxBounds + start;
    for (int axis = 0; axis < 3; ++axis) {
        // At x = -560, past the default low edge of -550, and moving at -10, the bird gains +200
        // on x. Once it moves inward nothing more is added, so it can stay outside for a while.
        if (bird.position[axis] < low[axis] && bird.velocity[axis] < 0.0f) bird.accelerationAccumulator[axis] += 200.0f;
        if (bird.position[axis] > high[axis] && bird.velocity[axis] > 0.0f)
            bird.accelerationAccumulator[axis] -= 200.0f;
    }
}

void BirdFlock::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("BIRD_FLOCK");
    writer.Key("birdCount");
    writer.Int(count);
    WriteVectorJSON(writer, "maxBounds", maxBounds);
    WriteVectorJSON(writer, "minBounds", minBounds);
    WriteVectorJSON(writer, "start", start);
    WriteVectorJSON(writer, "avoidCenter", avoidCenter);
    WriteNumberJSON(writer, "avoidRadius", avoidRadius, 130.0f);
    WriteTransformJSON(writer);
    writer.EndObject();
}
