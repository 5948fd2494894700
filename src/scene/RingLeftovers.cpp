/*
 * Keeps one debt in file-level state and draws it on demand. Owe replaces any earlier debt and
 * notes the ring's generation, which Owing compares, so a debt to a replaced ring counts as none.
 * Settle fills A and B from C by blits and by one composed program, then clears their depth. It
 * needs the GL context and leaves framebuffer 0 bound with the viewport at C's size, so callers
 * set their own.
 */
#include "scene/RingLeftovers.h"

#include <algorithm>
#include <vector>

#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"

namespace {

bool g_owing = false;
RingLeftovers::Debt g_debt;
// The ring the debt was owed to; a ring made since holds other pictures.
unsigned g_generation = 0;

}  // namespace

void RingLeftovers::Owe(const Debt& debt) {
    g_debt = debt;
    g_generation = RingGeneration();
    g_owing = debt.stage[0] >= 0 || debt.stage[1] >= 0 || debt.copiesInput[0] || debt.copiesInput[1];
}

void RingLeftovers::Forget() { g_owing = false; }

bool RingLeftovers::Owing() { return g_owing && g_generation == RingGeneration(); }

void RingLeftovers::Settle() {
    if (!Owing()) {
        g_owing = false;
        return;
    }
    // Cleared before the buffers are checked, so a missing buffer drops the debt instead of
    // leaving it for a later call.
    g_owing = false;
    Framebuffer* input = FramebufferC;
    Framebuffer* buffers[2] = {FramebufferA, FramebufferB};
    if (!input || !buffers[0] || !buffers[1]) return;
    GL::Viewport(input->width, input->height);
    for (int i = 0; i < 2; ++i) {
        if (!g_debt.copiesInput[i]) continue;
        GL::BindFramebuffer(GL_READ_FRAMEBUFFER, input->name);
        GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers[i]->name);
        GL::BlitColor(std::min(input->width, buffers[i]->width), std::min(input->height, buffers[i]->height));
    }
    std::vector<int> stages;
    Framebuffer* targets[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        if (g_debt.stage[i] < 0) continue;
        // Packed from the front to keep targets in step with stages: owed stages {-1, 2} give
        // stages {2} and targets[0] = B.
        targets[stages.size()] = buffers[i];
        stages.push_back(g_debt.stage[i]);
    }
    if (!stages.empty()) {
        Shader* shader = PostChainComposed::Get(g_debt.passes, stages);
        const GLuint framebuffer =
            stages.size() == 2 ? RingPairFramebuffer(targets[0], targets[1]) : targets[0]->name;
        if (shader && framebuffer) {
            GL::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            PostChainComposed::Prepare(shader, g_debt.passes, g_debt.values);
            const glm::mat4 identity(1.0f);
            DrawScreenQuadPass(&input->colorTexture, shader, true, 10.0f, false, false, identity, identity);
            PostChainComposed::UnbindTextures();
        }
    }
    // Depth as a ring pass leaves the buffers it draws into.
    for (int i = 0; i < 2; ++i) {
        if (g_debt.stage[i] < 0 && !g_debt.copiesInput[i]) continue;
        GL::BindFramebuffer(GL_FRAMEBUFFER, buffers[i]->name);
        // A depth clear obeys the depth mask, so with writes off it would do nothing.
        GL::DepthMask(true);
        GL::Clear(GL_DEPTH_BUFFER_BIT);
    }
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
}
