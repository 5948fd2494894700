#include "effects/FactoryPlume.h"

#include <cmath>

#include "app/Log.h"
#include "render/Color.h"
#include "render/Draw2D.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "scene/SceneManager.h"

FactoryPlume::FactoryPlume() : points(kPointCount, glm::vec2(0.0f)) {
    typeName = "PLUME";
    material.SetUnlit(true);
    material.SetBlendMode(2);
    material.SetAlpha(0.75f);
    // The fog mixes its own opaque colour into every fragment, alpha and
    // all: the clear part of the picture would show as a pale box.
    fogEnabled = false;
}

FactoryPlume::~FactoryPlume() {
    material.diffuseTexture = nullptr;
    colorTexture = nullptr;
    delete renderTarget;
}

void FactoryPlume::SetStartOffset(float offset) {
    startOffset = offset;
    time = offset;
}

void FactoryPlume::Update(float dt) {
    Entity3D::Update(dt);
    time += dt * 0.15f;
    UpdatePoints();
}

void FactoryPlume::UpdatePoints() {
    const float s = 64.0f * width;
    const float phi = std::fmod(time, kStepPeriod);
    const float climb[3] = {0.0f, 0.33f, 0.66f};
    const glm::vec2 p0(0.0f, 0.0f), p4(-flareX, -flareY);
    const glm::vec2 p9(s, 0.0f), p5(s + flareX, -flareY);
    points[0] = p0;
    for (int k = 0; k < 3; ++k) points[1 + k] = p0 + (phi + climb[k]) * (p4 - p0);
    points[4] = p4;
    points[5] = p5;
    // Down the right side: the farthest point first.
    for (int k = 0; k < 3; ++k) points[6 + k] = p9 + (phi + climb[2 - k]) * (p5 - p9);
    points[9] = p9;
    points[10] = glm::vec2(s, s);
    points[11] = glm::vec2(0.0f, s);
}

void FactoryPlume::CreateFramebuffer() {
    auto* target = new Framebuffer();
    if (target->Create(kCanvasWidth, kCanvasHeight, true, false) <= 0) {
        // Painting into framebuffer 0 would paint over the scene itself.
        Log::Write("The plume's render target could not be made; the plume shows nothing.");
        delete target;
        targetFailed = true;
        return;
    }
    renderTarget = target;
    colorTexture = &renderTarget->colorTexture;
    material.diffuseTexture = colorTexture;
}

void FactoryPlume::RenderToTexture() {
    if (!renderTarget && !targetFailed) CreateFramebuffer();
    if (!renderTarget) return;
    GL::BindFramebuffer(GL_FRAMEBUFFER, renderTarget->name);
    // The viewport stays the window's: the 2D helpers' window projection
    // then puts each canvas pixel on its target pixel.
    GL::ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT);

    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const int h = kCanvasHeight;
    const float line = static_cast<float>(static_cast<int>(2.0f * dotRadius));
    const int n = static_cast<int>(points.size());
    std::vector<glm::vec2> q(points);
    for (glm::vec2& p : q) p += glm::vec2(kCanvasOffsetX, kCanvasOffsetY);

    std::vector<glm::vec2> outline;
    glm::vec2 cur = q[0];
    auto elbow = [&](const glm::vec2& to) {
        outline.push_back(cur);
        DrawLine2D(cur.x, cur.y, to.x, to.y, line, h, white);
        DrawRing2D(cur.x, cur.y, dotRadius, h, white);
        DrawRing2D(to.x, to.y, dotRadius, h, white);
        cur = to;
    };
    for (int m = 0; m < n; ++m) {
        const glm::vec2 next = q[(m + 1) % n];
        // Across first up the left side, up or down first after it.
        if (m > n * 0.5f - 2.0f) {
            if (cur.y != next.y) elbow(glm::vec2(cur.x, next.y));
        } else if (cur.x != next.x) {
            elbow(glm::vec2(next.x, cur.y));
        }
        outline.push_back(cur);
        DrawRing2D(cur.x, cur.y, dotRadius, h, white);
        DrawLine2D(cur.x, cur.y, next.x, next.y, line, h, white);
        cur = next;
    }
    DrawShape2D(outline, false, 0.0f, 0.0f, h, white);

    const GLuint back = scene && scene->currentFramebuffer ? scene->currentFramebuffer->name : 0;
    GL::BindFramebuffer(GL_FRAMEBUFFER, back);
}

void FactoryPlume::Draw(char pass, Entity* exclude) {
    RenderToTexture();
    Billboard::Draw(pass, exclude);
}

void FactoryPlume::TurnToCamera() {
    Billboard::TurnToCamera();
    // Only once the picture exists: before it the quad has no size to stand.
    if (material.diffuseTexture) origin = glm::vec3(0.5f, 0.0f, 0.0f);
}

void FactoryPlume::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("PLUME");
    WriteNumberJSON(writer, "startOffset", startOffset);
    WriteTransformJSON(writer);
    writer.EndObject();
}
