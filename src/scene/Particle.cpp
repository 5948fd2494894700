/*
 * Gives a particle its randomised look and motion from an emitter and runs its life until the
 * death callback fires. Init draws the start and end values and leaves the particle frozen; Start
 * releases it, schedules the tweens that take the progress values from 1 to 0, and books the
 * death. Update then moves the particle and blends scale and colour by that progress, while
 * UpdateMatrix turns billboards to the camera. Start uses the lifetime and curves that Init
 * stored, so Init comes first.
 */
#include "scene/Particle.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "app/Callback.h"
#include "app/Tween.h"
#include "app/Tweener.h"
#include "scene/ParticleEmitter.h"
#include "scene/PathParticleEmitter.h"
#include "app/Random.h"
#include "scene/SceneManager.h"

namespace {

// A facing direction shorter than this has no usable rotation.
const float kDegenerate = 1.0e-4f;

// Uniform in [-0.5, 0.5). The largest draws would round up to 0.5 in
// single precision, so they are held just below it.
float R() {
    const float r = static_cast<float>(static_cast<double>(RandomUInt32()) * (1.0 / 4294967296.0) - 0.5);
    return r < 0.5f ? r : std::nextafter(0.5f, 0.0f);
}

// The range is the full width, not a radius: 10 with a range of 4 gives 8 to 12.
glm::vec3 Spread(const glm::vec3& value, const glm::vec3& range) {
    const float x = value.x + R() * range.x;
    const float y = value.y + R() * range.y;
    const float z = value.z + R() * range.z;
    return {x, y, z};
}

Color Spread(const Color& value, const Color& range) {
    const float r = value.r + R() * range.r;
    const float g = value.g + R() * range.g;
    const float b = value.b + R() * range.b;
    const float a = value.a + R() * range.a;
    return {r, g, b, a};
}

// An emitter without a definition says -1: that is no curve, not a tween
// along whatever the engine would clamp it to.
int ValidCurve(int curve) { return curve >= 0 && curve <= 10 ? curve : 0; }

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Particle::Particle() {
    deleteOnRemoval = true;
    inheritParentTransform = false;
    drawnInPickingPass = false;
}

Particle::~Particle() {
    // The tweens point at the progress fields and the callback captures this, so neither may
    // outlive the particle.
    tweenOwner.CancelAll();
    if (deathCallback) tweenOwner.DeleteCallback(deathCallback);
    deathCallback = nullptr;
}

// Deliberately does nothing: particles are not drawn in the picking pass, so they need no colour
// of their own.
void Particle::AssignPickingColor() {}

void Particle::Init(ParticleEmitter* emitter) {
    lifetime = emitter->lifetime + R() * emitter->lifetimeRange;
    // A path particle draws only its offset here; Integrate adds it to the point on the path at
    // each step.
    if (pathParticle)
        pathOffset = Spread(glm::vec3(0.0f), emitter->range);
    else
        position = Spread(emitter->position + emitter->offset, emitter->range);
    rotation = Spread(*emitter->GetRotation(), emitter->angleRange);

    startScale = Spread(emitter->startScale, emitter->startScaleRange);
    endScale = Spread(emitter->endScale, emitter->endScaleRange);
    scaleMode = emitter->scaleMode;
    scaleCurve = ValidCurve(emitter->scaleCurve);
    scaleProgress = 0.0f;

    startVelocity = Spread(emitter->startVelocity, emitter->startVelocityRange);
    startAngularVelocity = Spread(emitter->startAngularVelocity, emitter->startAngularVelocityRange);
    acceleration = emitter->gravity;
    drag = emitter->drag;
    angularDrag = emitter->angularDrag;
    frozen = true;

    startColor = Spread(emitter->startColor, emitter->startColorRange);
    endColor = Spread(emitter->endColor, emitter->endColorRange);
    colorMode = emitter->colorMode;
    colorCurve = ValidCurve(emitter->colorCurve);
    colorProgress = 0.0f;

    SetModel(emitter->model);
    const Material& look = emitter->particleMaterial;
    material.color = emitter->startColor;
    // A texture the emitter lacks leaves the particle's current one in place.
    if (look.diffuseTexture) material.diffuseTexture = look.diffuseTexture;
    if (look.normalTexture) material.normalTexture = look.normalTexture;
    if (look.specularTexture) material.specularTexture = look.specularTexture;
    material.specularValue = look.specularValue;
    material.specularIntensity = look.specularIntensity;
    material.envStrength = look.envStrength;
    material.unlit = look.unlit;
    material.blendMode = look.blendMode;

    scale = startScale;
    velocity = startVelocity;
    angularVelocity = startAngularVelocity;
    billboard = emitter->billboard;
    fogEnabled = emitter->fogEnabled;
    rotateOnVelocity = emitter->rotateOnVelocity;
    inheritParentTransform = emitter->parentTransform;
    overrideShader = emitter->overrideShader;

    if (!dead) ApplyProgress();
    UpdateMatrix();
}

void Particle::Start() {
    frozen = false;
    dead = false;
    visible = true;
    colorProgress = 1.0f;
    scaleProgress = 1.0f;

    // Whatever an earlier life left scheduled goes first.
    tweenOwner.CancelAll();
    Tweener* engine = Tweener::GetInstance();
    // With curve 0 no tween runs: progress stays at 1 and the particle keeps its start colour for
    // its whole life. Scale works the same way.
    if (colorCurve != 0)
        Tween::To({{&colorProgress, 0.0f}}, colorCurve, colorMode, 0.0f, nullptr, engine, lifetime, &tweenOwner);
    if (scaleCurve != 0)
        Tween::To({{&scaleProgress, 0.0f}}, scaleCurve, scaleMode, 0.0f, nullptr, engine, lifetime, &tweenOwner);

    // Deleted only after the cancel above, so that the old delayed call is gone before its
    // callback is.
    if (deathCallback) tweenOwner.DeleteCallback(deathCallback);
    deathCallback = tweenOwner.MakeCallback([this] { Die(); });
    Tween::DelayedCall(engine, lifetime, deathCallback, &tweenOwner);

    // Must be set before Integrate, which places a path particle by remaining / lifetime, here 1.
    // The zero step adds no motion but sets that position and the velocity-facing rotation before
    // the matrix is built.
    remaining = lifetime;
    Integrate(0.0f);
    UpdateMatrix();
}

void Particle::Die() { dead = true; }

void Particle::Update(float dt) {
    if (dead) return;
    Entity3D::Update(dt);
    Integrate(dt);
    if (!dead) ApplyProgress();
    // Position and scale were written directly, so the matrix has to be marked stale by hand.
    matrixDirty = true;
    // Lowered after Integrate, so a path particle is placed by the time left at the start of the
    // step. The clamp keeps the path parameter from going below 0.
    remaining = std::max(0.0f, remaining - dt);
}

void Particle::ApplyProgress() {
    const float s = scaleProgress;
    // Progress above 1 hides the particle instead of extrapolating past the start scale. Otherwise
    // the blend is linear: start 2, end 4 and progress 0.25 give 4 + (2 - 4) x 0.25 = 3.5.
    if (s > 1.0f)
        scale = glm::vec3(0.0f);
    else
        scale = endScale + (startScale - endScale) * s;
    const float k = colorProgress;
    material.color = Color(endColor.r + (startColor.r - endColor.r) * k, endColor.g + (startColor.g - endColor.g) * k,
                           endColor.b + (startColor.b - endColor.b) * k, endColor.a + (startColor.a - endColor.a) * k);
    if (material.diffuseTexture) material.alpha = material.color.a;
}

void Particle::Integrate(float dt) {
    if (pathParticle) {
        inheritParentTransform = true;
        // The path sets the position afresh at each step, so velocity is cleared to keep motion
        // from building up.
        velocity = glm::vec3(0.0f);
        previousVelocity = glm::vec3(0.0f);
        accelerationAccumulator = glm::vec3(0.0f);
        if (const auto* path = dynamic_cast<const PathParticleEmitter*>(parent)) {
            // Runs from 1 at the start to 0 at the end: with 0.5 of 2 seconds left it is 0.25. A
            // lifetime of zero or less gives 0 instead of a bad division.
            const float t = lifetime > 0.0f ? remaining / lifetime : 0.0f;
            position = path->GetPointOnPath(t) + pathOffset;
        }
    }
    MovableEntity3D::Integrate(dt);
    if (rotateOnVelocity && !billboard) {
        // No rotation looks along a zero velocity or along the up axis
        // itself: the previous one stays.
        const float speed = glm::length(velocity);
        // Written as a negated test so that a NaN speed is caught too.
        if (!(speed > 0.0f) || !std::isfinite(speed)) return;
        const glm::vec3 d = velocity / speed;
        const glm::vec3 up(0.0f, 0.0f, 1.0f);
        if (glm::length(glm::cross(d, up)) < kDegenerate) return;
        // lookAt maps world to view, so its inverse is the rotation that turns the particle along
        // d.
        customRotationMatrix = glm::inverse(glm::lookAt(glm::vec3(0.0f), d, up));
        customRotation = true;
    }
}

void Particle::UpdateMatrix() {
    if (billboard) {
        // The camera can move while the particle stands still, so a billboard is marked stale on
        // every call.
        matrixDirty = true;
        FaceCamera();
    } else if (!rotateOnVelocity) {
        // Drops a rotation left from an earlier billboard or velocity-facing use; a
        // velocity-facing particle keeps the one Integrate set.
        customRotation = false;
    }
    Entity3D::UpdateMatrix();
}

void Particle::FaceCamera() {
    if (!FindScene()) return;
    const Camera3D& camera = scene->camera3D;
    // Under an orthographic camera the direction does not depend on the particle's position, so
    // all billboards share it.
    glm::vec3 f = camera.orthographic ? camera.lookTarget - camera.position : camera.position - position;
    const float length = glm::length(f);
    // The camera on the particle, or looking straight up or down at it,
    // gives no facing rotation: the previous one stays.
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    f /= length;
    // The cross product of the world's up axis (0, 1, 0) and f. Its length falls towards 0 as f
    // nears the vertical, which the next test catches.
    const glm::vec3 right(f.z, 0.0f, -f.x);
    if (glm::length(right) < kDegenerate) return;
    const glm::vec3 up = glm::cross(f, right);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(right, 0.0f);
    m[1] = glm::vec4(up, 0.0f);
    m[2] = glm::vec4(f, 0.0f);
    if (inheritParentTransform && parent && parent->parent) {
        m = glm::inverse(m);
        const auto* holder = dynamic_cast<const Entity3D*>(parent->parent);
        // Of the holder's rotation only the turn about y enters the matrix.
        if (holder) m = glm::rotate(m, holder->rotation.y, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // The members are written only after this test, so a NaN or infinite axis leaves the previous
    // rotation in use.
    if (!IsFinite(glm::vec3(m[0])) || !IsFinite(glm::vec3(m[1])) || !IsFinite(glm::vec3(m[2]))) return;
    customRotationMatrix = m;
    customRotation = true;
}
