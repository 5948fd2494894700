#pragma once
#include <GL/glew.h>

#include "scene/Entity3D.h"

// A picture hung in a scene: one unit per 16 texels of its texture, unlit,
// its clear parts cut away. Every plane draws from one centred unit quad
// made by the first plane constructed; each keeps a model record of its own
// that only borrows the quad's GL names.
class SlideshowPlane : public Entity3D {
public:
    SlideshowPlane();
    ~SlideshowPlane() override;

    // With a texture, scale x and y follow its size; z is left alone.
    void Update(float dt) override;
    // Its texture (when it has one) and place.
    void WriteJSON(JsonWriter& writer) override;
    // The plane draws its own quad: another model is refused, logged.
    void SetModel(ModelData* newModel) override;

    // Builds the shared quad; true. Called only while it is not built.
    static bool BuildSharedQuad();
    // Deletes the quad's GL objects with the context they belong to; the
    // next plane constructed builds it again. No plane may outlive it.
    static void ReleaseQuad();
    static bool QuadBuilt();
    static GLuint QuadVertexArray();
    static constexpr int kQuadVertices = 6;
    // World units per texel.
    static constexpr float kUnitsPerTexel = 0.0625f;

private:
    ModelData* ownModel = nullptr;
};
