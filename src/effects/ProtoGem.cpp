/*
 * Spins an entity at a constant rate and, when activated, tweens its colour and breathing in
 * place. The tween holds pointers into this object, which is why it is registered with tweenOwner
 * and cancelled on destruction.
 */
#include "effects/ProtoGem.h"

#include "app/Tween.h"
#include "platform/TweakBar.h"

ProtoGem::ProtoGem(const glm::vec3& rate) : rotateRate(rate) {
    typeName = "PROTOGEM";
    wantedModelName = "rockChunk0";
}

// The waking tween is the entity's own and is cancelled before the colour
// it drives goes.
ProtoGem::~ProtoGem() { tweenOwner.CancelAll(); }

void ProtoGem::Update(float dt) {
    Entity3D::Update(dt);
    rotation += rotateRate * dt;
}

void ProtoGem::Activate() {
    // A second call would otherwise set the breathing back to zero and start another tween on the
    // same values.
    if (activated) return;
    activated = true;
    // Starts from zero so that the breathing swells up to 0.2 with the tween instead of jumping
    // in.
    breathingMultiplier = 0.0f;
    material.waveEnabled = true;
    breathingDivisor = 0.1f;
    Tween::To({{&material.color.r, 0.0f},
               {&material.color.g, 1.0f},
               {&material.color.b, 0.0f},
               {&material.color.a, 0.75f},
               {&breathingMultiplier, 0.2f}},
              1, 2, 0.0f, nullptr, Tweener::GetInstance(), 10.0f, &tweenOwner);
}

void ProtoGem::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("PROTOGEM");
    WriteVectorJSON(writer, "rotateRate", rotateRate);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void ProtoGem::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "RotateRate", TW_TYPE_DIR3F, &rotateRate, "step=0.01");
}
