#pragma once
#include <GL/glew.h>

#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// One speck of a twinkle volume: a tiny unlit square that wanders about its
// resting point on three slow sines and turns about y. It updates as a
// child of its volume but never draws itself: the volume draws all of its
// twinkles in one instanced call from the first one's quad and material.
//
// Every twinkle draws from one quad (0..1 in x and y at z 0, six vertices,
// no normals or texture coordinates) built by the first twinkle. Each
// twinkle keeps a model record of its own over the quad's GL names, which
// it clears before that record goes, so the quad outlives every twinkle.
class Twinkle : public Entity3D {
public:
    Twinkle();
    ~Twinkle() override;

    void Update(float dt) override;

    // Builds the shared quad; called by the first twinkle.
    static void BuildSharedQuad();
    // Deletes the quad's GL objects with the context they belong to; the
    // next twinkle made builds it again.
    static void ReleaseSharedQuad();
    static bool SharedQuadBuilt();
    static constexpr int kQuadIndices = 6;

    glm::vec3 basePoint{0.0f};
    float phase;
    float radius = 0.5f;
    float speed = 1.0f;
};
