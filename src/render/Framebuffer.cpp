#include "render/Framebuffer.h"

#include "app/AppGlobals.h"
#include "app/Log.h"
#include "render/GL.h"

Framebuffer* FramebufferA = nullptr;
Framebuffer* FramebufferB = nullptr;
Framebuffer* FramebufferC = nullptr;
Framebuffer* HalfFramebufferA = nullptr;
Framebuffer* HalfFramebufferB = nullptr;
Framebuffer* PickingFramebuffer = nullptr;

namespace {
GLuint MakeAttachment(int w, int h, GLint internalFormat, GLenum format, GLenum type, GLint filter,
                      GLenum attachPoint) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    if (tex == 0) return 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachPoint, GL_TEXTURE_2D, tex, 0);
    return tex;
}
}  // namespace

int Framebuffer::Create(int w, int h, bool withColour, bool withDepth) {
    width = w;
    height = h;
    glGenFramebuffers(1, &name);
    if (name == 0) return 0;
    GL::BindFramebuffer(GL_FRAMEBUFFER, name);
    if (withColour) {
        colorTexture = MakeAttachment(w, h, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, GL_COLOR_ATTACHMENT0);
        if (colorTexture == 0) return 0;
    }
    if (withDepth) {
        depthTexture = MakeAttachment(w, h, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, GL_NEAREST,
                                      GL_DEPTH_ATTACHMENT);
        if (depthTexture == 0) return 0;
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT || status == GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT ||
        status == GL_FRAMEBUFFER_UNSUPPORTED)
        return -1;
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    return static_cast<int>(name);
}

Framebuffer::~Framebuffer() {
    if (colorTexture) glDeleteTextures(1, &colorTexture);
    if (depthTexture) glDeleteTextures(1, &depthTexture);
    if (name) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &name);
    }
    width = height = 0;
}

void DeleteFramebuffers() {
    for (Framebuffer** fb : {&FramebufferA, &FramebufferB, &FramebufferC, &HalfFramebufferA, &HalfFramebufferB,
                             &PickingFramebuffer}) {
        delete *fb;
        *fb = nullptr;
    }
}

int CreateFramebuffers() {
    Log::Write("Initializing framebuffers...");
    DeleteFramebuffers();
    const int w = WindowWidth, h = WindowHeight;
    const int hw = static_cast<int>(w * 0.5), hh = static_cast<int>(h * 0.5);
    struct Slot { Framebuffer** fb; int w, h; };
    const Slot slots[] = {{&FramebufferA, w, h},      {&FramebufferB, w, h},      {&FramebufferC, w, h},
                          {&HalfFramebufferA, hw, hh}, {&HalfFramebufferB, hw, hh}, {&PickingFramebuffer, w, h}};
    for (const Slot& s : slots) {
        *s.fb = new Framebuffer();
        if ((*s.fb)->Create(s.w, s.h, true, true) == 0) {
            delete *s.fb;
            *s.fb = nullptr;
            return -1;
        }
    }
    Log::Write("Finished initializing framebuffers.");
    return 0;
}
