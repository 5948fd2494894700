/*
 * Builds and tears down off-screen render targets: a target gets its GL name, then its textures
 * while it is bound, then a completeness check. CreateFramebuffers replaces the six global targets
 * at the current window size, and RingPairFramebuffer joins the colour textures of two full-size
 * ones under a further framebuffer, kept in g_pairs. The pairs borrow those textures, so
 * DeleteFramebuffers drops them before the targets and raises a counter by which holders of old
 * pointers can tell that the ring has changed. A GL context must be current throughout, destructor
 * included.
 */
#include "render/Framebuffer.h"

#include <algorithm>
#include <string>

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

// Starts the texture afresh at the size and gives it an allocated, bound GL
// texture attached at the point; false when the GL gave no name.
bool MakeAttachment(Texture2D& texture, int w, int h, GLint internalFormat, GLenum format, GLenum type,
                    GLenum filter, GLenum attachPoint) {
    texture.ReleaseGL();
    texture.width = w;
    texture.height = h;
    GLuint id = 0;
    GL::GenTextures(&id);
    if (id == 0) return false;
    // Binding acts on the active unit, so unit 0 is chosen first; otherwise the new texture would
    // displace whatever the caller had on another unit.
    GL::ActiveTexture(GL_TEXTURE0);
    GL::BindTexture2D(id);
    GL::SetMagFilter(filter);
    // The GL's default minifying filter wants mipmaps. One level is allocated here, so without
    // this the texture would be incomplete when sampled.
    GL::SetMinFilter(filter);
    GL::SetWrap(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    GL::TexImage2D(GL_TEXTURE_2D, internalFormat, w, h, format, type, nullptr);
    GL::FramebufferTexture2D(attachPoint, GL_TEXTURE_2D, id);
    texture.SetTextureId(id);
    return true;
}

// The pair framebuffers by ring index of their first and second target.
GLuint g_pairs[3][3] = {};

// Compares addresses with the present globals. Null is turned away first because the globals are
// null before creation and a null argument would then match index 0.
int RingIndex(const Framebuffer* framebuffer) {
    if (!framebuffer) return -1;
    if (framebuffer == FramebufferA) return 0;
    if (framebuffer == FramebufferB) return 1;
    if (framebuffer == FramebufferC) return 2;
    return -1;
}

void DeletePairs() {
    for (auto& row : g_pairs)
        for (GLuint& pair : row)
            if (pair != 0) {
                GL::DeleteFramebuffers(&pair);
                pair = 0;
            }
}

void Unbind() {
    GL::BindTexture2D(0);
    GL::UnbindRenderbuffer();
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

int Framebuffer::Create(int newWidth, int newHeight, bool withColour, bool withDepth) {
    width = newWidth;
    height = newHeight;
    // A second Create on the same object keeps its GL name and only replaces the textures asked
    // for.
    if (name == 0) GL::GenFramebuffers(&name);
    if (name == 0) return 0;
    GL::BindFramebuffer(GL_FRAMEBUFFER, name);
    if (withColour && !MakeAttachment(colorTexture, width, height, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR,
                                      GL_COLOR_ATTACHMENT0)) {
        Unbind();
        return 0;
    }
    if (withDepth && !MakeAttachment(depthTexture, width, height, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT,
                                     GL_UNSIGNED_SHORT, GL_NEAREST, GL_DEPTH_ATTACHMENT)) {
        Unbind();
        return 0;
    }
    // The query looks at the bound framebuffer, so it must come before Unbind, after which it
    // would describe the window's.
    const GLenum status = GL::CheckFramebufferStatus();
    Unbind();
    if (status == GL_FRAMEBUFFER_COMPLETE) return static_cast<int>(name);
    if (withColour || withDepth)
        Log::Write("Framebuffer " + std::to_string(width) + " x " + std::to_string(height) +
                   " is incomplete (status " + GL::HexCode(status) + ").");
    return -1;
}

void Framebuffer::AttachFloatTexture() {
    GL::BindFramebuffer(GL_FRAMEBUFFER, name);
    depthTexture.ReleaseGL();
    depthTexture.width = width;
    depthTexture.height = height;
    GLuint id = 0;
    GL::GenTextures(&id);
    if (id == 0) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    GL::ActiveTexture(GL_TEXTURE0);
    GL::BindTexture2D(id);
    GL::PixelStoreUnpackAlignment();
    GL::TexImage2D(GL_TEXTURE_2D, GL_R32F, width, height, GL_RED, GL_FLOAT, nullptr);
    GL::SetMinFilter(GL_NEAREST);
    GL::SetMagFilter(GL_NEAREST);
    GL::SetWrap(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    // GL_R32F is a colour format, so the texture goes on the colour attachment although
    // depthTexture owns it. A colorTexture made earlier is displaced there but keeps its GL
    // texture.
    GL::FramebufferTexture2D(GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id);
    depthTexture.SetTextureId(id);
    GL::BindTexture2D(0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

Framebuffer::~Framebuffer() {
    if (name != 0) {
        // Detach from this framebuffer, not from whichever one is bound.
        GL::BindFramebuffer(GL_FRAMEBUFFER, name);
        GL::FramebufferTexture2D(GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0);
        GL::FramebufferTexture2D(GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0);
    }
    colorTexture.ReleaseGL();
    depthTexture.ReleaseGL();
    if (name != 0) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::DeleteFramebuffers(&name);
        name = 0;
    }
    width = height = 0;
}

GLuint RingPairFramebuffer(const Framebuffer* first, const Framebuffer* second) {
    const int i = RingIndex(first), j = RingIndex(second);
    if (i < 0 || j < 0 || i == j) return 0;
    // The order matters: (A, B) uses cell [0][1] and (B, A) cell [1][0], since the attachments are
    // swapped. The reference lets GenFramebuffers write the name straight into the table.
    GLuint& pair = g_pairs[i][j];
    if (pair != 0) return pair;
    GL::GenFramebuffers(&pair);
    if (pair == 0) return 0;
    GL::BindFramebuffer(GL_FRAMEBUFFER, pair);
    GL::FramebufferTexture2D(GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, first->colorTexture.GetTextureId());
    GL::FramebufferTexture2D(GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, second->colorTexture.GetTextureId());
    // A new framebuffer writes to attachment 0 alone by default. The setting is stored in the
    // framebuffer itself, so doing it once here is enough.
    GL::DrawBuffers(2);
    const GLenum status = GL::CheckFramebufferStatus();
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Write("A framebuffer over two scene buffers is incomplete (status " + GL::HexCode(status) + ").");
        GL::DeleteFramebuffers(&pair);
        pair = 0;
    }
    return pair;
}

namespace {
// CreateFramebuffers deletes before it makes, so the first ring already carries generation 1.
unsigned g_ringGeneration = 0;
}  // namespace

unsigned RingGeneration() { return g_ringGeneration; }

void DeleteFramebuffers() {
    ++g_ringGeneration;
    // The pairs name the ring's textures; they go first.
    DeletePairs();
    for (Framebuffer** slot : {&FramebufferA, &FramebufferB, &FramebufferC, &HalfFramebufferA, &HalfFramebufferB,
                               &PickingFramebuffer}) {
        delete *slot;
        *slot = nullptr;
    }
}

// Integer division drops the odd pixel: 1281 gives 640, while 1 gives 0 and is raised to 1.
int HalfSize(int size) { return std::max(1, size / 2); }

int CreateFramebuffers() {
    Log::Write("Initializing framebuffers...");
    DeleteFramebuffers();
    const int w = WindowWidth, h = WindowHeight;
    const int halfW = HalfSize(w), halfH = HalfSize(h);
    struct Slot {
        Framebuffer** framebuffer;
        int width, height;
    };
    const Slot slots[] = {{&FramebufferA, w, h},          {&FramebufferB, w, h},
                          {&FramebufferC, w, h},          {&HalfFramebufferA, halfW, halfH},
                          {&HalfFramebufferB, halfW, halfH}, {&PickingFramebuffer, w, h}};
    bool allComplete = true;
    for (const Slot& slot : slots) {
        auto* framebuffer = new Framebuffer();
        const int result = framebuffer->Create(slot.width, slot.height, true, true);
        // Ends the loop at once: targets stored before this one stay in their globals and the
        // later ones stay null. An incomplete target, by contrast, lets the loop go on.
        if (result == 0) {
            Log::Write("Could not create a framebuffer of " + std::to_string(slot.width) + " x " +
                       std::to_string(slot.height) + ".");
            delete framebuffer;
            return -1;
        }
        // An incomplete one is kept so that nothing downstream meets a null
        // pointer; the failure is in the log and in the result.
        *slot.framebuffer = framebuffer;
        if (result < 0) allComplete = false;
    }
    if (!allComplete) return -1;
    Log::Write("Finished initializing framebuffers.");
    return 0;
}
