/*
 * Hangs a magnet head from a simulated rope and moves, energises and lights it. Lower, Raise,
 * Energise and Deenergise change just targets, flags and a countdown; Update turns them into
 * motion and glow frame by frame. The head's place is the rope's last particle plus the magnet's
 * own translation, so travel works by sliding origin.y. The glow light is owned here but listed by
 * the scene, and glowLightScene records which list it must leave before it is deleted.
 */
#include "puzzles/ElectroMagnet.h"

#include <cmath>

#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "app/Random.h"
#include "nature/Rope.h"
#include "render/ResourceManager.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"

namespace {

const float kHalfPi = 1.5707964f;
// A frame longer than this is taken as this long: a stall must not fling
// the head past its target and back.
const float kLongestFrame = 0.25f;

float UsableFrame(float dt) {
    if (!(dt > 0.0f)) return 0.0f;  // NaN too
    return dt < kLongestFrame ? dt : kLongestFrame;
}

// The rope must be a length the room can hold and the frame can draw.
float UsableRope(float ropeLength) {
    if (std::isfinite(ropeLength) && ropeLength >= 0.0f && ropeLength <= ElectroMagnet::kLongestRope)
        return ropeLength;
    Log::Write("An ELECTROMAGNET's rope of " + LogNumber(ropeLength) + " is no length from 0 to 1000; it is 30 long.");
    return 30.0f;
}

}  // namespace

ElectroMagnet::ElectroMagnet(float length) : ropeLength(UsableRope(length)) {
    typeName = "ELECTROMAGNET";
    origin.y = raisedOffset;
    ResourceManager* resources = ResourceManager::GetInstance();
    material.diffuseTexture = resources->GetTexture("electroMagnet_texture", true);
    material.glossTexture = resources->GetTexture("electroMagnet_gloss", true);
    material.envStrength = 0.2f;

    // Placed in world space at the rope's end each frame.
    headPart = new Entity3D();
    headPart->wantedModelName = "electroMagnet";
    headPart->inheritParentTransform = false;
    headPart->pickingColor = pickingColor;
    AddChild(headPart);

    lightPart = new Entity3D();
    lightPart->wantedModelName = "electroMagnet_light";
    lightPart->material.unlit = true;
    lightPart->material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    headPart->AddChild(lightPart);

    rope = new Rope();
    RopeParameters params;
    params.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    params.start = glm::vec3(0.0f);
    params.end = glm::vec3(0.0f, -ropeLength, 0.0f);
    params.thickness = 0.35f;
    params.startAnchor = true;
    params.endAnchor = false;
    params.swayMagnitude = 0.001f;
    params.swayTurnSpeed = 0.001f;
    params.gravityMagnitude = 0.5f;
    rope->Setup(ropeLength, 2.0f, params);
    rope->SetPosition(0.0f, 0.0f, 0.0f);
    rope->material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    AddChild(rope);

    glowLight = new PointLight(-1);
    glowLight->Set(0.0f, 4.0f, Color(1.0f, 0.0f, 0.0f, 1.0f), glm::vec3(0.0f));
}

ElectroMagnet::~ElectroMagnet() {
    if (glowLightScene) glowLightScene->RemovePointLight(glowLight);
    glowLight->MarkForRemoval();
    delete glowLight;
    glowLight = nullptr;
}

void ElectroMagnet::OnAddedToScene(SceneManager* newScene) {
    Entity3D::OnAddedToScene(newScene);
    RegisterGlowLight(newScene);
}

void ElectroMagnet::RegisterGlowLight(SceneManager* held) {
    // Update calls this on every active frame: the same scene again returns here, so the light is
    // listed once, and a new scene gets it after the old list has let it go.
    if (!held || glowLightScene == held) return;
    if (glowLightScene) glowLightScene->RemovePointLight(glowLight);
    glowLight->markedForRemoval = false;
    held->AddPointLight(glowLight);
    glowLightScene = held;
}

// The scene's list would otherwise keep a light that dies with the magnet.
void ElectroMagnet::OnRemovedFromScene(SceneManager* oldScene) {
    if (glowLightScene) glowLightScene->RemovePointLight(glowLight);
    glowLightScene = nullptr;
    Entity3D::OnRemovedFromScene(oldScene);
}

void ElectroMagnet::Update(float dt) {
    Entity3D::Update(dt);
    if (!active) return;
    // A magnet added to a parent already in a scene is told of no scene.
    RegisterGlowLight(AttachedScene());
    dt = UsableFrame(dt);
    headPart->SetMaterial(material);

    UpdateMatrix();
    const glm::vec3 t(modelMatrix[3]);
    const std::vector<RopeParticle*>& chain = rope->particles;
    // A rope of no length has no end to hang the head from.
    if (chain.size() >= 2) {
        RopeParticle* q = chain.back();
        const RopeParticle* p = chain[chain.size() - 2];
        q->gravityScale = 2.0f;
        headPart->position = q->position + t;
        // The angle is that of the second-last particle seen from the last: directly above gives
        // no tilt, 0.1 radians aside gives 0.125, since the lean is exaggerated by a quarter.
        headPart->rotation = glm::vec3(
            0.0f, 0.0f, (std::atan2(p->position.y - q->position.y, p->position.x - q->position.x) - kHalfPi) * 1.25f);
        if (energised) {
            // A random value from 0 to 1 becomes a shift of at most 0.005 either way, the same on
            // all three axes. The head was placed before it, so the tremble shows from the next
            // frame.
            const float u = static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0));
            const float d = (2.0f * u - 1.0f) * 0.005f;
            q->position += glm::vec3(d);
        }
    } else {
        headPart->position = t;
    }

    const float step = moveSpeed * dt;
    // Both tests run in turn: from -0.05 towards 0 with a step of 0.1, the offset goes to 0.05 and
    // straight back to -0.05. The head can thus rest within a step of its target without reaching
    // it, which is why arrival is tested against the step, with a little over for rounding.
    if (origin.y < targetOffset) origin.y += step;
    if (origin.y > targetOffset) origin.y -= step;
    if (lowered && std::fabs(origin.y - targetOffset) <= step * 1.0001f) arrived = true;

    if (energiseCountdown > 0.0f) {
        energiseCountdown -= dt;
        if (energiseCountdown <= 0.0f) {
            energiseCountdown = 0.0f;
            energised = true;
        }
    }

    // Closes a twentieth of the remaining gap per update, whatever dt is: from dark, 0.05, then
    // 0.0975.
    glow += ((energised ? 1.0f : 0.0f) - glow) * 0.05f;
    lightPart->material.color = Color(glow, 0.0f, 0.0f, 1.0f);
    glowLight->position = GetHeadPosition() + glm::vec3(0.0f, -3.38f, 0.0f);
    glowLight->intensity = glow;
}

// A repeated call returns early, so it cannot clear arrived on a head already down. A pending
// countdown is dropped, but a magnet already energised stays so.
void ElectroMagnet::Lower() {
    if (lowered) return;
    lowered = true;
    targetOffset = loweredOffset;
    energiseCountdown = 0.0f;
    arrived = false;
}

void ElectroMagnet::SetLowered() {
    lowered = true;
    targetOffset = loweredOffset;
    origin.y = loweredOffset;
    arrived = true;
}

void ElectroMagnet::Raise() {
    if (!lowered) return;
    lowered = false;
    targetOffset = raisedOffset;
    energiseCountdown = 0.0f;
    arrived = false;
}

// Starts a full second, again if called twice. Update does the energising when it runs out; a
// Lower or Raise that changes direction cancels it.
void ElectroMagnet::Energise() { energiseCountdown = 1.0f; }

bool ElectroMagnet::Deenergise() {
    if (!lowered) return false;
    energised = false;
    // Without this, an Energise still counting down would switch the magnet back on.
    energiseCountdown = 0.0f;
    return true;
}

glm::vec3 ElectroMagnet::GetHeadPosition() {
    headPart->UpdateMatrix();
    return glm::vec3(headPart->modelMatrix[3]);
}

void ElectroMagnet::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("ELECTROMAGNET");
    WriteNumberJSON(writer, "ropeLength", ropeLength, 30.0f);
    writer.Key("startLowered");
    writer.Bool(startLowered);
    WriteTransformJSON(writer);
    writer.EndObject();
}
