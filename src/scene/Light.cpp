/*
 * Runs a light's clock, its marker cube and its brightness. Update hands the clock to the
 * intensity function, and GetCurrentIntensity later multiplies in the value this left behind. A
 * light that is not updated therefore holds its last function value.
 */
#include "scene/Light.h"

#include "platform/TweakBar.h"

#include "app/Tween.h"
#include "scene/LightIntensityFunc.h"
#include "render/ResourceManager.h"
#include "app/Random.h"

Light::Light(int lightId) : id(lightId < 0 ? static_cast<int>(RandomUInt32() % 1048577u) : lightId) {
    typeName = "LIGHT";
    // A light sits where it is told, whatever its owner's transform.
    inheritParentTransform = false;
    material.unlit = true;

    debugCube = new Entity3D();
    debugCube->SetModel(ResourceManager::GetInstance()->GetModel("lightCube"));
    debugCube->SetScale(1.0f, 1.0f, 1.0f);
    debugCube->material.unlit = true;
    debugCube->pickingColor = pickingColor;
    debugCube->typeName = "LIGHT";
    AddChild(debugCube);
}

Light::~Light() {
    // Tweens may still point at these floats, so they are removed before the memory goes.
    for (float* value : {&intensity, &color.r, &color.g, &color.b, &color.a}) Tween::RemoveTweensOf(value);
    delete intensityFunc;
    intensityFunc = nullptr;
}

void Light::SetIntensityFunc(LightIntensityFunc* function) {
    // Without this return, setting the same function again would delete it and keep a dangling
    // pointer.
    if (function == intensityFunc) return;
    delete intensityFunc;
    intensityFunc = function;
}

void Light::Update(float dt) {
    Entity3D::Update(dt);
    clock += dt;
    if (debugCube) debugCube->material.color = color;
    if (intensityFunc) intensityFunc->Update(clock);
}

float Light::GetCurrentIntensity() {
    // Reading the stored value does not refresh it: that takes a call on the linked light.
    if (linkedLight)
        functionValue = linkedLight->functionValue;
    else
        functionValue = intensityFunc ? intensityFunc->value : 1.0f;
    return intensity * functionValue * factor;
}

void Light::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    if (intensityFunc) TwAddVarRW(bar, "FunctionSpeed", TW_TYPE_FLOAT, &intensityFunc->speed, "step=0.01");
}
