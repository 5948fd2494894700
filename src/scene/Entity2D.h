#pragma once
#include <GL/glew.h>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "scene/Entity.h"

// A screen-space rectangle in the 2D layer, in window pixels with y down.
// Every 2D entity draws the one process-wide unit quad, scaled to its size;
// only an entity that shows part of its texture keeps a texture-coordinate
// buffer of its own.
class Entity2D : public Entity {
public:
    Entity2D();
    ~Entity2D() override;

    void Update(float dt) override;
    // An invisible entity hides its children too; a non-drawable one draws
    // only its children.
    void Draw(char pass, Entity* exclude = nullptr) override;
    void UpdateMatrix() override;
    // Appends (the index is ignored); the child finds its scene when it is
    // first drawn.
    void AddChild(Entity* child, int index = -1) override;
    virtual void SetOrigin(float x, float y);

    // The first call of the program builds the shared quad, so it needs the
    // GL context.
    void SetPosition(float x, float y);
    // What the children build on: position, rotation, scale and the origin
    // step, without the size and without this entity's own parent.
    glm::mat4 GetMatrix() const { return childMatrix; }
    void BindUniforms(Shader* shader);

    static bool InitSharedQuad();
    // Shutdown: releases the shared quad; a later SetPosition builds it anew.
    static void DestroySharedQuad();
    static bool SharedQuadBuilt() { return sharedQuadBuilt; }
    // The shared quad's GL names, built first when needed, for flat pieces
    // of the world that draw the same unit square; they must not delete
    // them.
    static void GetSharedQuad(GLuint& vertexArray, GLuint& positions, GLuint& texCoords, GLuint& indices);

    glm::vec2 position{0.0f};
    // In pixels from the quad's (0, 0) corner; the point that lands on the
    // position and about which the rectangle turns and scales.
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    // 0 in either component: the diffuse texture's size is used.
    glm::vec2 size{0.0f};
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // u, v, width, height
    float rotation = 0.0f;                     // radians about z
    float depth = 0.0f;
    bool drawable = true;
    glm::mat4 childMatrix{1.0f};
    GLuint uvBuffer = 0;  // owned; made the first time uvRect is not the default

private:
    bool HasDefaultUvRect() const;
    // A quad of alpha 0 blended without depth writes changes no pixel: such
    // sprites (hidden hover looks, faded labels) are common in menus, and
    // each draw costs a pass over its pixels.
    bool LeavesPixelsUnchanged() const;

    static bool sharedQuadBuilt;
    static GLuint sharedVertexArray;
    static GLuint sharedPositionBuffer;
    static GLuint sharedTexCoordBuffer;
    static GLuint sharedIndexBuffer;
};
