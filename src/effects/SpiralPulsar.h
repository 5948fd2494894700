#pragma once
#include "effects/SceneLightHolder.h"
#include "scene/Entity3D.h"

class PointLight;
class SpotLight;

// A pulsar of the spiral tower: a cup whose core floats up and down over it
// inside a spinning, mirror-black flange, and a slowly pulsing light at the
// core whose intensity the core glows with (never below a grey of 0.2). The
// light stands in world space; its reach follows the pulsar's scale.
class SpiralPulsar : public Entity3D {
public:
    // The scene record builds it with a point light; the pulsar section's
    // last six carry spot lights.
    explicit SpiralPulsar(bool useSpotLight);
    ~SpiralPulsar() override;

    void Update(float dt) override;
    // The light enters the scene's lists after the entity and its children.
    void OnAddedToScene(SceneManager* newScene) override;
    void OnRemovedFromScene(SceneManager* oldScene) override;
    void WriteJSON(JsonWriter& writer) override;

    // The light to the translation of the core's current model matrix, its
    // radius 80 x this scale x (x the parent's, when inheriting).
    void PlaceLight();

    float spinSpeed = 1.0f;  // the flange, about y, radians per second
    Entity3D* body = nullptr;
    Entity3D* core = nullptr;
    Entity3D* flange = nullptr;
    float clock = 0.0f;
    PointLight* pointLight = nullptr;  // the holder's; null with a spot light
    SpotLight* spotLight = nullptr;    // the holder's; null with a point light

private:
    SceneLightHolder lights;
};
