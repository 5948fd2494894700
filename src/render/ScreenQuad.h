#pragma once
#include <GL/glew.h>

#include <glm/glm.hpp>

class Shader;
class Texture2D;

// The one full-screen quad that every full-screen draw shares: a unit
// square (0..1 in x and y) as two triangles with matching texture
// coordinates. Built on first use, released at shutdown.

// Makes new GL objects on every call: callers test the built flag first
// (EnsureScreenQuad does that for them).
void InitScreenQuad();
void EnsureScreenQuad();
void ReleaseScreenQuad();
// Binds the quad's vertex array and feeds its positions and texture
// coordinates to the shader's attributes, building the quad if needed.
void BindScreenQuad(const Shader* shader);
// Disables those attributes again and unbinds the vertex array.
void UnbindScreenQuad(const Shader* shader);

// Draws the texture on the quad with the shader over the bound framebuffer.
// Without useGivenProjection the quad covers the whole viewport through
// orthographic(0, 1, 0, 1, 0, farPlane). Leaves no program, depth test on,
// blending off.
void DrawScreenQuad(Texture2D* texture, Shader* shader, float farPlane, bool blend, bool useGivenProjection,
                    const glm::mat4& model, const glm::mat4& projection);

// The narrower form the full-screen passes share. With programPrepared the
// caller has made the shader current and set its uniforms, so alpha
// multiplier and diffuse value are left alone. A null texture leaves the
// textures the caller bound.
void DrawScreenQuadPass(Texture2D* texture, Shader* shader, bool programPrepared, float farPlane, bool blend,
                        bool useGivenProjection, const glm::mat4& model, const glm::mat4& projection);

// The quad over the whole viewport at one window depth (0 to 1), drawn with
// the prepared program where the depth test with func passes against the
// bound framebuffer's depth, which it leaves as it was: a pass that changes
// only the pixels of a range of depths is shaded only there. Leaves no
// program, depth test on with GL_LESS and depth writes on, blending off.
void DrawScreenQuadAtDepth(Shader* shader, float depth, GLenum func);
