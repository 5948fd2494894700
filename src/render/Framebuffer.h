#pragma once
#include <GL/glew.h>

#include "render/Texture2D.h"

// An off-screen render target with an optional colour and depth texture at
// its own size. The embedded textures hold only a GL name and a size.
class Framebuffer {
public:
    Framebuffer() = default;
    virtual ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // The GL framebuffer name on success; 0 when the GL gave no name for the
    // framebuffer or a texture; -1 when the result is incomplete, which is
    // logged. One made with neither attachment is incomplete by nature and
    // gets -1 silently: its owner attaches a texture afterwards.
    int Create(int newWidth, int newHeight, bool withColour, bool withDepth);
    // Replaces the colour attachment with a single-channel float texture
    // (GL_R32F) held in depthTexture.
    void AttachFloatTexture();

    GLuint name = 0;
    int width = 0;
    int height = 0;
    Texture2D colorTexture;
    Texture2D depthTexture;
};

// The process-wide post-processing targets (null until CreateFramebuffers),
// re-made at every change of window size or display mode; fetch the
// pointers again after one.
extern Framebuffer* FramebufferA;
extern Framebuffer* FramebufferB;
extern Framebuffer* FramebufferC;
extern Framebuffer* HalfFramebufferA;
extern Framebuffer* HalfFramebufferB;
extern Framebuffer* PickingFramebuffer;

// A framebuffer whose colour attachments 0 and 1 are the colour textures of
// two different ring framebuffers (A, B, C), so that one draw writes both.
// Made at the first request, deleted with the ring; 0 for any other pair.
GLuint RingPairFramebuffer(const Framebuffer* first, const Framebuffer* second);

// Half a window dimension for the half-size targets; never below one pixel,
// since a framebuffer of none is incomplete and a window may be a pixel wide.
int HalfSize(int size);

// Makes the six at the window size (the half ones at half of it); 0 on
// success, -1 when one could not be made or is incomplete.
int CreateFramebuffers();
void DeleteFramebuffers();
// Counts the ring's deletions: what one ring holds means nothing to the next.
unsigned RingGeneration();
