/*
 * Moves two points by their own momentum and force, then corrects their distance, then swings the
 * second about the first if its angle is out of range. The angle step comes last and keeps the
 * length it finds. Velocity is not stored: it is the gap between position and previous, so moving
 * a point without its previous also changes its speed.
 */
#include "puzzles/LinearConstraint.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace {

// The new position is the old one plus (inertia - 1) times the last move, plus the impulse. From
// previous 4 to position 5, inertia 2 gives 6 and inertia 1.5 gives 5.5.
void Integrate(ConstraintPoint& point, float dt, float inertia) {
    point.accumulated += point.forceScale * (point.force * dt);
    const glm::vec3 free = point.accumulated + point.position * inertia - point.previous * (inertia - 1.0f);
    const glm::vec3 next(point.lockX ? point.position.x : free.x, point.lockY ? point.position.y : free.y,
                         point.lockZ ? point.position.z : free.z);
    // On a locked axis the position stays put, so previous becomes equal to it and no velocity
    // gathers there.
    point.previous = point.position;
    point.position = next;
    point.accumulated = glm::vec3(0.0f);
}

}  // namespace

LinearConstraint::LinearConstraint() = default;
LinearConstraint::~LinearConstraint() = default;

void LinearConstraint::Draw(char, Entity*) {}
void LinearConstraint::UpdateMatrix() {}

void LinearConstraint::Update(float dt) {
    Integrate(pointA, dt, inertia);
    Integrate(pointB, dt, inertia);

    const glm::vec3 diff = pointA.position - pointB.position;
    const float d = glm::length(diff);
    // Positive when the rod is too long, negative when too short; the sign decides whether the
    // ends are drawn together or pushed apart.
    float gap = 0.0f;
    if (d > maxLength)
        gap = d - maxLength;
    else if (d < minLength)
        gap = d - minLength;
    // Two points in one place give no direction to correct along.
    if (gap != 0.0f && d > 0.0f && std::isfinite(d)) {
        const float share = pointA.weight / (pointA.weight + pointB.weight);
        // With equal weights, a rod 12 long and a maxLength of 10 have a gap of 2, and each end
        // moves 1 toward the other.
        const glm::vec3 delta = diff * share * (gap / d);
        const bool lockA[3] = {pointA.lockX, pointA.lockY, pointA.lockZ};
        const bool lockB[3] = {pointB.lockX, pointB.lockY, pointB.lockZ};
        // If just one end is locked on an axis, the free end takes both corrections there, so the
        // full gap is still made up.
        for (int axis = 0; axis < 3; ++axis) {
            if (lockA[axis])
                pointB.position[axis] += delta[axis];
            else
                pointA.position[axis] -= delta[axis];
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (lockB[axis])
                pointA.position[axis] -= delta[axis];
            else
                pointB.position[axis] += delta[axis];
        }
    }

    if (!limitAngle) return;
    const float r = glm::distance(pointA.position, pointB.position);
    const float twoPi = glm::two_pi<float>();
    float a = static_cast<float>(std::atan2(pointB.position.y - pointA.position.y,
                                            pointB.position.x - pointA.position.x)) +
              startAngle;
    if (!std::isfinite(a)) return;
    // Stepping a huge angle down by whole turns would never end.
    if (std::fabs(a) > 1000.0f) a = std::fmod(a, twoPi);
    while (a > twoPi) a -= twoPi;
    while (a < 0.0f) a += twoPi;
    const float pi = glm::pi<float>();
    double b;
    // The limits count from the -x direction when startAngle is 0. With limits of -0.5 and 0.5, a
    // rod along +y has a - pi of about -1.57, so b becomes -0.5 - pi and the rod ends up near -x,
    // tipped slightly toward +y.
    if (a - pi > maxAngle)
        b = maxAngle - pi;
    else if (a - pi < minAngle)
        b = minAngle - pi;
    else
        return;
    pointB.position.x = static_cast<float>(pointA.position.x + r * std::cos(b));
    pointB.position.y = static_cast<float>(pointA.position.y + r * std::sin(b));
    // Drops the point's velocity, so the rod stops at its limit and does not press on through it
    // in the next step.
    pointB.previous = pointB.position;
}

float LinearConstraint::GetSignedDistance() const {
    const float d = glm::distance(pointA.position, pointB.position);
    const float a = static_cast<float>(
        std::atan2(pointB.position.y - pointA.position.y, pointB.position.x - pointA.position.x));
    if (maxLength == 0.0f) return 0.0f;
    // With maxLength 4, a rod 3 long reads 0.75 along +x and -0.75 along -x.
    return (a > glm::half_pi<float>() ? -d : d) / maxLength;
}
