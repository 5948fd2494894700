#pragma once
#include <cstdint>
#include <vector>

#include "effects/ScanObject.h"

// A flat-sided tube built in code and drawn as a scan object: every frame
// its radius swells with moving sines and its rings scroll along its axis
// (+z), a segment that passes the far end coming back at the start whole.
// Owns its mesh; rebuilds it only when its side or segment count changes.
class NoiseTube : public ScanObject {
public:
    // The built radius is 5, times radius. Counts outside 2..kMaxCount are
    // clamped (logged): a tube needs two sides and two segments, and the
    // mesh grows with their product.
    static constexpr int32_t kMaxCount = 1024;

    NoiseTube(float radius, int32_t sidecount, int32_t segments, float noiseSpeed, float scrollSpeed);
    ~NoiseTube() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    // The tube draws the mesh it builds: a model given by a scene is
    // refused.
    void SetModel(ModelData* newModel) override;

    void BuildMesh();
    void UpdateMesh();
    // Positions after the last UpdateMesh, three floats a vertex.
    const std::vector<float>& GetWorkingPositions() const { return working; }
    int32_t GetBuiltSidecount() const { return builtSidecount; }
    int32_t GetBuiltSegments() const { return builtSegments; }

    int32_t sidecount;
    int32_t segments;
    float radius;
    float noiseTime = 0.0f;
    float noiseSpeed;
    // Segments per second.
    float scrollSpeed;
    // Kept below segments from above; no lower bound.
    float scroll = 0.0f;

private:
    // Clamps both counts into 2..kMaxCount, logging each one changed.
    void ClampCounts();

    std::vector<float> working;
    int32_t builtSidecount;
    int32_t builtSegments;
};
