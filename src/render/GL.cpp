#include "render/GL.h"

namespace GL {
void EnableCullFace() { glEnable(GL_CULL_FACE); }
void CullFace(GLenum mode) { glCullFace(mode); }
void BindFramebuffer(GLenum target, GLuint framebuffer) { glBindFramebuffer(target, framebuffer); }
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    glReadPixels(x, y, width, height, format, type, pixels);
}
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) { glViewport(x, y, width, height); }
void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { glClearColor(r, g, b, a); }
void Clear(GLbitfield mask) { glClear(mask); }
}  // namespace GL
