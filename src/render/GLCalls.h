#pragma once
// The raw GL entry points the wrappers issue, listed once. Each entry:
// GL_CALL(result type, name without the gl prefix, parameter list, argument list).
#define GL_CALL_LIST(GL_CALL)                                                                                        \
    GL_CALL(void, Enable, (GLenum cap), (cap))                                                                       \
    GL_CALL(void, Disable, (GLenum cap), (cap))                                                                      \
    GL_CALL(void, DepthMask, (GLboolean flag), (flag))                                                               \
    GL_CALL(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                     \
    GL_CALL(void, DepthFunc, (GLenum func), (func))                                                                  \
    GL_CALL(void, BlendFunc, (GLenum source, GLenum destination), (source, destination))                             \
    GL_CALL(void, BlendEquation, (GLenum mode), (mode))                                                              \
    GL_CALL(void, PixelStorei, (GLenum name, GLint value), (name, value))                                            \
    GL_CALL(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                \
    GL_CALL(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                            \
    GL_CALL(void, Clear, (GLbitfield mask), (mask))                                                                  \
    GL_CALL(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                      \
    GL_CALL(void, UseProgram, (GLuint program), (program))                                                           \
    GL_CALL(void, BindVertexArray, (GLuint array), (array))                                                          \
    GL_CALL(GLenum, GetError, (), ())                                                                                \
    GL_CALL(void, VertexAttribPointer,                                                                               \
            (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),      \
            (index, size, type, normalized, stride, pointer))                                                        \
    GL_CALL(void, VertexAttribDivisor, (GLuint index, GLuint divisor), (index, divisor))                             \
    GL_CALL(void, EnableVertexAttribArray, (GLuint index), (index))                                                  \
    GL_CALL(void, DisableVertexAttribArray, (GLuint index), (index))                                                 \
    GL_CALL(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                      \
            (mode, count, type, indices))                                                                            \
    GL_CALL(void, DrawElementsInstanced,                                                                             \
            (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances),                      \
            (mode, count, type, indices, instances))                                                                 \
    GL_CALL(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                       \
    GL_CALL(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),      \
            (location, count, transpose, value))                                                                     \
    GL_CALL(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),      \
            (location, count, transpose, value))                                                                     \
    GL_CALL(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    GL_CALL(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    GL_CALL(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    GL_CALL(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))       \
    GL_CALL(void, Uniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))         \
    GL_CALL(void, Uniform4f, (GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (location, x, y, z, w))   \
    GL_CALL(void, Uniform3f, (GLint location, GLfloat x, GLfloat y, GLfloat z), (location, x, y, z))                 \
    GL_CALL(void, Uniform2f, (GLint location, GLfloat x, GLfloat y), (location, x, y))                               \
    GL_CALL(void, GetIntegerv, (GLenum name, GLint* data), (name, data))                                             \
    GL_CALL(void, Uniform1f, (GLint location, GLfloat x), (location, x))                                             \
    GL_CALL(void, Uniform1i, (GLint location, GLint x), (location, x))                                               \
    GL_CALL(void, GenFramebuffers, (GLsizei n, GLuint* names), (n, names))                                           \
    GL_CALL(void, GenVertexArrays, (GLsizei n, GLuint* names), (n, names))                                           \
    GL_CALL(void, GenBuffers, (GLsizei n, GLuint* names), (n, names))                                                \
    GL_CALL(void, GenTextures, (GLsizei n, GLuint* names), (n, names))                                               \
    GL_CALL(void, DeleteFramebuffers, (GLsizei n, const GLuint* names), (n, names))                                  \
    GL_CALL(void, DeleteVertexArrays, (GLsizei n, const GLuint* names), (n, names))                                  \
    GL_CALL(void, DeleteBuffers, (GLsizei n, const GLuint* names), (n, names))                                       \
    GL_CALL(void, DeleteTextures, (GLsizei n, const GLuint* names), (n, names))                                      \
    GL_CALL(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                      \
            (target, size, data, usage))                                                                             \
    GL_CALL(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                \
            (target, offset, size, data))                                                                            \
    GL_CALL(void*, MapBuffer, (GLenum target, GLenum access), (target, access))                                      \
    GL_CALL(void*, MapBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access),           \
            (target, offset, length, access))                                                                        \
    GL_CALL(GLboolean, UnmapBuffer, (GLenum target), (target))                                                       \
    GL_CALL(void, TexImage2D,                                                                                        \
            (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,          \
             GLenum format, GLenum type, const void* pixels),                                                        \
            (target, level, internalFormat, width, height, border, format, type, pixels))                            \
    GL_CALL(void, TexSubImage2D,                                                                                     \
            (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,             \
             GLenum type, const void* pixels),                                                                       \
            (target, level, x, y, width, height, format, type, pixels))                                              \
    GL_CALL(void, CopyTexImage2D,                                                                                    \
            (GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width, GLsizei height,     \
             GLint border),                                                                                          \
            (target, level, internalFormat, x, y, width, height, border))                                            \
    GL_CALL(void, GenerateMipmap, (GLenum target), (target))                                                         \
    GL_CALL(void, TexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))                   \
    GL_CALL(void, ActiveTexture, (GLenum unit), (unit))                                                              \
    GL_CALL(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                   \
    GL_CALL(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                       \
    GL_CALL(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                    \
    GL_CALL(void, FramebufferTexture2D,                                                                              \
            (GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level),                   \
            (target, attachment, textureTarget, texture, level))                                                     \
    GL_CALL(GLenum, CheckFramebufferStatus, (GLenum target), (target))                                               \
    GL_CALL(void, DrawBuffers, (GLsizei n, const GLenum* buffers), (n, buffers))                                     \
    GL_CALL(void, BlitFramebuffer,                                                                                   \
            (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask, \
             GLenum filter),                                                                                         \
            (sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter))                                                  \
    GL_CALL(void, ReadPixels,                                                                                        \
            (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),             \
            (x, y, width, height, format, type, pixels))                                                             \
    GL_CALL(void, CullFace, (GLenum mode), (mode))                                                                   \
    GL_CALL(GLuint, CreateShader, (GLenum type), (type))                                                             \
    GL_CALL(GLuint, CreateProgram, (), ())                                                                           \
    GL_CALL(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths),  \
            (shader, count, strings, lengths))                                                                       \
    GL_CALL(void, CompileShader, (GLuint shader), (shader))                                                          \
    GL_CALL(void, GetShaderiv, (GLuint shader, GLenum name, GLint* value), (shader, name, value))                    \
    GL_CALL(void, GetShaderInfoLog, (GLuint shader, GLsizei size, GLsizei* length, GLchar* log),                     \
            (shader, size, length, log))                                                                             \
    GL_CALL(void, GetProgramiv, (GLuint program, GLenum name, GLint* value), (program, name, value))                 \
    GL_CALL(void, GetProgramInfoLog, (GLuint program, GLsizei size, GLsizei* length, GLchar* log),                   \
            (program, size, length, log))                                                                            \
    GL_CALL(void, AttachShader, (GLuint program, GLuint shader), (program, shader))                                  \
    GL_CALL(void, DetachShader, (GLuint program, GLuint shader), (program, shader))                                  \
    GL_CALL(void, LinkProgram, (GLuint program), (program))                                                          \
    GL_CALL(void, DeleteShader, (GLuint shader), (shader))                                                           \
    GL_CALL(void, DeleteProgram, (GLuint program), (program))                                                        \
    GL_CALL(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))                         \
    GL_CALL(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))
