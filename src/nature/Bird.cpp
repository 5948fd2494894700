/*
 * Flies one bird and works out its flock steering. Update applies the acceleration gathered since
 * its last run, advances the wing phase, and derives scale and facing from phase and velocity. The
 * steering rules are const: they return a force, which the flock adds to the bird. They share one
 * form, a wanted direction at maxSpeed less the current velocity, capped at maxForce; both limits
 * start at zero and have to be set first.
 */
#include "nature/Bird.h"

#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/fast_trigonometry.hpp>
#include <glm/mat4x4.hpp>

#include "app/Random.h"
#include "nature/BirdFlock.h"
#include "nature/FastDistance.h"

namespace {

const double kTwoPi = 6.283185307179586;
const float kHalfPi = 1.5707964f;

float SquaredLength(const glm::vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// The steering rules' measure: quick, and a zero vector comes out zero.
glm::vec3 FastNormalise(const glm::vec3& v) { return v / FastDistance(SquaredLength(v)); }

glm::vec3 FastLimit(const glm::vec3& v, float most) {
    const float size = FastDistance(SquaredLength(v));
    return size > most ? v / size * most : v;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The random starting phase keeps the birds of a flock from beating in step.
Bird::Bird(BirdFlock* owner) : flock(owner), wingPhase(static_cast<float>(RandomDouble(0.0, kTwoPi))) {
    typeName = "BIRD";
    material.SetUnlit(true);
    material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    drawnInPickingPass = false;
}

Bird::~Bird() = default;

void Bird::Update(float dt) {
    // The frame loop hands over no frame of 5 s or more; anything else that
    // is not a forward step would fling the bird beyond recall.
    if (!(dt > 0.0f)) dt = 0.0f;
    Entity3D::Update(dt);
    Integrate(dt);
    wingPhase = static_cast<float>(std::fmod(wingPhase + 14.0f * dt, kTwoPi));
    // cos(pi/2 - phase) is the sine, so the y and z scales swing a quarter beat apart, each
    // between about 15 and 30, while x stays 30. At 14 radians a second a beat takes about 0.45 s.
    const float beat = glm::fastCos(kHalfPi - wingPhase);
    scale = glm::vec3(20.0f, 5.0f * beat + 15.0f, 5.0f * glm::fastCos(wingPhase) + 15.0f) * 1.5f;
    FaceVelocity();
}

bool Bird::FaceVelocity() {
    // Straight up or down the look-at has no side, and standing still no
    // direction: the bird keeps the way it faced.
    if (!Finite(velocity) || (velocity.x == 0.0f && velocity.z == 0.0f)) return false;
    const glm::mat4 turn =
        glm::inverse(glm::lookAt(glm::vec3(0.0f), velocity, glm::vec3(0.0f, 1.0f, 0.0f)));
    // An almost vertical velocity passes the test above yet may still give a matrix that is not
    // finite; checking before the assignment keeps the old facing.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(turn[c][r])) return false;
    customRotation = true;
    customRotationMatrix = turn;
    matrixDirty = true;  // the override is no transform value the rebuild compares
    return true;
}

glm::vec3 Bird::Separate() const {
    if (!flock) return glm::vec3(0.0f);
    glm::vec3 sum(0.0f);
    int near = 0;
    for (const Bird* other : flock->birds) {
        if (other == this) continue;
        const glm::vec3 away = position - other->position;
        const float d = FastDistance(SquaredLength(away));
        if (d > 0.0f && d < flock->separationDistance) {
            // Each neighbour adds a vector of length about 1, so near ones weigh no more than far
            // ones. If they cancel out exactly, the zero test below returns no force, where going
            // on would brake the bird.
            sum += away / d;
            ++near;
        }
    }
    if (near == 0) return glm::vec3(0.0f);
    sum /= static_cast<float>(near);
    if (sum == glm::vec3(0.0f)) return sum;
    glm::vec3 steer = FastNormalise(sum) * maxSpeed - velocity;
    const float size = std::sqrt(SquaredLength(steer));
    if (size > maxForce) steer = steer / size * maxForce;
    return steer;
}

glm::vec3 Bird::Align() const {
    if (!flock) return glm::vec3(0.0f);
    glm::vec3 sum(0.0f);
    int seen = 0;
    for (const Bird* other : flock->birds) {
        if (other == this) continue;
        const float d = std::sqrt(SquaredLength(position - other->position));
        if (d > 0.0f && d < kSightDistance) {
            sum += other->velocity;
            ++seen;
        }
    }
    if (seen == 0) return glm::vec3(0.0f);
    sum /= static_cast<float>(seen);
    return FastLimit(FastNormalise(sum) * maxSpeed - velocity, maxForce);
}

glm::vec3 Bird::Cohere() const {
    if (!flock) return glm::vec3(0.0f);
    glm::vec3 sum(0.0f);
    int seen = 0;
    for (const Bird* other : flock->birds) {
        if (other == this) continue;
        const float d = FastDistance(SquaredLength(position - other->position));
        if (d > 0.0f && d < kSightDistance) {
            sum += other->position;
            ++seen;
        }
    }
    if (seen == 0) return glm::vec3(0.0f);
    return Seek(sum / static_cast<float>(seen));
}

glm::vec3 Bird::Seek(const glm::vec3& target) const {
    // With maxSpeed 250 and maxForce 200, a bird at rest and a target straight along z give a
    // wanted (0, 0, 250) and a force of about (0, 0, 200); a bird already flying at (0, 0, 250)
    // gets about zero.
    return FastLimit(FastNormalise(target - position) * maxSpeed - velocity, maxForce);
}
