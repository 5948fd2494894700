#pragma once
#include <GL/glew.h>

#include <vector>

class Entity3D;
class ModelData;

// Water that rewrites its texture coordinates or positions every frame
// must not write into the resource manager's model, which every other user
// of the same name draws from: it draws from a copy of its own.

// Gives the entity its own copy of the source's mesh, with GL buffers of its
// own holding the same streams; the entity owns the copy and the model's
// name stays its model name. A null source, or one without a mesh, is set
// as it is.
void SetPrivateModel(Entity3D& entity, ModelData* source);

// Replaces the whole of one array buffer's contents.
void UploadFloats(GLuint buffer, const std::vector<float>& data, GLenum usage);
