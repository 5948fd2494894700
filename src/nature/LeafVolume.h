#pragma once
#include <GL/glew.h>

#include <vector>

#include <glm/vec4.hpp>

#include "scene/Entity3D.h"

class FallingLeaf;
class Shader;

// A box of falling leaves centred on the volume's origin. The leaves are
// its children and update as such, but only the volume draws them: their
// matrices go to the GL as four columns per leaf and one instanced call
// draws them all from the first leaf's quad and material. The volume never
// draws into the picking pass.
class LeafVolume : public Entity3D {
public:
    LeafVolume(int width, int height, int depth, float density, float gravity, bool followCamera);
    ~LeafVolume() override;

    void Draw(char pass, Entity* exclude = nullptr) override;
    // For a pass that draws the volume with a shader of its own.
    void BindUniforms(Shader* shader) override;
    // Fills the box: width x height x depth x density leaves, truncated; a
    // count that is no positive number makes none, one past kMaxLeaves is
    // logged and capped. Called once, after the colour is set.
    virtual void Generate();

    // The leaves one Generate makes for these values.
    static int LeafCount(float width, float height, float depth, float density, bool* capped = nullptr);
    size_t LeafTotal() const { return leaves.size(); }
    const std::vector<FallingLeaf*>& Leaves() const { return leaves; }
    // The draws the volume issued since it was made.
    int DrawCalls() const { return drawCalls; }

    static constexpr int kMaxLeaves = 20000;

    float width = 0.0f, height = 0.0f, depth = 0.0f;
    float density = 0.0f;
    float gravity = 1.0f;
    bool followCamera = true;

protected:
    // Takes one more leaf (or flake) as an owned child of the box.
    void AddLeaf(FallingLeaf* leaf);
    // The GL objects and the per-leaf columns, sized to the leaves.
    void PrepareInstances();
    // Writes every leaf's columns and uploads them.
    void UploadInstances();
    // One instanced draw of all leaves with the named shader; texture
    // coordinates only for a textured one.
    void DrawLeaves(const char* shaderName, bool textured, bool depthWrites);

    GLuint vertexArray = 0;
    GLuint instanceBuffers[4] = {0, 0, 0, 0};
    std::vector<glm::vec4> instanceColumns[4];
    std::vector<FallingLeaf*> leaves;  // the children, in order; owned as children
    int drawCalls = 0;
};
