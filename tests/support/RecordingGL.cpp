/*
 * Stands in for the GL driver: each backend entry notes its call in the live recorder and returns
 * a made-up answer. A macro over the call list first gives each entry a default that answers zero,
 * then the entries whose answers matter are replaced by hand. The entries capture nothing, so they
 * reach the recorder through one file-wide pointer, which the constructor sets before installing
 * the backend and the destructor clears last.
 */
#include "support/RecordingGL.h"

#include <cstring>
#include <sstream>
#include <tuple>
#include <type_traits>

#include "render/Draw2D.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "scene/Entity2D.h"

namespace {

RecordingGL* g_current = nullptr;

// Pointers print as "ptr" or "null", not as addresses, so the text is the same on every run; only
// const GLchar* strings are written out.
template <typename T>
void Put(std::ostringstream& out, const T& value) {
    if constexpr (std::is_pointer_v<T>) {
        if constexpr (std::is_same_v<T, const GLchar*>)
            out << '"' << (value ? value : "") << '"';
        else
            out << (value ? "ptr" : "null");
    } else if constexpr (std::is_same_v<T, GLboolean>) {
        out << (value ? "true" : "false");
    } else {
        // The plus promotes byte-sized integers, which a stream would otherwise print as
        // characters. Enums come out in decimal: GL_ARRAY_BUFFER is 34962.
        out << +value;
    }
}

template <typename... A>
std::string Format(const char* name, const std::tuple<A...>& args) {
    std::ostringstream out;
    out << name << '(';
    bool first = true;
    // The comma fold runs left to right, so arguments keep their order and only the first goes
    // without a separator: "BindBuffer(34962, 3)".
    std::apply([&](const auto&... a) { ((out << (first ? "" : ", "), Put(out, a), first = false), ...); }, args);
    out << ')';
    return out.str();
}

// Every call counts; only a recorder that keeps calls pays for their text.
template <typename... A>
void Note(const char* name, const std::tuple<A...>& args) {
    ++g_current->callCount;
    if (g_current->keepCalls) g_current->Record(Format(name, args));
}

// Value-initialised: 0, null or GL_FALSE, and also valid where R is void.
template <typename R>
R Answer(const char*) { return R{}; }

// Each queued error is handed out once, so a caller looping until GL_NO_ERROR comes to an end.
GLenum AnswerGetError() {
    RecordingGL* r = g_current;
    if (r->pendingErrors.empty()) return GL_NO_ERROR;
    GLenum e = r->pendingErrors.front();
    r->pendingErrors.pop_front();
    return e;
}

// One counter serves all kinds of object, so a buffer and a texture never share a name; a fresh
// recorder asked for three gives 1, 2, 3.
void gen(const char* name, GLsizei n, GLuint* names) {
    Note(name, std::make_tuple(n));
    for (GLsizei i = 0; i < n; ++i) names[i] = g_current->NextName();
}

// The size includes the terminator, which strncpy leaves out when the text fills the space:
// "error" into 4 bytes becomes "err".
void copyLog(GLsizei size, GLchar* log) {
    if (size <= 0) return;
    std::strncpy(log, g_current->infoLog.c_str(), static_cast<size_t>(size) - 1);
    log[size - 1] = '\0';
}

GLint locate(const GLchar* name) {
    for (const auto& kv : g_current->locations)
        if (kv.first == name) return kv.second;
    if (!g_current->locateEveryName) return -1;
    // The list's length is the next location: from an empty list 0, 1, 2. Storing it makes a later
    // query of the same name agree, whichever program asks.
    const GLint location = static_cast<GLint>(g_current->locations.size());
    g_current->locations.emplace_back(name, location);
    return location;
}

GL::Backend MakeRecordingBackend() {
    GL::Backend b{};
#define REC_ENTRY(ret, name, params, args)                                           \
    b.name = [] params -> ret {                                                      \
        Note(#name, std::make_tuple args);                                           \
        return Answer<ret>(#name);                                                   \
    };
    // Must come before the hand-written entries below, which it would otherwise overwrite.
    GL_CALL_LIST(REC_ENTRY)
#undef REC_ENTRY
    // Calls whose answers the tests steer.
    b.GetError = []() -> GLenum {
        // Counted but never put in the text, so error checks don't clutter what Take returns.
        ++g_current->callCount;
        return AnswerGetError();
    };
    b.CheckFramebufferStatus = [](GLenum target) -> GLenum {
        Note("CheckFramebufferStatus", std::make_tuple(target));
        return g_current->framebufferStatus;
    };
    b.GenFramebuffers = [](GLsizei n, GLuint* names) { gen("GenFramebuffers", n, names); };
    b.GenVertexArrays = [](GLsizei n, GLuint* names) { gen("GenVertexArrays", n, names); };
    b.GenBuffers = [](GLsizei n, GLuint* names) { gen("GenBuffers", n, names); };
    b.GenTextures = [](GLsizei n, GLuint* names) { gen("GenTextures", n, names); };
    b.CreateShader = [](GLenum type) -> GLuint {
        Note("CreateShader", std::make_tuple(type));
        return g_current->NextName();
    };
    b.CreateProgram = []() -> GLuint {
        Note("CreateProgram", std::make_tuple());
        return g_current->NextName();
    };
    b.GetShaderiv = [](GLuint shader, GLenum name, GLint* value) {
        Note("GetShaderiv", std::make_tuple(shader, name));
        *value = name == GL_COMPILE_STATUS ? g_current->compileStatus : 0;
    };
    b.GetProgramiv = [](GLuint program, GLenum name, GLint* value) {
        Note("GetProgramiv", std::make_tuple(program, name));
        *value = name == GL_LINK_STATUS ? g_current->linkStatus : 0;
    };
    b.GetShaderInfoLog = [](GLuint shader, GLsizei size, GLsizei*, GLchar* log) {
        Note("GetShaderInfoLog", std::make_tuple(shader, size));
        copyLog(size, log);
    };
    b.GetProgramInfoLog = [](GLuint program, GLsizei size, GLsizei*, GLchar* log) {
        Note("GetProgramInfoLog", std::make_tuple(program, size));
        copyLog(size, log);
    };
    b.GetIntegerv = [](GLenum name, GLint* value) {
        Note("GetIntegerv", std::make_tuple(name));
        *value = g_current->integerAnswer;
    };
    b.GetUniformLocation = [](GLuint program, const GLchar* name) -> GLint {
        Note("GetUniformLocation", std::make_tuple(program, name));
        return locate(name);
    };
    b.GetAttribLocation = [](GLuint program, const GLchar* name) -> GLint {
        Note("GetAttribLocation", std::make_tuple(program, name));
        return locate(name);
    };
    return b;
}

}  // namespace

RecordingGL::RecordingGL() {
    // Built once and static because GL keeps a pointer to it; it holds no recorder, so each one in
    // turn can use it.
    static const GL::Backend backend = MakeRecordingBackend();
    g_current = this;
    GL::ResetStateCache();
    GL::SetBackend(&backend);
}

RecordingGL::~RecordingGL() {
    // GL objects made while recording hold made-up names; they must go with
    // this backend, not reach the driver later (at exit, with no context).
    ResourceManager::GetInstance()->Release();
    ReleaseScreenQuad();
    ReleaseDraw2D();
    Entity2D::DestroySharedQuad();
    // Only after the releases above, whose delete calls still go through g_current.
    GL::SetBackend(nullptr);
    GL::ResetStateCache();
    g_current = nullptr;
}

RecordingGL* RecordingGL::Current() { return g_current; }

std::vector<std::string> RecordingGL::Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
}
