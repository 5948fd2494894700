/*
 * Passes GL calls through a replaceable table of functions and leaves out many that would change
 * nothing. g_cache holds the last state sent, g_vertexArrays what the vertex arrays point at, and
 * g_uniforms the values programs hold; a caching setter compares with these, records the new value
 * and then calls the backend. The records stay true only while state changes go through these
 * functions, and deletions and relinking clear the matching entries because the GL may hand out a
 * freed name again. Attribute, index buffer and uniform calls act on the vertex array or program
 * bound last, so bind first.
 */
#include "render/GL.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Log.h"

namespace GL {

namespace {

// Units and attributes from 16 upwards still work, but their calls go to the backend unfiltered.
constexpr int kCachedUnits = 16;
constexpr GLuint kCachedAttributes = 16;

// An entry named Enable becomes DriverEnable, which calls glEnable. The gl function is looked up
// when the thunk runs, so the table can be filled before the loader has set its function pointers.
#define GL_DRIVER_THUNK(ret, name, params, args) \
    ret Driver##name params { return gl##name args; }
GL_CALL_LIST(GL_DRIVER_THUNK)
#undef GL_DRIVER_THUNK

Backend MakeDriverBackend() {
    // Value initialisation leaves null whatever the list does not fill. The list makes both the
    // thunks and these assignments, so a new entry needs adding in one place.
    Backend b{};
#define GL_DRIVER_ENTRY(ret, name, params, args) b.name = Driver##name;
    GL_CALL_LIST(GL_DRIVER_ENTRY)
#undef GL_DRIVER_ENTRY
    return b;
}

const Backend* g_backend = &DriverBackend();

// The starting values matter wherever a setter compares against them: one that differs from the
// real state of the context would make the first needed call look redundant.
struct StateCache {
    bool blend = false;
    bool depthTest = false;
    bool depthMask = true;
    GLenum depthFunc = GL_LESS;
    GLenum blendSource = 0, blendDestination = 0;
    GLenum blendEquation = 0;
    // Zero is not an alignment the GL accepts, so the first request for 1 always differs and
    // reaches the backend.
    GLint unpackAlignment = 0;
    GLint viewportX = 0, viewportY = 0;
    GLsizei viewportWidth = 0, viewportHeight = 0;
    GLfloat clear[4] = {0, 0, 0, 0};
    GLuint arrayBuffer = 0;
    GLuint program = 0;
    bool cullFace = false;
    GLuint elementArrayBuffer = 0;
    GLenum minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    GLenum wrapS = GL_REPEAT, wrapT = GL_REPEAT;
    GLenum cullFaceMode = GL_BACK;
    GLuint vertexArray = 0;
    GLuint readFramebuffer = 0, drawFramebuffer = 0;
    GLenum activeUnit = GL_TEXTURE0;
    GLuint texture2D[kCachedUnits] = {};
    GLuint textureCube[kCachedUnits] = {};
};
StateCache g_cache;

// What each vertex array holds, as set through these wrappers: a lit draw
// then points no attribute its vertex array already points the same way.
struct AttributeState {
    bool enabled = false;
    GLuint buffer = 0;
    GLint components = 0;
    GLsizei stride = 0;
};
// Marks an index buffer binding the cache cannot vouch for. It differs from an ordinary buffer
// name, so the next bind is sent.
constexpr GLuint kUnknownBuffer = ~0u;
struct VertexArrayState {
    AttributeState attributes[kCachedAttributes];
    GLuint elementBuffer = 0;
};
// g_boundArray points into this map. Adding entries does not move existing ones in an
// unordered_map, but erasing the bound one would leave the pointer dangling.
std::unordered_map<GLuint, VertexArrayState> g_vertexArrays;
// Null until the first bind after a reset.
VertexArrayState* g_boundArray = nullptr;

// Null means there is no record to compare with or update, and callers then go to the backend
// regardless.
AttributeState* BoundAttribute(GLuint index) {
    if (!g_boundArray || index >= kCachedAttributes) return nullptr;
    return &g_boundArray->attributes[index];
}

// The values each program holds, by location, as last uploaded: a program
// keeps its uniforms between draws, so an equal upload changes nothing.
struct UniformValue {
    // The GL type of the value. Zero matches none of the types passed in, so a fresh slot never
    // equals an upload.
    GLenum kind = 0;
    std::vector<GLuint> words;
};
// Slots are indexed by location, so this bounds how far a vector can grow. Higher locations are
// uploaded each time.
constexpr GLint kCachedLocations = 1024;
std::unordered_map<GLuint, std::vector<UniformValue>> g_uniforms;
// The current program's values; null while no program is current.
std::vector<UniformValue>* g_currentUniforms = nullptr;

void ForgetUniforms(GLuint program) {
    g_uniforms.erase(program);
    // Erasing freed the vector g_currentUniforms pointed at if the program is current, so it is
    // pointed at a fresh, empty one.
    if (program == g_cache.program) g_currentUniforms = program == 0 ? nullptr : &g_uniforms[program];
}

// False when the upload can be left out: no location, or the value the
// current program already holds there.
bool UniformChanges(GLint location, GLenum kind, const void* data, size_t bytes) {
    // The GL reports an absent uniform as -1 and ignores uploads to it.
    if (location < 0) return false;
    if (!g_currentUniforms || location >= kCachedLocations) return true;
    std::vector<UniformValue>& values = *g_currentUniforms;
    // Grows on demand: location 5 in an empty vector makes six slots, the first five still of kind
    // 0.
    if (values.size() <= static_cast<size_t>(location)) values.resize(static_cast<size_t>(location) + 1);
    UniformValue& held = values[static_cast<size_t>(location)];
    const size_t words = bytes / sizeof(GLuint);
    // Compares bits, not numbers: 0.0 and -0.0 count as different, which costs one upload at most.
    // The kind is needed because integer 0 and float 0.0 have the same bits.
    if (held.kind == kind && held.words.size() == words && std::memcmp(held.words.data(), data, bytes) == 0)
        return false;
    // The value is recorded before it is uploaded, so a caller that gets true must go on to make
    // the upload or the record becomes false.
    held.kind = kind;
    const auto* first = static_cast<const GLuint*>(data);
    held.words.assign(first, first + words);
    return true;
}

// Index of a texture unit in the binding cache, or -1 beyond it.
int UnitSlot(GLenum unit) {
    // GL_TEXTURE3 gives 3 and GL_TEXTURE0 + 16 gives -1. The subtraction is unsigned and wraps for
    // values below GL_TEXTURE0, hence the separate test for those.
    const GLenum slot = unit - GL_TEXTURE0;
    return unit >= GL_TEXTURE0 && slot < static_cast<GLenum>(kCachedUnits) ? static_cast<int>(slot) : -1;
}

std::string ErrorName(GLenum code) {
    switch (code) {
        case GL_INVALID_ENUM: return "INVALID_ENUM";
        case GL_INVALID_VALUE: return "INVALID_VALUE";
        case GL_INVALID_OPERATION: return "INVALID_OPERATION";
        case GL_OUT_OF_MEMORY: return "OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "INVALID_FRAMEBUFFER_OPERATION";
        default: return HexCode(code);
    }
}

}  // namespace

const Backend& DriverBackend() {
    // Built at the first call, so g_backend can be initialised from it during static
    // initialisation.
    static const Backend driver = MakeDriverBackend();
    return driver;
}

// Null goes back to the driver. The cache is left as it was, so a new backend sees only changes
// from the recorded state until ResetStateCache.
void SetBackend(const Backend* backend) { g_backend = backend ? backend : &DriverBackend(); }

unsigned g_contextGeneration = 0;

// For use when a new context has been made. On a context already in use the defaults may be
// untrue: with blending really on, SetBlendEnabled(false) would be dropped. The higher generation
// tells holders of GL names that those belong to an earlier context.
void ResetStateCache() {
    ++g_contextGeneration;
    g_cache = StateCache();
    g_vertexArrays.clear();
    g_boundArray = nullptr;
    g_uniforms.clear();
    g_currentUniforms = nullptr;
}

unsigned ContextGeneration() { return g_contextGeneration; }

// The wrappers here do not lock it themselves; code that shares the context or the cache between
// threads has to.
std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

// Reads the pointer at each use, so a backend set between two calls serves the second.
#define B (*g_backend)

// In the setters that consult the cache, true means the call was sent and false that it was left
// out; false is not an error.
bool SetBlendEnabled(bool on) {
    if (g_cache.blend == on) return false;
    g_cache.blend = on;
    on ? B.Enable(GL_BLEND) : B.Disable(GL_BLEND);
    return true;
}

bool SetDepthTestEnabled(bool on) {
    if (g_cache.depthTest == on) return false;
    g_cache.depthTest = on;
    on ? B.Enable(GL_DEPTH_TEST) : B.Disable(GL_DEPTH_TEST);
    return true;
}

bool DepthMask(bool on) {
    if (g_cache.depthMask == on) return false;
    g_cache.depthMask = on;
    B.DepthMask(on ? GL_TRUE : GL_FALSE);
    return true;
}

bool DepthFunc(GLenum func) {
    if (g_cache.depthFunc == func) return false;
    g_cache.depthFunc = func;
    B.DepthFunc(func);
    return true;
}

// Not cached, so every call is sent.
bool ColorMask(bool red, bool green, bool blue, bool alpha) {
    B.ColorMask(red ? GL_TRUE : GL_FALSE, green ? GL_TRUE : GL_FALSE, blue ? GL_TRUE : GL_FALSE,
                alpha ? GL_TRUE : GL_FALSE);
    return true;
}

bool BlendFunc(GLenum source, GLenum destination) {
    if (g_cache.blendSource == source && g_cache.blendDestination == destination) return false;
    g_cache.blendSource = source;
    g_cache.blendDestination = destination;
    B.BlendFunc(source, destination);
    return true;
}

bool BlendEquation(GLenum mode) {
    if (g_cache.blendEquation == mode) return false;
    g_cache.blendEquation = mode;
    B.BlendEquation(mode);
    return true;
}

// With the GL's default alignment of 4, an RGB image 3 pixels wide would be read in steps of 12
// bytes although its rows take 9. Alignment 1 reads tightly packed rows.
bool PixelStoreUnpackAlignment() {
    if (g_cache.unpackAlignment == 1) return false;
    g_cache.unpackAlignment = 1;
    B.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
}

bool PixelStorePackAlignment() {
    B.PixelStorei(GL_PACK_ALIGNMENT, 1);
    return true;
}

// For names that yield a single integer: one such as GL_VIEWPORT writes four and would overrun
// value. A name the GL rejects leaves 0.
GLint GetInteger(GLenum name) {
    GLint value = 0;
    B.GetIntegerv(name, &value);
    return value;
}

bool Viewport(GLsizei width, GLsizei height) {
    if (g_cache.viewportX == 0 && g_cache.viewportY == 0 && g_cache.viewportWidth == width &&
        g_cache.viewportHeight == height)
        return false;
    g_cache.viewportX = g_cache.viewportY = 0;
    g_cache.viewportWidth = width;
    g_cache.viewportHeight = height;
    B.Viewport(0, 0, width, height);
    return true;
}

bool ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    GLfloat* c = g_cache.clear;
    if (c[0] == r && c[1] == g && c[2] == b && c[3] == a) return false;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
    B.ClearColor(r, g, b, a);
    return true;
}

// Buffer 0 is ignored, so this cannot unbind. With force the bind is sent even when the cache
// holds the same name.
bool BindArrayBuffer(GLuint buffer, bool force) {
    if (buffer == 0) return false;
    if (!force && g_cache.arrayBuffer == buffer) return false;
    g_cache.arrayBuffer = buffer;
    B.BindBuffer(GL_ARRAY_BUFFER, buffer);
    return true;
}

bool UseProgram(GLuint program) {
    if (g_cache.program == program) return false;
    g_cache.program = program;
    // Moves with the program, so uniform uploads are compared with the values of the program they
    // will land in. First use of a program creates an empty record.
    g_currentUniforms = program == 0 ? nullptr : &g_uniforms[program];
    B.UseProgram(program);
    return true;
}

// No counterpart here turns culling off, so after the first call the rest are left out until
// ResetStateCache.
bool EnableCullFace() {
    if (g_cache.cullFace) return false;
    g_cache.cullFace = true;
    B.Enable(GL_CULL_FACE);
    return true;
}

std::string HexCode(GLenum value) {
    char text[16];
    // Pads to four digits, so 0x500 becomes 0x0500. Even a full 32-bit value takes 10 characters
    // and fits.
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

bool CheckError() {
    bool any = false;
    // The GL can hold several error flags and a query clears one, so it is asked until none is
    // left.
    for (GLenum code = B.GetError(); code != GL_NO_ERROR; code = B.GetError()) {
        any = true;
        Log::Write("OpenGL error: " + ErrorName(code));
    }
    return any;
}

bool BindVertexArray(GLuint array) {
    // After a reset the cached name is 0 while no record is selected. The second test lets the
    // first bind of array 0 through, so that g_boundArray gets set.
    if (g_cache.vertexArray == array && g_boundArray) return false;
    g_cache.vertexArray = array;
    g_boundArray = &g_vertexArrays[array];
    B.BindVertexArray(array);
#ifndef NDEBUG
    // Each query waits on the driver; a release build checks once per pass.
    CheckError();
#endif
    return true;
}

bool VertexAttribPointer(GLuint index, GLint components, GLsizei stride) {
    if (AttributeState* state = BoundAttribute(index)) {
        // The GL ties an attribute to the array buffer bound at this moment, so BindArrayBuffer
        // has to come first. The null offset starts reading at the beginning of that buffer.
        state->buffer = g_cache.arrayBuffer;
        state->components = components;
        state->stride = stride;
    }
    B.VertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride, nullptr);
    return true;
}

// Lets a caller skip setting up an attribute. Buffer 0 is refused because DeleteBuffers writes 0
// where the named buffer is gone. False may also mean unknown, as with no bound array or an index
// past the cache.
bool AttributePointsAt(GLuint index, GLuint buffer, GLint components, GLsizei stride) {
    const AttributeState* state = BoundAttribute(index);
    return state && state->enabled && buffer != 0 && state->buffer == buffer && state->components == components &&
           state->stride == stride;
}

// A divisor of 1 advances the attribute once per instance instead of once per vertex.
bool SetInstancedAttribute(GLuint index) { B.VertexAttribDivisor(index, 1); return true; }
// The count is of indices, so two triangles need 6. They are read as unsigned ints from the start
// of the bound vertex array's index buffer.
bool DrawElements(GLsizei count) { B.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr); return true; }
bool DrawElementsInstanced(GLsizei count, GLsizei instances) {
    B.DrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, instances);
    return true;
}
bool DrawArrays(GLsizei count) { B.DrawArrays(GL_TRIANGLES, 0, count); return true; }
bool UniformMatrix4fv(GLint location, const GLfloat* m) {
    if (!UniformChanges(location, GL_FLOAT_MAT4, m, 16 * sizeof(GLfloat))) return false;
    B.UniformMatrix4fv(location, 1, GL_FALSE, m);
    return true;
}
bool UniformMatrix3fv(GLint location, const GLfloat* m) {
    if (!UniformChanges(location, GL_FLOAT_MAT3, m, 9 * sizeof(GLfloat))) return false;
    B.UniformMatrix3fv(location, 1, GL_FALSE, m);
    return true;
}
bool Uniform4fv(GLint location, const GLfloat* v) {
    if (!UniformChanges(location, GL_FLOAT_VEC4, v, 4 * sizeof(GLfloat))) return false;
    B.Uniform4fv(location, 1, v);
    return true;
}
bool Uniform3fv(GLint location, GLsizei count, const GLfloat* v) {
    // The count is in vectors: 4 of them make 48 bytes. It is tested first because a negative one
    // would become huge when cast to size_t.
    if (count <= 0 || !UniformChanges(location, GL_FLOAT_VEC3, v, 3 * sizeof(GLfloat) * static_cast<size_t>(count)))
        return false;
    B.Uniform3fv(location, count, v);
    return true;
}
bool Uniform2fv(GLint location, GLsizei count, const GLfloat* v) {
    if (count <= 0 || !UniformChanges(location, GL_FLOAT_VEC2, v, 2 * sizeof(GLfloat) * static_cast<size_t>(count)))
        return false;
    B.Uniform2fv(location, count, v);
    return true;
}
bool Uniform1fv(GLint location, GLsizei count, const GLfloat* v) {
    if (count <= 0 || !UniformChanges(location, GL_FLOAT, v, sizeof(GLfloat) * static_cast<size_t>(count)))
        return false;
    B.Uniform1fv(location, count, v);
    return true;
}
bool Uniform1iv(GLint location, GLsizei count, const GLint* v) {
    if (count <= 0 || !UniformChanges(location, GL_INT, v, sizeof(GLint) * static_cast<size_t>(count))) return false;
    B.Uniform1iv(location, count, v);
    return true;
}
// The result says nothing about success here and in the Gen functions below. A caller that must
// notice failure sets the name to 0 beforehand and tests it afterwards.
bool GenFramebuffers(GLuint* name) { B.GenFramebuffers(1, name); return true; }
bool GenVertexArrays(GLuint* name) { B.GenVertexArrays(1, name); return true; }
bool GenBuffers(GLuint* name) { B.GenBuffers(1, name); return true; }
bool GenTextures(GLuint* name) { B.GenTextures(1, name); return true; }
bool DeleteFramebuffers(const GLuint* name) {
    // Deleting the bound framebuffer binds the window's.
    if (*name != 0 && g_cache.readFramebuffer == *name) g_cache.readFramebuffer = 0;
    if (*name != 0 && g_cache.drawFramebuffer == *name) g_cache.drawFramebuffer = 0;
    B.DeleteFramebuffers(1, name);
    return true;
}
bool DeleteVertexArrays(const GLuint* name) {
    // A deleted array that was bound leaves none bound; its name may return
    // for a fresh array with nothing enabled.
    if (*name != 0) {
        // The pointer is dropped before the erase below frees its record. Being null, it also
        // makes the next bind of array 0 go through.
        if (*name == g_cache.vertexArray) {
            g_cache.vertexArray = 0;
            g_boundArray = nullptr;
        }
        g_vertexArrays.erase(*name);
    }
    B.DeleteVertexArrays(1, name);
    return true;
}
bool DeleteBuffers(const GLuint* name) {
    // The GL unbinds a deleted buffer; a new buffer may get the same name and
    // must then be bound again.
    if (*name != 0 && *name == g_cache.arrayBuffer) g_cache.arrayBuffer = 0;
    if (*name != 0 && *name == g_cache.elementArrayBuffer) g_cache.elementArrayBuffer = 0;
    // A vertex array keeps a deleted buffer alive: an attribute naming it
    // must be pointed again even if a new buffer takes the name.
    if (*name != 0)
        for (auto& entry : g_vertexArrays) {
            for (AttributeState& attribute : entry.second.attributes)
                if (attribute.buffer == *name) attribute.buffer = 0;
            // Only the bound array lets go of a deleted index buffer.
            if (entry.second.elementBuffer == *name)
                entry.second.elementBuffer = &entry.second == g_boundArray ? 0 : kUnknownBuffer;
        }
    B.DeleteBuffers(1, name);
    return true;
}
bool DeleteTextures(const GLuint* name) {
    // The GL unbinds a deleted texture from every unit.
    if (*name != 0)
        for (int unit = 0; unit < kCachedUnits; ++unit) {
            if (g_cache.texture2D[unit] == *name) g_cache.texture2D[unit] = 0;
            if (g_cache.textureCube[unit] == *name) g_cache.textureCube[unit] = 0;
        }
    B.DeleteTextures(1, name);
    return true;
}


bool TexImage2D(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                const void* pixels) {
    // Fills level 0 of the texture bound on the active unit; null pixels reserve storage with
    // undefined contents.
    B.TexImage2D(target, 0, internalFormat, width, height, 0, format, type, pixels);
    return true;
}

bool CopyTexImage2D(GLenum target, GLsizei width, GLsizei height) {
    // Reads from the lower left corner of the framebuffer bound for reading and gives the bound
    // texture new storage of this size.
    B.CopyTexImage2D(target, 0, GL_RGBA, 0, 0, width, height, 0);
    return true;
}

bool GenerateMipmap() { B.GenerateMipmap(GL_TEXTURE_2D); return true; }

bool FramebufferTexture2D(GLenum attachment, GLenum textureTarget, GLuint texture) {
    // Texture 0 detaches whatever is at the attachment point.
    B.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, textureTarget, texture, 0);
    return true;
}

GLenum CheckFramebufferStatus() { return B.CheckFramebufferStatus(GL_FRAMEBUFFER); }

bool DrawBuffers(GLsizei count) {
    static const GLenum kAttachments[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                          GL_COLOR_ATTACHMENT3};
    // The table holds four attachments, so a larger count would read past it. A count of 2 sends
    // shader outputs 0 and 1 to attachments 0 and 1.
    if (count < 1 || count > 4) return false;
    B.DrawBuffers(count, kAttachments);
    return true;
}

bool BlitColor(GLsizei width, GLsizei height) {
    // Copies from the read framebuffer to the draw framebuffer, so both must be bound beforehand.
    // The rectangles match, so nothing is scaled.
    B.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return true;
}
bool BlitColorAndDepth(GLsizei width, GLsizei height) {
    // The GL accepts no filter but GL_NEAREST once depth is part of the copy.
    B.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    return true;
}
bool UnbindRenderbuffer() { B.BindRenderbuffer(GL_RENDERBUFFER, 0); return true; }

bool ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, void* destination) {
    // While a pixel pack buffer is bound, destination is a byte offset into it rather than a
    // memory address.
    B.ReadPixels(x, y, width, height, format, GL_UNSIGNED_BYTE, destination);
    return true;
}

bool ActiveTexture(GLenum unit) {
    if (g_cache.activeUnit == unit) return false;
    g_cache.activeUnit = unit;
    B.ActiveTexture(unit);
    return true;
}

namespace {
bool BindTexture(GLenum target, GLuint (&cache)[kCachedUnits], GLuint texture) {
    // The bind lands on the active unit, so the cache slot is chosen from that and callers select
    // the unit first.
    const int slot = UnitSlot(g_cache.activeUnit);
    if (slot >= 0) {
        if (cache[slot] == texture) return false;
        cache[slot] = texture;
    }
    B.BindTexture(target, texture);
    return true;
}
}  // namespace

bool BindTexture2D(GLuint texture) { return BindTexture(GL_TEXTURE_2D, g_cache.texture2D, texture); }
bool BindTextureCubemap(GLuint texture) { return BindTexture(GL_TEXTURE_CUBE_MAP, g_cache.textureCube, texture); }
// Both ends are included: GL_TEXTURE0 to GL_TEXTURE3 covers four units. The active unit is left at
// the last one that had to be cleared, not put back.
bool UnbindTextureUnits(GLenum first, GLenum last) {
    bool any = false;
    for (GLenum unit = first; unit <= last; ++unit) {
        const int slot = UnitSlot(unit);
        if (slot >= 0 && g_cache.texture2D[slot] == 0 && g_cache.textureCube[slot] == 0) continue;
        ActiveTexture(unit);
        BindTexture2D(0);
        BindTextureCubemap(0);
        any = true;
    }
    return any;
}

bool BindElementArrayBuffer(GLuint buffer) {
    // The index buffer belongs to the bound vertex array.
    if (g_boundArray) {
        if (g_boundArray->elementBuffer == buffer) return false;
        g_boundArray->elementBuffer = buffer;
    }
    // With no vertex array recorded there is nothing to compare with, so the bind is sent
    // regardless.
    g_cache.elementArrayBuffer = buffer;
    B.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    return true;
}

bool BindPixelPackBuffer(GLuint buffer) { B.BindBuffer(GL_PIXEL_PACK_BUFFER, buffer); return true; }
std::vector<GLuint> GenPixelPackBuffers(int count, GLsizeiptr bytes, GLenum usage) {
    std::vector<GLuint> names;
    for (int i = 0; i < count; ++i) {
        GLuint name = 0;
        GenBuffers(&name);
        BindPixelPackBuffer(name);
        BufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, usage);
        names.push_back(name);
    }
    // A buffer left bound would turn the destination of a later ReadPixels into an offset.
    BindPixelPackBuffer(0);
    return names;
}
// The pointer is null on failure and otherwise holds until the buffer is unmapped.
void* MapPixelPackBuffer() { return B.MapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY); }
void* MapPixelPackBufferRange(GLsizeiptr size) {
    return B.MapBufferRange(GL_PIXEL_PACK_BUFFER, 0, size, GL_MAP_READ_BIT);
}
// False can mean that the contents were lost while mapped, in which case the data read should be
// discarded.
bool UnmapPixelPackBuffer() { return B.UnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE; }

bool SetMinFilter(GLenum filter) {
    // Filters belong to the bound texture, not to the context. The recorded value may come from
    // another texture, so it is not used to leave the call out.
    g_cache.minFilter = filter;
    B.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    return true;
}

bool SetMagFilter(GLenum filter) {
    g_cache.magFilter = filter;
    B.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    return true;
}

bool SetWrap(GLenum wrapS, GLenum wrapT) {
    g_cache.wrapS = wrapS;
    g_cache.wrapT = wrapT;
    B.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    B.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    return true;
}

bool CullFace(GLenum mode) {
    g_cache.cullFaceMode = mode;
    B.CullFace(mode);
    return true;
}

bool ShaderSource(GLuint shader, const char* source) {
    B.ShaderSource(shader, 1, &source, nullptr);
    return true;
}

bool GetProgramiv(GLuint program, GLint* linkStatus) { B.GetProgramiv(program, GL_LINK_STATUS, linkStatus); return true; }
// The buffer must have room for 512 characters, terminator included.
bool GetShaderInfoLog(GLuint shader, GLchar* buffer) { B.GetShaderInfoLog(shader, 512, nullptr, buffer); return true; }
GLint GetAttribLocation(GLuint program, const GLchar* name) { return B.GetAttribLocation(program, name); }
GLint GetUniformLocation(GLuint program, const GLchar* name) { return B.GetUniformLocation(program, name); }
GLuint CreateShader(GLenum type) { return B.CreateShader(type); }
GLuint CreateProgram() { return B.CreateProgram(); }

bool Clear(GLbitfield mask) { B.Clear(mask); return true; }
bool BindFramebuffer(GLenum target, GLuint framebuffer) {
    const bool read = target != GL_DRAW_FRAMEBUFFER;
    const bool draw = target != GL_READ_FRAMEBUFFER;
    // GL_FRAMEBUFFER covers both bindings. With 5 bound for reading and 0 for drawing, binding 5
    // to GL_FRAMEBUFFER is still sent, as the draw side differs.
    if ((!read || g_cache.readFramebuffer == framebuffer) && (!draw || g_cache.drawFramebuffer == framebuffer))
        return false;
    if (read) g_cache.readFramebuffer = framebuffer;
    if (draw) g_cache.drawFramebuffer = framebuffer;
    B.BindFramebuffer(target, framebuffer);
    return true;
}
bool EnableVertexAttribArray(GLuint index) {
    if (AttributeState* state = BoundAttribute(index)) {
        if (state->enabled) return false;
        state->enabled = true;
    }
    B.EnableVertexAttribArray(index);
    return true;
}
bool DisableVertexAttribArray(GLuint index) {
    if (AttributeState* state = BoundAttribute(index)) state->enabled = false;
    B.DisableVertexAttribArray(index);
    return true;
}
bool Uniform4f(GLint l, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    const GLfloat v[4] = {x, y, z, w};
    // Uses the same kind as Uniform4fv, so the two share a record and either can make the other's
    // equal upload redundant.
    if (!UniformChanges(l, GL_FLOAT_VEC4, v, sizeof(v))) return false;
    B.Uniform4f(l, x, y, z, w);
    return true;
}
bool Uniform3f(GLint l, GLfloat x, GLfloat y, GLfloat z) {
    const GLfloat v[3] = {x, y, z};
    if (!UniformChanges(l, GL_FLOAT_VEC3, v, sizeof(v))) return false;
    B.Uniform3f(l, x, y, z);
    return true;
}
bool Uniform2f(GLint l, GLfloat x, GLfloat y) {
    const GLfloat v[2] = {x, y};
    if (!UniformChanges(l, GL_FLOAT_VEC2, v, sizeof(v))) return false;
    B.Uniform2f(l, x, y);
    return true;
}
bool Uniform1f(GLint l, GLfloat x) {
    if (!UniformChanges(l, GL_FLOAT, &x, sizeof(x))) return false;
    B.Uniform1f(l, x);
    return true;
}
// A sampler takes the index of its unit here, 0 for GL_TEXTURE0, not the enum.
bool Uniform1i(GLint l, GLint x) {
    if (!UniformChanges(l, GL_INT, &x, sizeof(x))) return false;
    B.Uniform1i(l, x);
    return true;
}
bool BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    B.BufferData(target, size, data, usage);
    return true;
}
bool BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    // The range must lie within the storage BufferData gave the bound buffer.
    B.BufferSubData(target, offset, size, data);
    return true;
}
bool TexParameteri(GLenum target, GLenum name, GLint value) { B.TexParameteri(target, name, value); return true; }
bool CompileShader(GLuint shader) { B.CompileShader(shader); return true; }
bool DeleteShader(GLuint shader) { B.DeleteShader(shader); return true; }
bool LinkProgram(GLuint program) {
    // Linking sets every uniform back to its default.
    ForgetUniforms(program);
    B.LinkProgram(program);
    return true;
}
bool AttachShader(GLuint program, GLuint shader) { B.AttachShader(program, shader); return true; }
bool DetachShader(GLuint program, GLuint shader) { B.DetachShader(program, shader); return true; }
bool DeleteProgram(GLuint program) {
    // A program deleted while current stays in use until another is made
    // current, but its name may come back for a new program.
    if (program != 0 && program == g_cache.program) {
        g_cache.program = 0;
        // Dropped before the erase below frees the vector. Until another program is made current,
        // uploads go through uncompared.
        g_currentUniforms = nullptr;
    }
    g_uniforms.erase(program);
    B.DeleteProgram(program);
    return true;
}

GLint GetShaderCompileStatus(GLuint shader) {
    // Starts as a failure, so a query the GL rejects does not pass for a compiled shader.
    GLint status = GL_FALSE;
    B.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status;
}

bool GetShaderInfoLogFull(GLuint shader, GLchar* buffer, GLsizei size) {
    // Leaves an empty string rather than stray characters if the GL writes nothing. The size
    // counts the terminator.
    if (size > 0) buffer[0] = '\0';
    B.GetShaderInfoLog(shader, size, nullptr, buffer);
    return true;
}

bool GetProgramInfoLogFull(GLuint program, GLchar* buffer, GLsizei size) {
    if (size > 0) buffer[0] = '\0';
    B.GetProgramInfoLog(program, size, nullptr, buffer);
    return true;
}

#undef B

}  // namespace GL
