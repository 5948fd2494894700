#pragma once
#include <glm/vec3.hpp>

// One simulated point of a rope, a wire or a cloth, in its rope's local
// space. Heap records, owned by the rope's particle list.
struct RopeParticle {
    glm::vec3 position{0.0f};
    glm::vec3 previousPosition{0.0f};
    // The push for the next step; every step zeroes it.
    glm::vec3 acceleration{0.0f};
    // A pinned axis is never moved by a step; the relaxations move the other
    // particle of a pair instead.
    bool pinnedX = false;
    bool pinnedY = false;
    bool pinnedZ = false;
    float gravityScale = 1.0f;
    // The share of a chain constraint's correction, against its neighbour's.
    float mass = 1.0f;
    // The cloth's relaxation sums here and applies it after each particle.
    glm::vec3 correction{0.0f};

    bool IsPinned(int axis) const { return axis == 0 ? pinnedX : axis == 1 ? pinnedY : pinnedZ; }
    void PinAll() { pinnedX = pinnedY = pinnedZ = true; }

    // Sums a link's correction into its two ends by their pins: half each
    // on an axis both may move along, the whole to the one end free on it,
    // nothing where both are held. n points from b to a.
    static void ShareCorrection(RopeParticle& a, RopeParticle& b, const glm::vec3& n, float stretch) {
        for (int axis = 0; axis < 3; ++axis) {
            const bool aPinned = a.IsPinned(axis), bPinned = b.IsPinned(axis);
            if (!aPinned && !bPinned) {
                a.correction[axis] -= n[axis] * stretch * 0.5f;
                b.correction[axis] += n[axis] * stretch * 0.5f;
            } else if (aPinned && !bPinned) {
                b.correction[axis] += n[axis] * stretch;
            } else if (!aPinned && bPinned) {
                a.correction[axis] -= n[axis] * stretch;
            }
        }
    }
    // Moves by the summed correction and starts the next sum.
    void ApplyCorrection() {
        position += correction;
        correction = glm::vec3(0.0f);
    }
};
