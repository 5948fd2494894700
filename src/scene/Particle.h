#pragma once
#include <glm/vec3.hpp>

#include "render/Color.h"
#include "scene/MovableEntity3D.h"

class Callback;
class ParticleEmitter;

// One pooled particle of an emitter. It lives for its lifetime, moving under
// its emitter's gravity and drag and easing its scale and colour from start
// to end values; then it dies (is hidden) and waits in its emitter's pool to
// be started again. Its tweens and its pending death call are scheduled with
// its tween owner, so deleting it (or its emitter) at any time is safe.
class Particle : public MovableEntity3D {
public:
    Particle();
    ~Particle() override;

    void Update(float dt) override;
    // Billboards face the scene's camera; a view along which no facing
    // rotation exists keeps the previous one.
    void UpdateMatrix() override;
    // The Entity3D constructor already gave the particle its colour.
    void AssignPickingColor() override;
    void Integrate(float dt) override;

    // Draws this life's values from the emitter's ranges.
    void Init(ParticleEmitter* emitter);
    // Starts the life: the progress tweens and the death call.
    void Start();
    void ApplyProgress();
    void Die();

    bool rotateOnVelocity = false;
    float lifetime = 0.0f;
    float remaining = 0.0f;
    glm::vec3 pathOffset{0.0f};
    glm::vec3 startScale{0.0f};
    glm::vec3 endScale{0.0f};
    glm::vec3 startVelocity{0.0f};
    glm::vec3 startAngularVelocity{0.0f};
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 1.0f};
    int colorMode = 0;
    int colorCurve = 0;
    int scaleMode = 0;
    int scaleCurve = 0;
    Callback* deathCallback = nullptr;  // owned through the tween owner
    float scaleProgress = 0.0f;   // 1 at birth, tweened to 0
    float colorProgress = 0.0f;
    bool dead = false;
    bool billboard = false;
    bool pathParticle = false;

private:
    void FaceCamera();
};
