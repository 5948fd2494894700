#pragma once
#include <GL/glew.h>

class Shader;

// Feeds one buffer to the shader's attribute under the key, when the shader
// has it. A stream the mesh lacks (buffer 0) stays disabled rather than
// reading whatever buffer was bound last.
void PointAttribute(Shader* shader, const char* key, GLuint buffer, GLint components);
void DisableAttribute(Shader* shader, const char* key);
