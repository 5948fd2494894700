#pragma once
#include <vector>

#include "effects/SceneLightHolder.h"
#include "scene/Entity3D.h"

class PointLight;

// The spiral tower's turning section: its shell, two light bars, four
// spheres and four pieces of debris that bob and turn, and two lights that
// stay beside the bars in world space, one flickering and one steady. Each
// bar glows with the fourth power of its light's current intensity.
// Everything is fixed here; the scene record only places it.
class RotatingSpiralSection : public Entity3D {
public:
    RotatingSpiralSection();
    ~RotatingSpiralSection() override;

    void Update(float dt) override;
    // The lights enter the scene's lists after the entity and its children.
    void OnAddedToScene(SceneManager* newScene) override;
    void OnRemovedFromScene(SceneManager* oldScene) override;
    void WriteJSON(JsonWriter& writer) override;

    // Moves the lights beside the bars: on the section's local x axis,
    // 430 k from the translation of its current model matrix.
    void PlaceLights();

    static constexpr float kSectionScale = 1.1f;
    static constexpr float kOffsetScale = kSectionScale / 1.25f;  // k

    float spinSpeed = -0.15f;  // about y, radians per second
    Entity3D* sectionModel = nullptr;
    Entity3D* lightBarA = nullptr;
    Entity3D* lightBarB = nullptr;
    std::vector<Entity3D*> spheres;
    std::vector<Entity3D*> debris;
    float clock = 0.0f;
    float sectionScale = kSectionScale;
    PointLight* lightA = nullptr;  // the holder's
    PointLight* lightB = nullptr;

private:
    SceneLightHolder lights;
};
