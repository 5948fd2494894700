#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "effects/LightObject.h"

// A glowing tube swept through a row of control points, a point light
// riding on each. A travelling sine wave, times a random factor per light
// redrawn every randTime seconds, sets both how far each light reaches and
// how thick the tube is there, so pulses of light and swelling run along
// it. The mode chooses how the points move:
//   0 a straight row along x;  1 a ring spiralling down;  2 the same,
//   closed to a point at both ends;  3 a still ring whose points bob;
//   4 the straight row closed at both ends;  5 a still row lit by the
//   random factors alone;  6 a bobbing ring that breathes in and out.
// Any other mode leaves the points where they are.
// The tube is its own mesh (rings of sideCount corners, turned across the
// way to the next point), drawn unlit in the material's colour.
class LightSnake : public LightObject {
public:
    // A tube needs two points to have a direction and three corners to
    // have an inside; beyond the caps every point is a light of the scene
    // and the mesh grows with both. Counts outside are clamped, logged.
    static constexpr int32_t kMaxControlPoints = 256;
    static constexpr int32_t kMaxSides = 256;

    LightSnake(int32_t snakeMode, int32_t pointCount, int32_t sides, float wavelength, float magnitude);
    ~LightSnake() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    // The snake draws the tube it builds: a model given by a scene is
    // refused, logged.
    void SetModel(ModelData* newModel) override;
    void Build() override;
    // The tube round the current points; dt is not used.
    void UpdateMesh(float dt) override;

    // One frame of the mode: its clocks, the multipliers, the points.
    void UpdateCurve(float dt);
    // The travelling wave and the end envelope at point i.
    float Wave(float i) const;
    float Envelope(float i) const;

    int32_t controlPointCount;
    int32_t sideCount;
    float waveLength;
    float waveMagnitude;
    float waveTime = 0.0f;
    float spacing = 1.0f;
    float speed = 1.0f;
    float RingRadius = 16.0f;
    float SpiralSpread = 1.0f;
    float Swirl = 1.0f;
    float SpiralDistance = 1.0f;
    float SpiralSpeed = 1.0f;
    float spiralAngle = 0.0f;
    float spiralDrop = 0.0f;
    float SpiralDownSpeed = 0.0f;
    float RingRadiusSpeed = 1.0f;
    float breathTime = 0.0f;
    int32_t mode;
    float randTimer = 1.0f;
    float randBottom = 0.0f;
    float randTime = 1.0f;
    std::vector<float> randomFactors;
    std::vector<glm::vec4> ringProfile;
    std::vector<glm::vec3> controlPoints;

private:
    void ClampCounts();
    // The ring position of point i at the current spiral angle.
    glm::vec3 RingPoint(float i, float n) const;
};
