#include "puzzles/Cog.h"

#include <cmath>

#include "app/Callback.h"
#include "app/Tween.h"
#include "items/Pickup.h"
#include "platform/TweakBar.h"

namespace {

const int kBack = 10;
const int kInOut = 2;

}  // namespace

Cog::Cog(bool notched, std::string model, float speed, float notchSize)
    : notched(notched), notchSize(notchSize), speed(speed) {
    typeName = "COG";
    pickable = true;
    if (model.empty()) model = "gearLarge";
    // Taken up by the first update, which logs a name that is no model.
    wantedModelName = model;
}

Cog::~Cog() {
    // The step tween drives the angle and completes into this cog; the
    // pending notch sound goes with it.
    Tween::RemoveTweensOf(&rotation.z);
    tweenOwner.CancelAll();
}

void Cog::PlayNotchSound() { Pickup::playSound("exterior/ExteriorNotchCog", 0, 1.0f, 0.0f); }

void Cog::Update(float dt) {
    Entity3D::Update(dt);
    if (!notched || stepping) {
        if (!notched) rotation.z += speed * dt;
        return;
    }
    // A standing cog takes no step: its step would last forever, or less
    // than no time.
    if (speed == 0.0f || !std::isfinite(speed)) return;
    const float duration = 1.0f / std::fabs(speed);
    stepping = true;
    Tweener* engine = Tweener::GetInstance();
    if (useNotchSound) {
        if (!notchSoundCallback) notchSoundCallback = tweenOwner.MakeCallback([] { PlayNotchSound(); });
        Tween::DelayedCall(engine, duration + 0.75f, notchSoundCallback, &tweenOwner);
    }
    if (!endStepCallback) endStepCallback = tweenOwner.MakeCallback([this] { EndStep(); });
    Tween::To({{&rotation.z, rotation.z + notchSize}}, kBack, kInOut, 0.0f, endStepCallback, engine, duration,
              &tweenOwner);
}

void Cog::WriteMaterialAndTurn(JsonWriter& writer) {
    material.WriteJSON(writer);
    writer.Key("speed");
    writer.Double(speed);
    writer.Key("notchSize");
    writer.Double(notchSize);
    writer.Key("notched");
    writer.Bool(notched);
}

void Cog::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("COG");
    writer.Key("useNotchSound");
    writer.Bool(useNotchSound);
    writer.Key("model");
    writer.String(wantedModelName.c_str());
    WriteMaterialAndTurn(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void Cog::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Speed", TW_TYPE_FLOAT, &speed, "step=0.01");
}
