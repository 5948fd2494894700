#pragma once
#include <string>
#include <vector>

#include "scene/Entity3D.h"
#include "scene/TweenableParameter.h"

class MeshData;

// What the two perturbed models share: a model bent every frame towards
// forceCount points that drift over a sphere of radius globalOffset about
// its origin, with its triangle normals recomputed, and one marker cube per
// point (shown while drawHelpers is on).
//
// The bending is written into the vertex buffers the entity draws from.
// Models are shared between entities, so the entity draws a private copy
// of the mesh it is given and bends only that: every other object of the
// same model keeps its shape.
//
// Its animated value is a factor on the strength (1 unless a sequence
// drives it), so that a sequence can fade the bending in and out.
class PerturbedModel : public Entity3D, public TweenableParameter {
public:
    // One force point, in the model's space.
    struct Force {
        float radius;
        float strength;
        float x, y, z;
    };

    PerturbedModel(float speed, float globalRadius, int forceCount, float globalStrength, float globalOffset);
    ~PerturbedModel() override;

    // Takes a private copy of the model's mesh (see above).
    void SetModel(ModelData* newModel) override;
    float* GetTweenableParameter() override { return &strengthFactor; }

    // Empties the forces and throws every child away (deleted), then makes
    // forceCount forces and their marker cubes.
    void BuildForces();
    // Each force onto its place on the sphere at this forceTime.
    void UpdateForces();
    // deformedPositions from the mesh's loaded positions, pulled by every
    // force in turn, and uploaded.
    void DeformVertices();
    // One unnormalised normal per triangle, from the deformed positions,
    // given to its three vertices; uploaded and kept as the mesh's normals.
    void RecomputeNormals();

    // A count past it would make thousands of marker cubes and weigh every
    // vertex against each: it is held there.
    static constexpr int kMaxForceCount = 256;

    std::vector<Force> forces;
    std::vector<float> deformedPositions;
    float forceTime = 0.0f;
    float speed;
    int forceCount;
    bool drawHelpers = false;
    int builtForceCount;
    float globalStrength;
    float globalRadius;
    float globalOffset;
    float strengthFactor = 1.0f;

protected:
    // Steps 2 to 4 of an update: rebuild on a changed count, advance the
    // clock, move the forces and bend the mesh. False when the frame time is
    // no number (logged once; the model keeps its last shape).
    bool StepForces(float dt);
    // The marker cubes onto the forces, shown while drawHelpers is on.
    void PlaceHelpers();
    // The private copy, or null without a usable one.
    MeshData* BentMesh() const;
    // Keys of a plain entity's record that the perturbed writers take over,
    // each under the condition and in the form of Entity3D::WriteJSON.
    static void WriteFlagJSON(JsonWriter& writer, const char* key, bool value);
    static void WriteNameJSON(JsonWriter& writer, const char* key, const std::string& value);
    // "breathing" with its multiplier (and speed), while breathing.
    void WriteBreathingJSON(JsonWriter& writer);
    // "cubemapProbeID" and "controlProbeTransform", when set.
    void WriteProbeJSON(JsonWriter& writer);
    // "globalStrength", "globalRadius", "globalOffset", "speed", "forceCount".
    void WriteForceKeys(JsonWriter& writer);
    void AddForceTweakBarVars(CTwBar* bar);

private:
    bool badTimeReported = false;
};
