#pragma once
#include <GL/glew.h>

#include <deque>
#include <string>
#include <vector>

// Installs a GL backend that issues nothing and records every call as
// "Name(arg, arg, ...)", so wrapper behaviour can be checked without a
// context. Restores the driver and a fresh state cache when it goes.
class RecordingGL {
public:
    RecordingGL();
    ~RecordingGL();
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;

    // The calls recorded since the last Take, in order; clears them.
    std::vector<std::string> Take();

    // Errors that glGetError reports, in order, before GL_NO_ERROR.
    std::deque<GLenum> pendingErrors;
    // What glCheckFramebufferStatus answers.
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    // What compile and link status queries answer.
    GLint compileStatus = GL_TRUE;
    GLint linkStatus = GL_TRUE;
    std::string infoLog;
    // What glGetIntegerv answers, whatever is asked (a limit such as the
    // largest cube-map face).
    GLint integerAnswer = 16384;
    // Locations answered by name; any other name gets -1, or with
    // locateEveryName a location of its own, as a real program would give.
    std::vector<std::pair<std::string, GLint>> locations;
    bool locateEveryName = false;
    // Every call made (glGetError included), kept or not. Without keepCalls
    // nothing is recorded, so the recorder itself allocates nothing.
    size_t callCount = 0;
    bool keepCalls = true;

    static RecordingGL* Current();
    void Record(std::string call) { calls.push_back(std::move(call)); }
    GLuint NextName() { return ++lastName; }

private:
    std::vector<std::string> calls;
    GLuint lastName = 0;
};
