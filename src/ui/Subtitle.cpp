/*
 * Turns a string into a texture once, then redraws it through a displacement shader whose map
 * gains random squares with each refresh. Show and Hide only start tweens on the opacity and the
 * magnitude; Draw reads both values, refreshes the map and hands everything to the shader. When a
 * hide completes, the entity is marked for removal, and the scene then deletes it. The destructor
 * has to cut the tweens loose, since they write straight into members of this object.
 */
#include "ui/Subtitle.h"

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "render/Color.h"
#include "render/Draw2D.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "render/VertexAttributes.h"
#include "scene/SceneManager.h"

namespace {

constexpr const char* kFont = "BebasNeueBold";
constexpr int kTextSize = 28;
constexpr int kWrapWidth = 600;
constexpr int kSquaresPerFrame = 12;

}  // namespace

Subtitle::Subtitle(int id, const std::string& text, const std::string& align) : id(id), text(text), align(align) {
    material.unlit = true;
    // The scene deletes it when it drops it after a hide.
    SetDeleteOnRemoval(true);
    // May come back null. The size and origin then stay as they were, and Draw skips the line,
    // though it can still be shown, hidden and removed as usual.
    Texture2D* texture = Texture2D::FromText(kTextSize, Color(1.0f, 1.0f, 1.0f, 1.0f), kWrapWidth, text, kFont);
    material.diffuseTexture = texture;
    if (texture) {
        const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
        size = glm::vec2(w, h);
        // The origin is the anchor within the text, always at half height: a 400 by 40 texture
        // gets (0, 20) for left, (400, 20) for right and (200, 20) for center. Any other word
        // leaves the origin untouched.
        if (align == "left")
            SetOrigin(0.0f, h / 2.0f);
        else if (align == "right")
            SetOrigin(w, h / 2.0f);
        else if (align == "center")
            SetOrigin(w / 2.0f, h / 2.0f);
    } else {
        Log::Write("Subtitle " + std::to_string(id) + " cannot show its text \"" + LogValue(text) + "\".");
    }
    // Starts invisible, so that the tween in Show has a fade to play.
    material.alpha = 0.0f;
}

Subtitle::~Subtitle() {
    // Told first, while every member is still intact for the listener to read.
    if (onDeleted) onDeleted(this);
    Texture2D* texture = material.diffuseTexture;
    material.diffuseTexture = nullptr;
    delete texture;
    // Points into the displacement framebuffer, so it is cleared before that buffer is deleted.
    material.displaceTexture = nullptr;
    delete displaceBuffer;
    displaceBuffer = nullptr;
    // Tweens hold the addresses of these two floats and would go on writing into freed memory.
    Tween::RemoveTweensOf(&material.alpha);
    Tween::RemoveTweensOf(&magnitude);
    delete hideCallback;  // its tweens go with it
    hideCallback = nullptr;
}

void Subtitle::Show() {
    Tween::To({{&material.alpha, 1.0f}, {&magnitude, 2.0f}}, 1, 2, 0.0f, nullptr, Tweener::GetInstance(), 0.5f,
              &tweenOwner);
    // Set at once, while the magnitude itself is still on its way down; Draw starts pulling
    // towards it only when the fade is nearly over.
    baseMagnitude = 2.0f;
}

void Subtitle::Hide(bool immediate) {
    if (immediate) {
        material.alpha = 0.0f;
        magnitude = 32.0f;
        MarkForRemoval();
        return;
    }
    delete hideCallback;  // a hide already fading stops where it stands
    // Removal hangs on this callback, so the line stays in the scene until the fade has run out.
    hideCallback = new Callback([this] { MarkForRemoval(); });
    Tween::To({{&material.alpha, 0.0f}, {&magnitude, 32.0f}}, 1, 2, 0.0f, hideCallback, Tweener::GetInstance(), 0.5f,
              &tweenOwner);
}

void Subtitle::RefreshDisplaceTexture() {
    const Texture2D* texture = material.diffuseTexture;
    if (!texture || texture->width <= 0 || texture->height <= 0) return;
    bool made = false;
    if (!displaceBuffer) {
        // Made on the first refresh at the size of the text texture, which does not change after
        // construction, so the buffer never needs resizing.
        displaceBuffer = new Framebuffer();
        displaceBuffer->Create(texture->width, texture->height, true, false);
        made = true;
    }
    GL::BindFramebuffer(GL_FRAMEBUFFER, displaceBuffer->name);
    // Red and green at 0.5 mean no direction, in the same encoding the squares below use.
    GL::ClearColor(0.5f, 0.5f, 1.0f, 0.01f);
    // A new texture holds whatever the GL left in it: cleared once, so the
    // squares of every frame then accumulate on a known ground.
    if (made) GL::Clear(GL_COLOR_BUFFER_BIT);
    const float width = static_cast<float>(displaceBuffer->width);
    const float height = static_cast<float>(displaceBuffer->height);
    // Squares stay under a quarter of the text width, and under 64 pixels for long lines: a width
    // of 200 gives 50, a width of 600 gives 64.
    const float largest = std::min(width * 0.25f, 64.0f);
    for (int i = 0; i < kSquaresPerFrame; ++i) {
        const int x = static_cast<int>(RandomFloat(0.0f, width));
        const int y = static_cast<int>(RandomFloat(0.0f, height));
        const int side = static_cast<int>(RandomFloat(0.0f, largest));
        // The pair is normalised and moved from -1..1 into the 0..1 a colour can hold. With a =
        // 0.6 and b = 0.8 the length is 1, so red becomes 0.9 and green 0.8.
        const float a = RandomFloat(-1.0f, 1.0f), b = RandomFloat(-1.0f, 1.0f);
        const float d = std::sqrt(a * a + b * b);
        // A random unit direction around 0.5; none at all for the one draw
        // of (0, 0).
        const Color colour = d > 0.0f ? Color((b / d + 1.0f) * 0.5f, (a / d + 1.0f) * 0.5f, 0.0f, 1.0f)
                                      : Color(0.5f, 0.5f, 0.0f, 1.0f);
        DrawRect2D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(side), static_cast<float>(side),
                   displaceBuffer->height, colour);
    }
    // About one call in forty spikes, to anything from 0 to 48.
    if (RandomFloat(0.0f, 1.0f) < 0.025f) magnitude = RandomFloat(0.0f, 48.0f);
    material.displaceTexture = &displaceBuffer->colorTexture;
}

// The decay waits until alpha passes 0.99, so it does not fight the magnitude tween during a fade.
// A spike to 42 over a base of 2, with a factor of 0.9, drops to 38 on the next draw.
void Subtitle::Draw(char pass, Entity*) {
    if (pass != 0) return;
    // After a spike the magnitude decays back towards its base in a few frames.
    if (material.alpha > 0.99f)
        magnitude = baseMagnitude + (magnitude - baseMagnitude) * RandomFloat(0.85f, 0.95f);
    // Comes before the visibility test, so the map keeps changing even when nothing is drawn.
    RefreshDisplaceTexture();
    UpdateMatrix();
    if (!visible || !FindScene() || !material.diffuseTexture) return;
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("Displace2D");
    if (!shader) return;
    if (!SharedQuadBuilt()) SetPosition(position.x, position.y);
    GL::UseProgram(shader->GetProgram());
    BindUniforms(shader);
    GL::ActiveTexture(GL_TEXTURE0);
    GL::BindTexture2D(material.diffuseTexture->GetTextureId());
    GL::Uniform1i(shader->GetUniformLocation("diffuseSampler"), 0);
    if (material.displaceTexture) {
        GL::ActiveTexture(GL_TEXTURE1);
        GL::BindTexture2D(material.displaceTexture->GetTextureId());
        GL::SetWrap(GL_REPEAT, GL_REPEAT);
        GL::Uniform1i(shader->GetUniformLocation("displaceSampler"), 1);
    }
    GL::Uniform1f(shader->GetUniformLocation("alphaMultiplier"), material.alpha);
    const Color& c = material.color;
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), c.r, c.g, c.b, c.a);
    GL::Uniform2f(shader->GetUniformLocation("screenSize"), static_cast<float>(WindowWidth),
                  static_cast<float>(WindowHeight));
    GL::Uniform1f(shader->GetUniformLocation("magnitude"), magnitude);
    // The refresh above left the displacement buffer bound, so the scene's target must be bound
    // again before drawing; without one, the text goes to the window.
    GL::BindFramebuffer(GL_FRAMEBUFFER, scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
    GL::SetBlendEnabled(true);
    GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::DepthMask(true);
    GL::SetDepthTestEnabled(true);
    GL::DrawArrays(6);
    DisableAttribute(shader, "vertexPositionAttribute");
    DisableAttribute(shader, "vertexNormalAttribute");
    DisableAttribute(shader, "textureCoordAttribute");
    DisableAttribute(shader, "tangentAttribute");
    GL::UseProgram(0);
    GL::BindVertexArray(0);
    Material::ResetRenderState();
}
