#pragma once
#include <GL/glew.h>

// An off-screen render target with an optional colour and depth texture.
// The attachments are bare GL texture names until the texture class lands.
class Framebuffer {
public:
    Framebuffer() = default;
    virtual ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // GL name on success, 0 when the GL gave no name, -1 when incomplete.
    int Create(int width, int height, bool withColour, bool withDepth);

    GLuint name = 0;
    int width = 0;
    int height = 0;
    GLuint colorTexture = 0;
    GLuint depthTexture = 0;
};

// The process-wide post-processing targets, re-made at every change of the
// window size.
extern Framebuffer* FramebufferA;
extern Framebuffer* FramebufferB;
extern Framebuffer* FramebufferC;
extern Framebuffer* HalfFramebufferA;
extern Framebuffer* HalfFramebufferB;
extern Framebuffer* PickingFramebuffer;

int CreateFramebuffers();
void DeleteFramebuffers();
