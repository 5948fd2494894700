#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class Bird;

// A flock of birds steered by separation, alignment and cohesion, turned
// straight away from a sphere they fly into and pushed back into a soft
// box. Positions are the flock's own: the birds are its children. Scene
// files make it with "BIRD_FLOCK"; the square factory's exterior builds one.
//
// Owns its birds as children; the list only points at them.
class BirdFlock : public Entity3D {
public:
    BirdFlock();
    ~BirdFlock() override;

    // The birds move first (by last frame's steering), then every bird is
    // given its new steering, the sphere and the box.
    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    // Stores the values and spawns the birds.
    void SetParameters(int newCount, const glm::vec3& newMaxBounds, const glm::vec3& newMinBounds,
                       const glm::vec3& newStart, const glm::vec3& newAvoidCenter, float newAvoidRadius);
    // Makes count birds at random inside the box round start, flying at
    // random; any earlier ones stay. A count above kMostBirds makes that
    // many, logged.
    void SpawnBirds();
    // One bird of the flock's speeds, flying at velocity, added to the
    // flock; the caller places it.
    Bird* AddBird(const glm::vec3& velocity);

    // The sphere: a bird inside it keeps its speed and flies straight out
    // from the centre. One at the very centre has no way out and is left
    // for the frame.
    void AvoidSphere(Bird& bird) const;
    // The box: each axis beyond an edge and moving further out is pushed
    // back at 200.
    void KeepInBox(Bird& bird) const;

    // Every bird looks at every other three times a frame.
    static constexpr int kMostBirds = 100;

    int count = 0;
    std::vector<Bird*> birds;
    float separationDistance = 50.0f;
    glm::vec3 maxBounds{550.0f, 500.0f, 550.0f};
    glm::vec3 minBounds{-550.0f, -300.0f, -550.0f};
    glm::vec3 start{0.0f, -150.0f, 600.0f};
    glm::vec3 avoidCenter{0.0f, -150.0f, 600.0f};
    float avoidRadius = 130.0f;
};
