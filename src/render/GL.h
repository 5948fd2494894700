#pragma once
#include <GL/glew.h>

#include <mutex>
#include <string>
#include <vector>

#include "render/GLCalls.h"

// Every GL call of the game goes through here. Twelve wrappers keep the
// state they last set and skip calls that would change nothing; the cache is
// never read back from the GL, so it is right only because all code changes
// those states through these functions.
namespace GL {

// The raw entry points, one pointer each. The game runs on the real driver;
// tests may install a backend that records the calls instead.
struct Backend {
#define GL_BACKEND_ENTRY(ret, name, params, args) ret(*name) params;
    GL_CALL_LIST(GL_BACKEND_ENTRY)
#undef GL_BACKEND_ENTRY
};
const Backend& DriverBackend();
void SetBackend(const Backend* backend);  // null restores the driver
// Puts the cache back to the values it has at program start (a new context).
void ResetStateCache();
// Counts the resets: GL names kept across frames by a process-wide holder
// belong to the context of the generation they were made in.
unsigned ContextGeneration();

// Guards reads of texture names; never taken around a GL call.
std::mutex& Mutex();

// Cached: false and no call when the state is already in force.
bool SetBlendEnabled(bool on);
bool SetDepthTestEnabled(bool on);
bool DepthMask(bool on);
bool DepthFunc(GLenum func);
bool BlendFunc(GLenum source, GLenum destination);
bool BlendEquation(GLenum mode);
bool PixelStoreUnpackAlignment();
// Not cached: only the picking read-back packs pixels.
bool PixelStorePackAlignment();
// Not cached: whoever limits the colour writes sets them all back.
bool ColorMask(bool red, bool green, bool blue, bool alpha);
bool Viewport(GLsizei width, GLsizei height);
bool ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
bool BindArrayBuffer(GLuint buffer, bool force = false);
bool UseProgram(GLuint program);
bool EnableCullFace();

// Logs each error the GL has queued, in its order; true when there was one.
// Only a debug build checks after each bind of a vertex array; a release
// build leaves the queue to the check once per pass.
bool CheckError();
// A GL enum as the log shows one the game has no name for: "0x0506".
std::string HexCode(GLenum value);
// One integer of the GL's state (a limit such as GL_MAX_CUBE_MAP_TEXTURE_SIZE);
// 0 when the GL gives nothing.
GLint GetInteger(GLenum name);

bool BindVertexArray(GLuint array);
// Vertex arrays, their enabled attributes and pointers are cached per array.
bool VertexAttribPointer(GLuint index, GLint components, GLsizei stride);
// True when the bound vertex array already reads the attribute from buffer
// that way, so pointing it again would change nothing.
bool AttributePointsAt(GLuint index, GLuint buffer, GLint components, GLsizei stride = 0);
bool SetInstancedAttribute(GLuint index);
bool DrawElements(GLsizei count);
bool DrawElementsInstanced(GLsizei count, GLsizei instances);
bool DrawArrays(GLsizei count);
bool UniformMatrix4fv(GLint location, const GLfloat* matrix);
bool UniformMatrix3fv(GLint location, const GLfloat* matrix);
bool Uniform4fv(GLint location, const GLfloat* value);
bool Uniform3fv(GLint location, GLsizei count, const GLfloat* value);
bool Uniform2fv(GLint location, GLsizei count, const GLfloat* value);
bool Uniform1fv(GLint location, GLsizei count, const GLfloat* value);
bool Uniform1iv(GLint location, GLsizei count, const GLint* value);
bool GenFramebuffers(GLuint* name);
bool GenVertexArrays(GLuint* name);
bool GenBuffers(GLuint* name);
bool GenTextures(GLuint* name);
bool DeleteFramebuffers(const GLuint* name);
bool DeleteVertexArrays(const GLuint* name);
bool DeleteBuffers(const GLuint* name);
bool DeleteTextures(const GLuint* name);
bool TexImage2D(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                const void* pixels);
bool CopyTexImage2D(GLenum target, GLsizei width, GLsizei height);
bool GenerateMipmap();
bool FramebufferTexture2D(GLenum attachment, GLenum textureTarget, GLuint texture);
GLenum CheckFramebufferStatus();
// The colour attachments 0 to count - 1 of the bound framebuffer receive a
// fragment shader's outputs 0 to count - 1.
bool DrawBuffers(GLsizei count);
// Copies the colour of the bound read framebuffer onto the bound draw
// framebuffer, pixel for pixel, over width x height from the origin.
bool BlitColor(GLsizei width, GLsizei height);
// The same for colour and depth together; both framebuffers' depth must be
// of one format.
bool BlitColorAndDepth(GLsizei width, GLsizei height);
bool UnbindRenderbuffer();
bool ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, void* destination);
// Cached for units 0 to 15: the active unit and each unit's two bindings.
bool ActiveTexture(GLenum unit);
bool BindTexture2D(GLuint texture);
bool BindTextureCubemap(GLuint texture);
// Leaves no texture bound on the units first to last; units already empty
// cost no call.
bool UnbindTextureUnits(GLenum first, GLenum last);
bool BindElementArrayBuffer(GLuint buffer);
bool BindPixelPackBuffer(GLuint buffer);
// A ring of count pixel-pack buffers of bytes each, made with no data and
// left unbound (a bound one would turn later reads into client memory into
// writes at an offset of it). The caller deletes them.
std::vector<GLuint> GenPixelPackBuffers(int count, GLsizeiptr bytes, GLenum usage);
void* MapPixelPackBuffer();
void* MapPixelPackBufferRange(GLsizeiptr size);
bool UnmapPixelPackBuffer();
bool SetMinFilter(GLenum filter);
bool SetMagFilter(GLenum filter);
bool SetWrap(GLenum wrapS, GLenum wrapT);
bool CullFace(GLenum mode);
bool ShaderSource(GLuint shader, const char* source);
bool GetProgramiv(GLuint program, GLint* linkStatus);
bool GetShaderInfoLog(GLuint shader, GLchar* buffer);
GLint GetAttribLocation(GLuint program, const GLchar* name);
GLint GetUniformLocation(GLuint program, const GLchar* name);
GLuint CreateShader(GLenum type);
GLuint CreateProgram();

// Cached per target (GL_FRAMEBUFFER sets both the read and the draw one).
bool BindFramebuffer(GLenum target, GLuint framebuffer);
// Cached per vertex array; disabling always reaches the GL.
bool EnableVertexAttribArray(GLuint index);
bool DisableVertexAttribArray(GLuint index);

// Plain forwarding.
bool Clear(GLbitfield mask);
bool Uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
bool Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z);
bool Uniform2f(GLint location, GLfloat x, GLfloat y);
bool Uniform1f(GLint location, GLfloat x);
bool Uniform1i(GLint location, GLint x);
bool BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
bool BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
bool TexParameteri(GLenum target, GLenum name, GLint value);
bool CompileShader(GLuint shader);
bool DeleteShader(GLuint shader);
bool LinkProgram(GLuint program);
bool AttachShader(GLuint program, GLuint shader);
bool DetachShader(GLuint program, GLuint shader);
bool DeleteProgram(GLuint program);

// What the shader library needs to report a failed build: compile status,
// and the full logs of shaders and programs.
GLint GetShaderCompileStatus(GLuint shader);
bool GetShaderInfoLogFull(GLuint shader, GLchar* buffer, GLsizei size);
bool GetProgramInfoLogFull(GLuint program, GLchar* buffer, GLsizei size);

}  // namespace GL
