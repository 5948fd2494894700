#include "render/VertexAttributes.h"

#include "render/GL.h"
#include "render/Shader.h"

void PointAttribute(Shader* shader, const char* key, GLuint buffer, GLint components) {
    const int location = shader->GetAttributeLocation(key);
    if (location < 0 || buffer == 0) return;
    if (GL::AttributePointsAt(static_cast<GLuint>(location), buffer, components)) return;
    GL::BindArrayBuffer(buffer);
    GL::EnableVertexAttribArray(static_cast<GLuint>(location));
    GL::VertexAttribPointer(static_cast<GLuint>(location), components, 0);
}

void DisableAttribute(Shader* shader, const char* key) {
    const int location = shader->GetAttributeLocation(key);
    if (location >= 0) GL::DisableVertexAttribArray(static_cast<GLuint>(location));
}
