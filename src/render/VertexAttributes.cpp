/*
 * Connects vertex buffers to shader attributes by name and switches them off again. A name the
 * shader lacks is passed over, so the same calls serve shaders with different attributes.
 */
#include "render/VertexAttributes.h"

#include "render/GL.h"
#include "render/Shader.h"

namespace {

const char* const kMatrixColumns[4] = {"modelMatrixA", "modelMatrixB", "modelMatrixC", "modelMatrixD"};

}  // namespace

void PointAttribute(Shader* shader, const char* key, GLuint buffer, GLint components) {
    const int location = shader->GetAttributeLocation(key);
    if (location < 0 || buffer == 0) return;
    // When this holds, the bind is skipped too, so callers cannot count on the buffer being bound
    // afterwards.
    if (GL::AttributePointsAt(static_cast<GLuint>(location), buffer, components)) return;
    GL::BindArrayBuffer(buffer);
    GL::EnableVertexAttribArray(static_cast<GLuint>(location));
    GL::VertexAttribPointer(static_cast<GLuint>(location), components, 0);
}

void DisableAttribute(Shader* shader, const char* key) {
    const int location = shader->GetAttributeLocation(key);
    if (location >= 0) GL::DisableVertexAttribArray(static_cast<GLuint>(location));
}

void PointInstanceMatrixColumns(Shader* shader, const GLuint buffers[4]) {
    for (int c = 0; c < 4; ++c) {
        const int location = shader->GetAttributeLocation(kMatrixColumns[c]);
        if (location < 0) continue;
        GL::BindArrayBuffer(buffers[c], true);
        GL::EnableVertexAttribArray(static_cast<GLuint>(location));
        // Four floats of 4 bytes make the 16-byte step to the next instance. Instancing is set per
        // location, so each column needs its own call.
        GL::VertexAttribPointer(static_cast<GLuint>(location), 4, 16);
        GL::SetInstancedAttribute(static_cast<GLuint>(location));
    }
}

void DisableInstanceMatrixColumns(Shader* shader) {
    for (const char* column : kMatrixColumns) DisableAttribute(shader, column);
}
