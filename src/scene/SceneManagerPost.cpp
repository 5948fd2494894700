// The full-screen passes of the post-processing chain, FXAA, depth of field,
// the spread effects and the glow layer. Their shaders and parameters come
// with the post-processing work; until then each pass that moves the
// picture along the ring is a plain copy into the buffer it would write, so
// the ring, its order and the composite behave as they will, and the passes
// that draw over the current buffer in place draw nothing.
#include "render/Framebuffer.h"
#include "scene/SceneManager.h"

void SceneManager::ApplyFXAA() { CopyToNextFramebuffer(); }

void SceneManager::ApplyChroma() { CopyToNextFramebuffer(); }

void SceneManager::ApplyDisplace() { CopyToNextFramebuffer(); }

void SceneManager::ApplyScanlines() { CopyToNextFramebuffer(); }

void SceneManager::ApplyColorBalance() { CopyToNextFramebuffer(); }

void SceneManager::ApplyDepthOfField() { CopyToNextFramebuffer(); }

// Blends grain over the current buffer in place.
void SceneManager::ApplyNoise() {}

// Both end on the buffer they started from.
void SceneManager::ApplyColorSpread() {}
void SceneManager::ApplyNoiseSpread() {}

// Writes FramebufferB when the picture is in FramebufferA, else FramebufferA.
void SceneManager::ApplyKaleidoscope() {
    CopyIntoFramebuffer(currentFramebuffer == FramebufferA ? FramebufferB : FramebufferA);
}

// Fills the first half-size framebuffer for the gamepad cursor; never shown.
void SceneManager::RenderGlowBlur() {}
