#pragma once
#include <GL/glew.h>

// Every GL call of the game goes through here. The state cache comes with
// the rest of the wrappers; for now these forward directly.
namespace GL {
void EnableCullFace();
void CullFace(GLenum mode);
void BindFramebuffer(GLenum target, GLuint framebuffer);
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void Clear(GLbitfield mask);
}  // namespace GL
