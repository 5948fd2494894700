/*
 * Moves, styles and draws the controller's ring cursor. Each visible update takes its look from
 * the hint, moves by the stick, samples the picture for a nudge, eases the look, redraws the ring
 * if its shape changed and then publishes the position. The nudge feeds back: it is measured
 * around the position published last time and added to the stick in the next update. Show and Hide
 * run beside this through tweens on alpha and scale, and the tween's end decides whether the
 * cursor counts as hidden.
 */
#include "ui/GamepadCursor.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "render/Color.h"
#include "render/Draw2D.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/SceneManager.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kQuarterPi = kPi / 4.0f;
// Every change of look starts with the ring turned by 60 degrees.
constexpr float kTurnOnChange = 1.0471976f;
constexpr GLsizeiptr kInitialPackBytes = 144;  // the sample radius squared
constexpr const char* kDisplaceTexture = "displace";

// Maps a 32-bit random number to 0..1; the largest values round up to exactly 1 as floats.
float Unit() { return static_cast<float>(RandomUInt32()) * (1.0f / 4294967296.0f); }

// Covers the fraction k of the remaining distance per call, so 24 toward 28 at 0.1 gives 24.4. No
// time step enters, so the speed follows the update rate.
float Ease(float value, float target, float k) { return value + (target - value) * k; }

// A hint other than the two an object may set reads as nothing under the
// cursor.
GamepadCursor::CursorState FromHint(int hint) {
    if (hint == 1) return GamepadCursor::HOVER;
    if (hint == 3) return GamepadCursor::BLOCKED;
    return GamepadCursor::IDLE;
}

float ClampMagnitude(float value, float limit) {
    const float r = std::fabs(limit);
    return std::max(-r, std::min(r, value));
}

}  // namespace

GamepadCursor::GamepadCursor() {
    ring.Create(kRingSize, kRingSize, true, false);
    material.diffuseTexture = &ring.colorTexture;
    material.blendMode = 2;
    size = glm::vec2(static_cast<float>(kRingSize));
    // With the origin in the middle, the ring turns and scales about its centre.
    SetOrigin(kRingSize / 2.0f, kRingSize / 2.0f);
    overrideShader = ShaderLibrary::GetInstance()->GetShader("Displace");
    ResourceManager::GetInstance()->GetTexture(kDisplaceTexture, true);
    SetPosition(0.0f, 0.0f);
    for (int i = 0; i < 2; ++i) {
        // Two buffers, because ApplyPixelAssist fills one while it reads the other.
        GL::GenBuffers(&packBuffers[i]);
        GL::BindPixelPackBuffer(packBuffers[i]);
        GL::BufferData(GL_PIXEL_PACK_BUFFER, kInitialPackBytes, nullptr, GL_DYNAMIC_READ);
    }
    GL::BindPixelPackBuffer(0);
}

GamepadCursor::~GamepadCursor() {
    // The show and hide tweens write alpha and scale together: removing the
    // alpha's removes them whole.
    Tween::RemoveTweensOf(&material.alpha);
    delete tweenCallback;  // its tweens go with it
    delete delayedCallback;
    tweenCallback = delayedCallback = nullptr;
    for (GLuint& buffer : packBuffers)
        if (buffer != 0) GL::DeleteBuffers(&buffer);
    // The ring's texture is the framebuffer's, which goes with it.
    material.diffuseTexture = nullptr;
}

void GamepadCursor::Show(float delay, float duration) {
    if (tweening) return;
    if (duration == 0.0f) {
        scale = glm::vec2(1.0f);
        material.alpha = 0.25f;
        return;
    }
    if (delay == 0.0f) {
        StartTween(duration, 1.0f);
        return;
    }
    // During the delay tweening is still false, so a later request passes the guard above and
    // replaces the waiting callback.
    delete delayedCallback;
    delayedCallback = new Callback([this, duration] { StartTween(duration, 1.0f); });
    Tween::DelayedCall(Tweener::GetInstance(), delay, delayedCallback, &tweenOwner);
}

void GamepadCursor::Hide(float delay, float duration) {
    if (duration == 0.0f) {
        scale = glm::vec2(0.0f);
        material.alpha = 0.0f;
        return;
    }
    if (tweening) return;
    if (delay == 0.0f) {
        StartTween(duration, 0.0f);
        return;
    }
    delete delayedCallback;
    delayedCallback = new Callback([this, duration] { StartTween(duration, 0.0f); });
    Tween::DelayedCall(Tweener::GetInstance(), delay, delayedCallback, &tweenOwner);
}

void GamepadCursor::StartTween(float duration, float target) {
    tweening = true;
    // The old tween must go before its callback is deleted and before a new one writes the same
    // three values.
    Tween::RemoveTweensOf(&material.alpha);
    delete tweenCallback;
    tweenCallback = new Callback([this] { OnTweenDone(false); });
    // Growing and shrinking use different easing modes; a target equal to the present scale counts
    // as shrinking.
    const int mode = target > scale.x ? 1 : 0;
    Tween::To({{&material.alpha, target}, {&scale.x, target}, {&scale.y, target}}, 10, mode, 0.0f, tweenCallback,
              Tweener::GetInstance(), duration, &tweenOwner);
}

void GamepadCursor::OnTweenDone(bool stillTweening) {
    tweening = stillTweening;
    // A finished hide ends at alpha 0 and a finished show at 1, so the threshold tells them apart.
    // Update takes no hints while the state is HIDDEN, which makes this the one place where the
    // cursor leaves it.
    state = material.alpha < 0.1f ? HIDDEN : IDLE;
}

void GamepadCursor::Update(float dt) {
    if (forcedHidden) {
        visible = false;
        return;
    }
    InputState* input = InputState::GetInstance();
    // Returning here leaves the last published position standing, since only a visible update
    // writes it.
    if (!forcedVisible && input->inputMode == 0) {
        visible = false;
        return;
    }
    visible = true;
    if (state != HIDDEN) state = FromHint(CursorHint);
    Entity2D::Update(dt);
    // Frozen stops the movement alone; the nudge is still measured and acts once the stick is
    // followed again.
    if (!frozen) ApplyStickMotion();
    ApplyPixelAssist();
    UpdateAppearance();
    if (scene) RedrawRing();
    input->gamepadCursorPosition = position;
    shaderTime += glm::vec2(8.0f * dt, 0.5f * dt);
}

void GamepadCursor::AnchorWhereItStands(const glm::vec2& stick) {
    const glm::vec2 reach(WindowWidth / 2.0f * range.x, WindowHeight / 2.0f * range.y);
    // The anchored target, (stick - anchor) x reach x 0.2 + reach x anchor,
    // solved for the anchor at which it is the cursor's place.
    auto solve = [](float at, float reachOf, float held) {
        if (!(reachOf > 0.0f) || !std::isfinite(at) || !std::isfinite(held)) return 0.0f;
        // With the cursor at 0.6 of its reach and the stick at 1, the anchor is (0.6 - 0.2) / 0.8
        // = 0.5, and (1 - 0.5) x 0.2 + 0.5 gives 0.6 back. The clamp can break this match: place 1
        // with stick -1 would need 1.5, so the cursor then drifts to 0.6.
        return std::clamp((at / reachOf - 0.2f * held) / 0.8f, -1.0f, 1.0f);
    };
    anchor = glm::vec2(solve(position.x, reach.x, stick.x), solve(position.y, reach.y, stick.y));
}

// Three ways to move, tried in order: around the anchor, by steps while CURSOR_STICK is active, or
// toward the place the stick points at. The nudge counts as extra stick deflection in each of
// them.
void GamepadCursor::ApplyStickMotion() {
    InputState* input = InputState::GetInstance();
    const glm::vec2 stick = input->GetLeftStick();
    aimOffset = glm::vec2(640.0f * stick.x, 360.0f * stick.y);
    const glm::vec2 in = stick + nudge;
    const glm::vec2 reach(WindowWidth / 2.0f * range.x, WindowHeight / 2.0f * range.y);
    if (anchored) {
        const glm::vec2 target((in.x - anchor.x) * reach.x * 0.2f + reach.x * anchor.x,
                               (in.y - anchor.y) * reach.y * 0.2f + reach.y * anchor.y);
        position += (target - position) * follow;
        return;
    }
    if (IsInteractionActive(Interaction::CURSOR_STICK)) {
        // Here the stick sets a speed, a twentieth of the reach per update at full tilt. In a
        // window 1280 wide with range 0.85 the reach is 544, so a step is 27.2 pixels.
        position.x = ClampMagnitude(position.x + in.x * reach.x * 0.05f, reach.x);
        position.y = ClampMagnitude(position.y + in.y * reach.y * 0.05f, reach.y);
        aimOffset = position;
        // The aim now points from the centre to the cursor. At the exact centre there is no
        // direction, and normalizing a zero vector would give NaN.
        if (aimOffset != glm::vec2(0.0f)) aimOffset = glm::normalize(aimOffset) * glm::vec2(640.0f, 360.0f);
        return;
    }
    // Released, the stick lets the cursor glide back to the centre slowly.
    const float g = glm::length(stick) < 0.1f ? follow / 5.0f : follow;
    position += (in * reach - position) * g;
}

// Reads the brightness of eight points on a circle around the cursor and adds them up as
// directions, so the nudge leans toward the brighter side.
void GamepadCursor::ApplyPixelAssist() {
    if (IsInteractionActive(Interaction::CURSOR_STICK)) {
        nudge = glm::vec2(0.0f);
        return;
    }
    // Without the scene's half-size copy every sample would read the same
    // nothing: no nudge.
    Framebuffer* copy = scene && scene->halfCopyOn ? scene->halfFrameCopy : nullptr;
    const glm::vec2 p = InputState::GetInstance()->gamepadCursorPosition;
    if (!copy || copy->name == 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) {
        nudge = glm::vec2(0.0f);
        return;
    }
    const float halfHeight = WindowHeight / 2.0f;
    // From window pixels about the centre to pixels of the half-size copy: in a 1280 x 720 window,
    // position (0, 0) becomes (320, 180).
    const glm::vec2 centre((p.x + WindowWidth / 2.0f) / 2.0f, (p.y + halfHeight) / 2.0f);
    glm::vec2 points[8];
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kQuarterPi;
        // y turned into the copy's rows, which count from the bottom.
        points[i] = glm::vec2(centre.x + std::cos(a) * sampleRadius, halfHeight - (centre.y + std::sin(a) * sampleRadius));
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    const int w = static_cast<int>(maxX - minX), h = static_cast<int>(maxY - minY);
    if (w <= 0 || h <= 0) {
        nudge = glm::vec2(0.0f);
        return;
    }

    // This frame's read starts; the buffer filled a frame ago is read, so
    // the CPU never waits for the GPU.
    const int writing = readToggle ? 0 : 1;
    GL::BindFramebuffer(GL_READ_FRAMEBUFFER, copy->name);
    GL::BindPixelPackBuffer(packBuffers[writing]);
    GL::PixelStorePackAlignment();
    GL::BufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(w) * h, nullptr, GL_DYNAMIC_READ);
    GL::ReadPixels(static_cast<GLint>(minX), static_cast<GLint>(minY), w, h, GL_RED, nullptr);
    // Remembered per buffer because the box can differ in size by the time this one is read.
    packBytes[writing] = static_cast<long>(w) * h;
    readToggle = !readToggle;
    const int reading = readToggle ? 0 : 1;
    GL::BindPixelPackBuffer(packBuffers[reading]);

    float values[8];
    int count = 0;
    const long bytes = packBytes[reading];
    if (bytes > 0) {
        if (const auto* data = static_cast<const unsigned char*>(GL::MapPixelPackBufferRange(bytes))) {
            const float left = std::floor(minX), bottom = std::floor(minY);
            for (const glm::vec2& point : points) {
                // A point on the far edge falls one past the last column: with x from 308 to 332,
                // w is 24 and the offset 24, which is held to 23. Rows work the same way.
                const int column = std::min(static_cast<int>(point.x - left), w - 1);
                const int row = std::min(static_cast<int>(point.y - bottom), h - 1);
                const long index = static_cast<long>(row) * w + column;
                // The offset uses this frame's box but the bytes come from the earlier one, so it
                // is checked against what that buffer received.
                if (index >= 0 && index < bytes) values[count++] = data[index] / 255.0f;
            }
            GL::UnmapPixelPackBuffer();
        }
    }
    // A pack buffer left bound would catch any later pixel read meant for ordinary memory.
    GL::BindPixelPackBuffer(0);
    GL::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);

    glm::vec2 sum(0.0f);
    for (int k = 0; k < count; ++k) {
        // These are the sampling angles with y down, as positions are; only the lookup into the
        // copy was flipped.
        const float a = static_cast<float>(k) * kQuarterPi;
        sum += values[k] * glm::vec2(std::cos(a), std::sin(a));
    }
    // Equal brightness all round cancels out, and the nudge is then dropped at once instead of
    // eased away.
    if (count == 0 || (std::fabs(sum.x) < 0.001f && std::fabs(sum.y) < 0.001f)) {
        nudge = glm::vec2(0.0f);
        return;
    }
    const glm::vec2 mean = sum * 0.125f;
    // One fully bright point at angle 0 and seven dark ones give a mean of 0.125 and a goal of
    // 0.15625 in x; starting from zero, the first step is a tenth of that.
    nudge += (mean * assistStrength - nudge) * 0.1f;
}

void GamepadCursor::UpdateAppearance() {
    const float k = easing;
    switch (state) {
        case IDLE:
            // A running show or hide owns the alpha, and easing it here as well would fight the
            // tween.
            if (!tweening) material.alpha = Ease(material.alpha, 0.25f, k);
            rotation = Ease(rotation, 0.0f, k);
            ringThickness = Ease(ringThickness, 3.0f, k);
            ringRadius = Ease(ringRadius, 24.0f, k);
            break;
        case HOVER:
            if (!tweening) material.alpha = Ease(material.alpha, hoverAlpha, k);
            rotation = Ease(rotation, 0.0f, k);
            ringThickness = Ease(ringThickness, 3.0f, k);
            ringRadius = Ease(ringRadius, 28.0f, k);
            break;
        case BLOCKED:
            material.alpha = Ease(material.alpha, 1.0f, k);
            rotation = Ease(rotation, 0.0f, 2.0f * k);
            ringThickness = Ease(ringThickness, 4.0f, k);
            ringRadius = Ease(ringRadius, 32.0f, k);
            break;
        case HIDDEN:
            break;
    }
    // Set after the easing, so the turn begins at its full angle and unwinds from the next update
    // on. A hexagon turned by 60 degrees looks unturned, so a ring at rest does not jump.
    if (state != lastState) {
        rotation = kTurnOnChange;
        lastState = state;
    }
}

void GamepadCursor::RedrawRing() {
    // The state needs no test of its own: each visible state has a different target radius, so a
    // change of state alters the radius and brings the cross in or out. The drawn values start at
    // 0, which forces the first drawing.
    if (ringRadius == drawnRadius && ringThickness == drawnThickness) return;
    drawnRadius = ringRadius;
    drawnThickness = ringThickness;
    ++redrawCount;
    GL::BindFramebuffer(GL_FRAMEBUFFER, ring.name);
    // The 2D helpers place pixels through a window-sized viewport.
    GL::Viewport(WindowWidth, WindowHeight);
    GL::ClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    // Written as drawn, not blended: the shadow keeps its own alpha.
    GL::SetBlendEnabled(false);
    const float c = kRingSize / 2.0f;
    const float R = ringRadius, t = ringThickness;
    if (state == BLOCKED) {
        // Puts the ends of the cross at distance R from the centre on the diagonals; R = 32 gives
        // about 22.6 pixels each way.
        const float d = R * std::cos(kQuarterPi);
        const Color red(1.0f, 0.0f, 0.0f, 1.0f);
        DrawLine2D(c + d, c + d, c - d, c - d, t, kRingSize, red);
        DrawLine2D(c - d, c + d, c + d, c - d, t, kRingSize, red);
    }
    const auto hexagon = [c](float radius, float width, const Color& colour) {
        for (int i = 0; i < 6; ++i) {
            const float a0 = static_cast<float>(i) * kPi / 3.0f, a1 = static_cast<float>(i + 1) * kPi / 3.0f;
            DrawLine2D(c + std::cos(a0) * radius, c + std::sin(a0) * radius, c + std::cos(a1) * radius,
                       c + std::sin(a1) * radius, width, kRingSize, colour);
        }
    };
    // The shadow goes first, since with blending off the white ring must overwrite it where they
    // overlap.
    hexagon(1.1f * R, 1.1f * t, Color(0.0f, 0.0f, 0.0f, 0.125f));
    hexagon(R, t, Color(1.0f, 1.0f, 1.0f, 1.0f));
    // Later drawing in this frame expects the scene's own target, or the window when it has none.
    GL::BindFramebuffer(GL_FRAMEBUFFER, scene && scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
}

void GamepadCursor::SetShaderUniforms(Shader* shader) {
    if (!shader) return;
    const float u1 = Unit(), u2 = Unit();
    GL::Uniform2f(shader->GetUniformLocation("offset"), shaderTime.x, shaderTime.y);
    // New random numbers at each draw make the ring waver: x ranges over 0 to 8, y over 6 to 8.
    GL::Uniform2f(shader->GetUniformLocation("magnitude"), u1 * 8.0f, (0.75f + 0.25f * u2) * 8.0f);
    GL::Uniform2f(shader->GetUniformLocation("screenSize"), static_cast<float>(kRingSize), static_cast<float>(kRingSize));
    GL::Uniform1f(shader->GetUniformLocation("alphaMultiplier"), material.alpha);
    // Looked up at each draw: the cache may drop and reload its textures
    // while a cursor lives.
    if (Texture2D* displace = ResourceManager::GetInstance()->GetTexture(kDisplaceTexture, false)) {
        GL::ActiveTexture(GL_TEXTURE1);
        GL::BindTexture2D(displace->GetTextureId());
        GL::Uniform1i(shader->GetUniformLocation("baseSampler"), 1);
        // Unit 0 is made active again so that later texture binds do not land on unit 1.
        GL::ActiveTexture(GL_TEXTURE0);
    }
}
