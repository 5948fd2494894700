#pragma once
#include <GL/glew.h>

class Shader;

// Feeds one buffer to the shader's attribute under the key, when the shader
// has it. A stream the mesh lacks (buffer 0) stays disabled rather than
// reading whatever buffer was bound last.
void PointAttribute(Shader* shader, const char* key, GLuint buffer, GLint components);
void DisableAttribute(Shader* shader, const char* key);

// The four columns of a per-instance model matrix ("modelMatrixA" .. "D"),
// each fed from its own buffer of four floats per instance and advancing
// once per instance; and their streams switched off again after the draw.
void PointInstanceMatrixColumns(Shader* shader, const GLuint buffers[4]);
void DisableInstanceMatrixColumns(Shader* shader);
