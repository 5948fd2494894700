#pragma once
#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "render/Color.h"

// The parsed content of one emitter file: a plain value, copied whole into
// every emitter that uses it. Field defaults are those of a file whose
// "properties" object is empty.
struct EmitterDefinition {
    float lifetime = 1.0f;
    float lifetimeRange = 0.0f;
    glm::vec3 offset{0.0f};
    glm::vec3 range{0.0f};
    glm::vec3 angles{0.0f};
    glm::vec3 angleRange{0.0f};
    glm::vec3 startScale{0.0f};
    glm::vec3 startScaleRange{0.0f};
    glm::vec3 endScale{0.0f};
    glm::vec3 endScaleRange{0.0f};
    std::string scaleTween;
    std::string scaleEase;
    std::string colorTween;
    std::string colorEase;
    glm::vec3 startVelocity{0.0f};
    glm::vec3 startVelocityRange{0.0f};
    glm::vec3 startAngularVelocity{0.0f};
    glm::vec3 startAngularVelocityRange{0.0f};
    glm::vec3 gravity{0.0f};
    glm::vec3 drag{1.0f};
    float angularDrag = 1.0f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color startColorRange{0.0f, 0.0f, 0.0f, 0.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColorRange{0.0f, 0.0f, 0.0f, 0.0f};
    float chanceOfParticle = 1.0f;
    float frequency = 1.0f;  // seconds between emission attempts
    int burstCount = 1;
    std::string model;
    std::string diffuseTexture;
    std::string normalTexture;
    std::string specularTexture;
    Color specularValue{0.0f, 0.0f, 0.0f, 0.0f};
    float specularIntensity = 1.0f;
    float envStrength = 0.0f;
    std::string envMap;  // read, but particles get no environment map from it
    bool unlit = false;
    int blend = 0;
    bool rotateOnVelocity = false;
    bool billboard = false;
    bool parentTransform = false;
    bool fog = true;

    // "Sine" 1 ... "Back" 10, compared exactly; anything else 0 (no tween).
    static int CurveIndex(const std::string& name);
    // "easeIn" 0, "easeOut" 1, anything else 2 (in and out).
    static int EaseMode(const std::string& name);

    // Every definition read so far, by emitter file name, for the whole run.
    static std::map<std::string, EmitterDefinition>& Cache();
};
