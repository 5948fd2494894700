// The drawing of one scene for one frame: the 3D world into the ring of
// window-size framebuffers, its displacement, the 2D layer, the late passes
// and the composite into the window.
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/AppGlobals.h"
#include "scene/AmbientLight.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/ShaderKeys.h"
#include "render/ShaderLibrary.h"
#include "render/TextureCubemap.h"
#include "scene/CubemapProbe.h"
#include "scene/Entity.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "scene/PostChainShader.h"
#include "scene/RingLeftovers.h"
#include "scene/SceneManager.h"

namespace {

Shader* GetShader(const char* name) { return ShaderLibrary::GetInstance()->GetShader(name); }

const glm::mat4 kIdentity(1.0f);

bool IsLateBlend(Entity* entity) { return entity->GetMaterial()->blendMode == 10; }

}  // namespace

void SceneManager::Render(bool debug, bool clear) {
    // Without the process-wide ring (before start-up made it) there is
    // nowhere to draw.
    if (!FramebufferA || !FramebufferB || !FramebufferC) return;
    // Last frame's target may be gone: a display-mode change re-makes the
    // ring between frames.
    currentFramebuffer = nullptr;
    // A frame drawn over this one reads what the last chain left in the
    // ring; one that clears it writes over everything.
    if (clear)
        RingLeftovers::Forget();
    else
        RingLeftovers::Settle();

    RenderProbes();
    RunPickingStep(debug);
    RenderGlowBlur();

    BeginFrameChain(clear);

    currentFramebuffer = FramebufferA;
    GL::BindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer->name);
    GL::ClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    GL::DepthMask(true);  // a clear of depth honours the depth mask
    if (clear) GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL::Viewport(WindowWidth, WindowHeight);
    // A new context starts with depth testing off, and an entity's draw only
    // turns it back on when it ends: the first entity of a context's first
    // frame would write no depth and hide nothing.
    GL::SetDepthTestEnabled(true);

    if (layer3DOn) {
        DrawEntities3D();
        DrawDisplacementPass();
        ApplySpreadEffects();
    }
    ApplyFXAA();
    if (layer2DOn) DrawEntities2D();
    PostProcess();
    DrawOverlays();
    DrawAfterPostProcess();
    EndFrameChain(clear);
    if (halfCopyOn) CopyHalfFrame();
}

void SceneManager::BeginFrameChain(bool clear) {
    // Where the chain may end: in the window when nothing draws into the
    // finished picture after it and the composite would only copy it.
    chainPlan = nullptr;
    chainApproximates = false;
    chainEndedInWindow = false;
    // The half-size copy is taken from the finished picture in its buffer.
    chainMayEndInWindow = (clear || !maskMode) && !DrawsAfterChain() && !halfCopyOn;
    chainBlendsIntoWindow = !clear;
}

void SceneManager::EndFrameChain(bool clear) {
    if (!chainEndedInWindow) Composite(clear);
    chainMayEndInWindow = chainEndedInWindow = chainApproximates = false;
    chainPlan = nullptr;
}

void SceneManager::CopyHalfFrame() {
    if (!currentFramebuffer) return;
    const int w = HalfSize(WindowWidth), h = HalfSize(WindowHeight);
    // Made again after the window changed size.
    if (!halfFrameCopy || halfFrameCopy->width != w || halfFrameCopy->height != h) {
        delete halfFrameCopy;
        halfFrameCopy = new Framebuffer();
        halfFrameCopy->Create(w, h, true, false);
    }
    GL::BindFramebuffer(GL_FRAMEBUFFER, halfFrameCopy->name);
    GL::Viewport(w, h);
    DrawFullScreenPass(&currentFramebuffer->colorTexture, GetShader("DiffTex_Unlit"), false, 10.0f, false, false,
                       kIdentity, kIdentity);
    GL::Viewport(WindowWidth, WindowHeight);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneManager::RenderProbes() {
    // Roots and their direct children only; probes deeper in the tree are
    // never rendered.
    std::vector<CubemapProbe*> probes;
    const auto collect = [&probes](Entity* entity) {
        if (entity->GetTypeName() != "CUBEMAP_PROBE") return;
        if (auto* probe = dynamic_cast<CubemapProbe*>(entity)) probes.push_back(probe);
    };
    for (Entity3D* root : entities3D) {
        collect(root);
        for (Entity* child : root->children) collect(child);
    }
    for (CubemapProbe* probe : probes) {
        if (!probe->FindScene()) continue;
        if (!probe->colorCubemap && !probe->CreateTargets()) continue;
        probe->scene->RenderCubemapProbe(probe);
    }
}

namespace {

// Look direction and up vector of each face, +X, -X, +Y, -Y, +Z, -Z; the
// projection's negative zoom turns each picture by half a turn.
const glm::vec3 kFaceLook[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
const glm::vec3 kFaceUp[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, -1, 0}};

void FollowAtOnce(Camera3D& camera) {
    camera.UpdateShake(0.0f);
    camera.UpdatePositionFollow(0.0f);
    camera.UpdateTargetFollow(0.0f);
}

}  // namespace

void SceneManager::RenderCubemapProbe(CubemapProbe* probe) {
    if (!probe || !probe->colorCubemap || !probe->depthCubemap || !probe->framebuffer) return;
    Camera3D& camera = camera3D;
    const Camera3D saved = camera;
    const bool savedFog = fogOn;

    probe->UpdateMatrix();
    const glm::vec3 at(probe->modelMatrix[3]);
    camera.targetPosition = at;
    camera.farPlane = 600.0f;
    camera.fieldOfView = static_cast<float>(M_PI / 2.0);
    camera.zoom = -1.0f;
    camera.springEnabled = false;
    camera.orthographic = false;
    fogOn = false;
    if (saved.orthographic) {
        GL::CullFace(GL_FRONT);
        GL::DepthFunc(GL_GREATER);
    }

    for (int side = 0; side < 6; ++side) {
        currentFramebuffer = probe->framebuffer;
        GL::BindFramebuffer(GL_FRAMEBUFFER, probe->framebuffer->name);
        const GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(side);
        GL::FramebufferTexture2D(GL_COLOR_ATTACHMENT0, face, probe->colorCubemap->GetTextureId());
        GL::FramebufferTexture2D(GL_DEPTH_ATTACHMENT, face, probe->depthCubemap->GetTextureId());
        camera.up = kFaceUp[side];
        camera.targetLookTarget = at + kFaceLook[side];
        GL::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        GL::DepthMask(true);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        FollowAtOnce(camera);
        DrawSceneForProbe(probe);
        GL::ActiveTexture(GL_TEXTURE8);
        GL::BindTexture2D(0);
        GL::BindTextureCubemap(0);
        GL::ActiveTexture(GL_TEXTURE0);
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    camera.targetPosition = saved.position;
    camera.targetLookTarget = saved.lookTarget;
    FollowAtOnce(camera);
    camera.targetPosition = saved.targetPosition;
    camera.targetLookTarget = saved.targetLookTarget;
    camera.farPlane = saved.farPlane;
    camera.zoom = saved.zoom;
    camera.fieldOfView = saved.fieldOfView;
    camera.up = saved.up;
    camera.springEnabled = saved.springEnabled;
    camera.orthographic = saved.orthographic;
    // The scene's own fog switch, not one forced on by the probe.
    fogOn = savedFog;

    GL::BindTextureCubemap(0);
    GL::CullFace(GL_BACK);
    GL::DepthFunc(GL_LESS);
}

void SceneManager::DrawSceneForProbe(CubemapProbe* probe) {
    if (!probe) return;
    drawingProbe = true;
    probeBeingDrawn = probe;
    camera3D.UpdateProjection(probe->resolution, probe->resolution);
    camera3D.UpdateView();
    viewMatrix = camera3D.GetViewMatrix();
    projectionMatrix = camera3D.GetProjectionMatrix();
    modelMatrix = kIdentity;
    GL::Viewport(probe->resolution, probe->resolution);
    for (size_t i = 0; i < particleEmitters.size(); ++i)
        if (!particleEmitters[i]->billboard) particleEmitters[i]->Draw(0, nullptr);
    for (size_t i = 0; i < entities3D.size(); ++i) {
        Entity3D* entity = entities3D[i];
        if (!entity->drawnAfterSpread && !entity->overlay) entity->Draw(0, nullptr);
    }
    drawingProbe = false;
    probeBeingDrawn = nullptr;
}

void SceneManager::DrawEntities2D() {
    camera2D.UpdateProjection();
    camera2D.UpdateView();
    viewMatrix = camera2D.GetViewMatrix();
    projectionMatrix = camera2D.GetProjectionMatrix();
    modelMatrix = kIdentity;
    for (size_t i = 0; i < entities2D.size(); ++i) {
        Entity* entity = entities2D[i];
        if (!entity->overlay) entity->Draw(0, nullptr);
    }
}

void SceneManager::DrawEntities3D() {
    ambientColor = glm::vec3(0.0f);
    for (AmbientLight* light : ambientLights) {
        const float intensity = light->GetCurrentIntensity() * lightScale;
        ambientColor += glm::vec3(light->color.r, light->color.g, light->color.b) * intensity;
    }

    camera3D.UpdateProjection(WindowWidth, WindowHeight);
    camera3D.UpdateView();
    viewMatrix = camera3D.GetViewMatrix();
    projectionMatrix = camera3D.GetProjectionMatrix();
    modelMatrix = kIdentity;

    const std::vector<glm::vec4> planes = camera3D.GetFrustumPlanes();
    for (size_t i = 0; i < entities3D.size(); ++i) entities3D[i]->IsInFrustum(planes);

    for (size_t i = 0; i < particleEmitters.size(); ++i)
        if (particleEmitters[i]->drawFirst) particleEmitters[i]->Draw(0, nullptr);

    for (size_t i = 0; i < entities3D.size(); ++i) {
        Entity3D* entity = entities3D[i];
        if (entity->drawnAfterSpread || entity->overlay || entity->usesScreenDisplacement || entity->drawLast ||
            IsLateBlend(entity))
            continue;
        entity->Draw(0, nullptr);
    }

    // A root that takes part in the displacement pass skips its own draw
    // here, and with it the outlines its children would draw; they come here.
    for (size_t i = 0; i < entities3D.size(); ++i) {
        Entity3D* root = entities3D[i];
        if (!root->NeedsDisplacementPass()) continue;
        for (Entity* child : root->children) {
            auto* child3D = dynamic_cast<Entity3D*>(child);
            if (child3D && child3D->outlineOn && child3D->NeedsDisplacementPass())
                child3D->DrawOutline();
        }
    }

    for (size_t i = 0; i < particleEmitters.size(); ++i)
        if (!particleEmitters[i]->drawFirst) particleEmitters[i]->Draw(0, nullptr);

    for (size_t i = 0; i < entities3D.size(); ++i)
        if (entities3D[i]->drawLast) entities3D[i]->Draw(0, nullptr);
}

void SceneManager::DrawDisplacementPass() {
    if (!displacementNeeded || !currentFramebuffer) return;

    // Made on first use, and again after the window changed size: the copy
    // draws at the window's viewport, so the targets must match it.
    if (!displacementColorCopy || displacementColorCopy->width != WindowWidth ||
        displacementColorCopy->height != WindowHeight) {
        delete displacementColorCopy;
        displacementColorCopy = new Framebuffer();
        displacementColorCopy->Create(WindowWidth, WindowHeight, true, false);
    }
    if (!displacementDepthCopy || displacementDepthCopy->width != WindowWidth ||
        displacementDepthCopy->height != WindowHeight) {
        delete displacementDepthCopy;
        displacementDepthCopy = new Framebuffer();
        displacementDepthCopy->Create(WindowWidth, WindowHeight, false, false);
        displacementDepthCopy->AttachFloatTexture();
    }

    CopyColorAndDepth(currentFramebuffer, displacementColorCopy, displacementDepthCopy);
    GL::BindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer->name);

    Texture2D* frame = &displacementColorCopy->colorTexture;
    Texture2D* depth = &displacementDepthCopy->depthTexture;
    const auto drawIfDisplaced = [&](Entity* entity) {
        if (!entity->usesScreenDisplacement) return;
        if (auto* entity3D = dynamic_cast<Entity3D*>(entity)) entity3D->DrawDisplaced(frame, depth, 0, nullptr);
    };
    // Roots, children and grandchildren only.
    for (size_t i = 0; i < entities3D.size(); ++i) {
        Entity3D* root = entities3D[i];
        drawIfDisplaced(root);
        for (Entity* child : root->children) {
            drawIfDisplaced(child);
            for (Entity* grandchild : child->children) drawIfDisplaced(grandchild);
        }
    }
}

void SceneManager::ApplySpreadEffects() {
    if (noiseSpreadProgress > 0.0f) ApplyNoiseSpread();
    if (colorSpreadProgress > 0.0f) ApplyColorSpread();
    for (size_t i = 0; i < entities3D.size(); ++i)
        if (entities3D[i]->drawnAfterSpread) entities3D[i]->Draw(0, nullptr);
    if (!dofOn) return;
    if (!OptimizesChain()) {
        ApplyDepthOfField();
        return;
    }
    // The chain starts here; a blur amount of 0 leaves the frame as it is,
    // and the plan then draws nothing for this pass.
    if (!currentFramebuffer) return;
    BeginChain(true, true);
    if (chainApproximates) {
        if (!PassChangesPixels(PostChainPlan::DepthOfField)) return;
        Framebuffer* target = ChainBuffer(1);
        DrawDepthOfField(currentFramebuffer, target, true);
        currentFramebuffer = target;
        return;
    }
    const PostChainPlan::Draw* draw = NextChainDraw(PostChainPlan::Bit(PostChainPlan::DepthOfField));
    if (!draw) return;
    ++chainNextDraw;
    Framebuffer* target = ChainBuffer(draw->target);
    DrawDepthOfField(currentFramebuffer, target, approximatePostChain);
    currentFramebuffer = target;
}

void SceneManager::DrawOverlays() {
    for (size_t i = 0; i < entities2D.size(); ++i)
        if (entities2D[i]->overlay) entities2D[i]->Draw(0, nullptr);

    viewMatrix = camera3D.GetViewMatrix();
    projectionMatrix = camera3D.GetProjectionMatrix();
    for (size_t i = 0; i < entities3D.size(); ++i)
        if (entities3D[i]->overlay) entities3D[i]->Draw(0, nullptr);

    viewMatrix = camera2D.GetViewMatrix();
    projectionMatrix = camera2D.GetProjectionMatrix();
}

void SceneManager::DrawAfterPostProcess() {
    viewMatrix = camera3D.GetViewMatrix();
    projectionMatrix = camera3D.GetProjectionMatrix();
    for (size_t i = 0; i < entities3D.size(); ++i)
        if (IsLateBlend(entities3D[i])) entities3D[i]->Draw(0, nullptr);
}

void SceneManager::DrawMaskEntities() {
    for (size_t i = 0; i < entities3D.size(); ++i) {
        Entity3D* root = entities3D[i];
        if (root->alphaMask) root->DrawAlphaMask();
        for (Entity* child : root->children) {
            auto* child3D = dynamic_cast<Entity3D*>(child);
            if (!child3D) continue;
            for (Entity* grandchild : child3D->children) {
                auto* grandchild3D = dynamic_cast<Entity3D*>(grandchild);
                if (grandchild3D && grandchild3D->alphaMask) grandchild3D->DrawAlphaMask();
            }
            if (child3D->alphaMask) child3D->DrawAlphaMask();
        }
    }
}

void SceneManager::CopyColorAndDepth(Framebuffer* source, Framebuffer* colorTarget, Framebuffer* depthTarget) {
    Shader* shader = GetShader("BlitBuffer");
    if (!shader || !source || !colorTarget || !depthTarget) return;
    GL::UseProgram(shader->GetProgram());
    BindScreenQuad(shader);

    const glm::mat4 projection = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ProjectionMatrixUniform), glm::value_ptr(projection));
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ViewMatrixUniform), glm::value_ptr(kIdentity));
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ModelMatrixUniform), glm::value_ptr(kIdentity));

    GL::SetDepthTestEnabled(false);
    GL::DepthMask(false);
    GL::SetBlendEnabled(false);

    const std::pair<Framebuffer*, Texture2D*> copies[] = {{colorTarget, &source->colorTexture},
                                                          {depthTarget, &source->depthTexture}};
    for (const auto& [target, texture] : copies) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, target->name);
        GL::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT);
        GL::ActiveTexture(GL_TEXTURE0);
        GL::BindTexture2D(texture->GetTextureId());
        GL::Uniform1i(shader->GetUniformLocation(ShaderKeys::DiffuseSampler), 0);
        GL::DrawArrays(6);
    }

    UnbindScreenQuad(shader);
    GL::UseProgram(0);
    GL::SetDepthTestEnabled(true);
    GL::DepthMask(true);
}

void SceneManager::DrawFullScreenPass(Texture2D* texture, Shader* shader, bool programPrepared, float farPlane,
                                      bool blend, bool useGivenProjection, glm::mat4 model, glm::mat4 projection) {
    DrawScreenQuadPass(texture, shader, programPrepared, farPlane, blend, useGivenProjection, model, projection);
}

void SceneManager::Composite(bool clear) {
    if (!currentFramebuffer) return;
    // A plain copy, texel for texel: what "DiffTex_Unlit" draws with the
    // values the pass gives it (its fog never reaches a full-screen quad),
    // for less work a pixel.
    Shader* shader = PostChainShader::Get(0, -1);
    if (shader) GL::UseProgram(shader->GetProgram());
    if (clear) {
        // The copy covers every pixel of the window; only its depth is
        // cleared.
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::DepthMask(true);
        GL::Clear(GL_DEPTH_BUFFER_BIT);
        DrawFullScreenPass(&currentFramebuffer->colorTexture, shader, true, 10.0f, false, false, kIdentity,
                           kIdentity);
    } else if (!maskMode) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        // Set here rather than inherited from whichever draw blended last.
        GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawFullScreenPass(&currentFramebuffer->colorTexture, shader, true, 10.0f, true, false, kIdentity,
                           kIdentity);
    } else {
        CompositeThroughMask();
    }
}

void SceneManager::CompositeThroughMask() {
    // Alpha 1 everywhere with the colours kept, and depth at far. The GL
    // layer has no colour-mask call, so an additive black quad of alpha 1
    // does it: colour + 0 keeps the colour, alpha + 1 saturates at 1.
    GL::BindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer->name);
    GL::DepthMask(true);
    GL::Clear(GL_DEPTH_BUFFER_BIT);
    if (Shader* flat = GetShader("DiffVal_Unlit")) {
        GL::UseProgram(flat->GetProgram());
        GL::Uniform4f(flat->GetUniformLocation(ShaderKeys::DiffuseValue), 0.0f, 0.0f, 0.0f, 1.0f);
        GL::Uniform1f(flat->GetUniformLocation(ShaderKeys::AlphaMultiplier), 1.0f);
        GL::Uniform1f(flat->GetUniformLocation(ShaderKeys::FogDensity), 0.0f);
        GL::BlendFunc(GL_ONE, GL_ONE);
        DrawFullScreenPass(nullptr, flat, true, 10.0f, true, false, kIdentity, kIdentity);
    }

    camera3D.UpdateProjection(WindowWidth, WindowHeight);
    camera3D.UpdateView();
    viewMatrix = camera3D.GetViewMatrix();
    projectionMatrix = camera3D.GetProjectionMatrix();
    DrawMaskEntities();

    GL::SetBlendEnabled(false);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    Shader* shader = GetShader("DiffTex_Unlit");
    if (!shader) return;
    GL::UseProgram(shader->GetProgram());
    GL::Uniform1f(shader->GetUniformLocation(ShaderKeys::AlphaMultiplier), 1.0f);
    // Not left to whatever the program last received.
    GL::Uniform4f(shader->GetUniformLocation(ShaderKeys::DiffuseValue), 1.0f, 1.0f, 1.0f, 1.0f);
    GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::SetBlendEnabled(true);
    DrawFullScreenPass(&currentFramebuffer->colorTexture, shader, true, 10.0f, true, false, kIdentity, kIdentity);
}
