#pragma once
#include <glm/vec3.hpp>

#include "scene/MovableEntity3D.h"

class BirdFlock;

// One bird of a flock: a black pyramid that flies by the steering its
// flock gives it, beats its wings by stretching its scale and points along
// its velocity. The rules read the flock's other birds.
class Bird : public MovableEntity3D {
public:
    explicit Bird(BirdFlock* owner);
    ~Bird() override;

    // Moves by last frame's steering, beats the wings and turns the model
    // to face the velocity; a velocity that is zero, along the vertical or
    // no number leaves the facing it had.
    void Update(float dt) override;

    // The steering of the three flock rules and of a target, each limited
    // to maxForce; zero where the rule has no birds to go by.
    glm::vec3 Separate() const;
    glm::vec3 Align() const;
    glm::vec3 Cohere() const;
    glm::vec3 Seek(const glm::vec3& target) const;

    // Turns the model to face the velocity (see Update); whether it turned.
    bool FaceVelocity();

    BirdFlock* flock;
    float maxForce = 0.0f;
    float maxSpeed = 0.0f;
    float wingPhase;

    // Alignment and cohesion look this far, which is past any flock.
    static constexpr float kSightDistance = 111250.0f;
};
