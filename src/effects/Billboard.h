#pragma once
#include <GL/glew.h>

#include "scene/Entity3D.h"

// A unit quad that turns to face the scene's camera at every matrix update,
// sized by its material's diffuse texture: W x H hundredths of a unit under
// a perspective camera, W x H units under an orthographic one. Every
// billboard of the program draws from one quad (0..1 in x and y at z 0),
// made by the first billboard constructed and kept while its context lives.
class Billboard : public Entity3D {
public:
    Billboard();
    ~Billboard() override;

    // Children first, then the quad; nothing without a scene or a quad.
    void Draw(char pass, Entity* exclude = nullptr) override;
    // The entity's matrix, then the turn for the next one.
    void UpdateMatrix() override;
    void BindUniforms(Shader* shader) override;
    // Origin, scale and rotation matrix from the camera, taking effect at the
    // next matrix build. Without a texture to size it by there is nothing to
    // turn: it waits for one.
    virtual void TurnToCamera();

    // Builds the shared quad; true. Called only while it is not built.
    static bool InitQuad();
    // Deletes the quad's GL objects with the context they belong to; the
    // next billboard constructed builds it again.
    static void ReleaseQuad();
    static bool QuadBuilt();
    static GLuint QuadVertexArray();
    static constexpr int kQuadVertices = 6;

private:
    void UploadFog(Shader* shader);
};
