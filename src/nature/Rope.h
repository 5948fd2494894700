#pragma once
#include <vector>

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "nature/RopeParameters.h"
#include "nature/RopeParticle.h"
#include "render/Color.h"
#include "scene/Entity3D.h"

class MeshData;

// A chain or net of point masses moved by a Verlet step, held together by
// distance constraints and pushed by a random sway: the base of ropes, the
// cloth and the deck's cable. Each frame runs exactly one step of each,
// whatever the frame time (Update).
//
// Owns its particle records and its generated model, a six-sided tube
// whose rings are rebuilt from the particles every frame.
class Rope : public Entity3D {
public:
    Rope();
    ~Rope() override;

    // Integrate, RelaxConstraints, UpdateMesh, the sway when its magnitude
    // is above 0 (felt at the next step), then the entity's own update. A
    // step of NaN or below 0 counts as 0, one beyond any frame's as the
    // longest frame.
    void Update(float dt) override;

    void WriteJSON(JsonWriter& writer) override;

    // ceil(length / connectionLength) particles along start to end, the
    // last at the end but a step short in its previous position (so a free
    // end starts moving toward it); the mesh; the anchors. Lengths that give
    // under two particles, or none that can be counted, give none, logged.
    virtual void CreateParticles();
    // One pass over consecutive pairs toward the connection length, split
    // by mass, per axis: a pinned particle leaves its share to the other,
    // and a pair pinned on an axis still moves on it. With the z limit both
    // z values are clamped after each pair.
    virtual void RelaxConstraints(float dt);
    virtual void UpdateMesh(float dt);
    virtual void BuildMesh();

    // Copies the values, gives the tube six sides, lays out the particles
    // (through the virtual table) and moves the entity to the start.
    void Setup(float newLength, float newConnectionLength, const RopeParameters& params);
    // Gravity on y scaled by dt; x' = 1.99 x - 0.99 x_prev + a_x (z alike),
    // y' = 1.97 y - 0.97 y_prev + a_y, the acceleration unscaled; a pinned
    // axis keeps its value. Zeroes the accelerations.
    void Integrate(float dt);
    // Turns the sway's phase on and pushes every particle that is free on
    // x (and, more weakly and at random, on z); draws random numbers.
    void ApplySway(float dt);

    // Beyond this a rope is cut short, logged: the frame would not keep up.
    static constexpr int kMostParticles = 10000;
    // The particles a length in pieces makes: 0 when that is under two or no
    // number, kMostParticles at most.
    static int ParticleCount(float ropeLength, float pieceLength);
    // Two triangles per side of each segment of a tube of count rings.
    static std::vector<unsigned int> TubeIndices(size_t count, int sides);
    // Six points round the z axis at radius thickness / 2, w 0.
    static std::vector<glm::vec4> RingProfile(float ropeThickness);
    // Unit segment directions (true square root), the last repeated, so one
    // per particle; a segment of no length gives (0, 0, 0).
    static void TubeDirections(const std::vector<RopeParticle*>& chain, std::vector<glm::vec3>& out);
    // The ring of every particle turned across its direction (left as it is
    // along exactly +y), moved to the particle: 3 floats per vertex.
    static void TubePositions(const std::vector<RopeParticle*>& chain, const std::vector<glm::vec3>& directions,
                              const std::vector<glm::vec4>& profile, std::vector<float>& out);

    // Owned records.
    std::vector<RopeParticle*> particles;
    float swayMagnitude = 0.0f;
    float swayTurnSpeed = 0.0f;
    float gravityMagnitude = 0.0f;
    float connectionLength = 15.0f;
    float length = 0.0f;
    // Kept with the rope; the material gives the drawn colour.
    Color paramColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    float thickness = 0.0f;
    bool startAnchor = true;
    bool endAnchor = true;
    int sideCount = 0;
    bool useZLimit = false;
    float zMax = 0.0f;
    float zMin = 0.0f;
    float swayPhase = 0.0f;
    // The unit direction of every segment at the last mesh refresh.
    std::vector<glm::vec3> segmentDirections;
    // The mesh's cross-section, (x, y, 0, 0) points.
    std::vector<glm::vec4> crossSection;

protected:
    // The step the simulation takes for a frame of dt seconds.
    static float UsableStep(float dt);
    void DeleteParticles();
    // Replaces the generated model by a new one with one mesh and its GL
    // buffers, owned by this entity; the new mesh.
    MeshData* InstallGeneratedMesh();
    static void UploadArray(GLuint buffer, const std::vector<float>& data, GLenum usage);
    // Into the vertex array's index buffer.
    static void UploadIndices(const MeshData* mesh, const std::vector<unsigned int>& indices);
    // The mesh this rope generated, if any.
    MeshData* GeneratedMesh() const;
    // The rope's own keys after "name", shared by the wire.
    void WriteOverrideShaderJSON(JsonWriter& writer);
};
