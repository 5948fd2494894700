/*
 * Paints a picture that keeps changing inside its own framebuffer. Each Evolve call blends a
 * translucent wash over the old content, hands the scene its 2D camera's matrices, then turns the
 * accumulated time into a number of DrawShape calls. DrawShape picks size, place and colour at
 * random under the current mode and draws through the painter's callbacks, so replacing those
 * redirects the drawing without touching the timing. Evolve and Clear both leave this framebuffer
 * bound, so the caller must bind its own target afterwards.
 */
#include "scene/EvolveTexture.h"

#include <cmath>

#include "app/AppGlobals.h"
#include "render/Draw2D.h"
#include "render/GL.h"
#include "app/Random.h"
#include "scene/SceneManager.h"

namespace {

// A tiny period over a long frame would otherwise draw without end; the
// time beyond this many shapes is dropped.
constexpr int kMostShapesPerStep = 10000;

}  // namespace

EvolveTexture::EvolveTexture(SceneManager* newScene) : scene(newScene) {
    painter.rect = [](float x, float y, float w, float h, int target, const Color& c) {
        DrawRect2D(x, y, w, h, target, c);
    };
    painter.shape = [](std::vector<glm::vec2> points, bool triangulate, float x, float y, int target,
                       const Color& c) { DrawShape2D(std::move(points), triangulate, x, y, target, c); };
    painter.triangles = [](std::vector<float> points, float x, float y, int target, const Color& c) {
        DrawTriangles2D(std::move(points), x, y, target, c);
    };
    painter.ring = [](float x, float y, float radius, int target, const Color& c, int segments) {
        DrawRing2D(x, y, radius, target, c, segments);
    };
}

void EvolveTexture::Clear() {
    GL::BindFramebuffer(GL_FRAMEBUFFER, name);
    GL::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT);
}

void EvolveTexture::Evolve(float dt) {
    GL::BindFramebuffer(GL_FRAMEBUFFER, name);
    GL::SetBlendEnabled(true);
    const float W = static_cast<float>(WindowWidth), H = static_cast<float>(WindowHeight);
    // The alpha scales with dt, so fading follows time, not frame count: at fadeRate 1 a 0.02 s
    // step blends in 2% of the wash. Its colour is the one a shape gets when it has no direction
    // from the centre.
    painter.rect(0.0f, 0.0f, W, H, WindowHeight, Color(0.5f, 0.5f, 1.0f, fadeRate * dt));

    // Without a scene the matrices are left alone; with one, they stay set to the 2D camera's
    // after this call.
    if (scene) {
        scene->camera2D.UpdateProjection();
        scene->camera2D.UpdateView();
        scene->projectionMatrix = scene->camera2D.GetProjectionMatrix();
        scene->viewMatrix = scene->camera2D.GetViewMatrix();
    }

    // A period of nothing or less would never end the loop: only the wash.
    if (!(interval > 0.0f)) {
        // Dropping the saved time prevents a burst of shapes once the interval becomes positive
        // again.
        elapsed = 0.0f;
        return;
    }
    elapsed += dt;
    int drawn = 0;
    // The remainder carries over: with interval 0.1 and elapsed 0.25, two shapes are drawn and
    // 0.05 stays for the next step.
    while (elapsed >= interval) {
        elapsed -= interval;
        if (++drawn > kMostShapesPerStep) {
            // Keeps only the part below one interval, so the backlog does not spill into the next
            // step.
            elapsed = std::fmod(elapsed, interval);
            break;
        }
        DrawShape();
    }
}

void EvolveTexture::DrawShape() {
    const float W = static_cast<float>(WindowWidth), H = static_cast<float>(WindowHeight);
    const int target = WindowHeight;
    const float twoPi = static_cast<float>(2.0 * M_PI);

    struct Placement {
        glm::vec2 centre;
        Color colour;
    };
    const auto ring = [&]() {
        const float angle = RandomFloat(0.0f, twoPi);
        // Runs from margin to half the window's width, vertically too: at 1280 by 720 with margin
        // 128 it is 128 to 640, so centres can fall above or below the picture.
        const float distance = margin + RandomFloat(0.0f, 1.0f) * (W * 0.5f - margin);
        return Placement{glm::vec2(W * 0.5f + distance * std::cos(angle), H * 0.5f + distance * std::sin(angle)),
                         Color((std::cos(angle) + 1.0f) * 0.5f, (std::sin(angle) + 1.0f) * 0.5f, 1.0f, 1.0f)};
    };
    const auto anywhere = [&]() {
        const float y = RandomFloat(0.0f, 1.0f) * H;
        const float x = RandomFloat(0.0f, 1.0f) * W;
        const glm::vec2 d(W * 0.5f - x, H * 0.5f - y);
        const float l = std::sqrt(d.x * d.x + d.y * d.y);
        // The exact centre has no direction: the colour halfway.
        const glm::vec2 unit = l > 0.0f ? d / l : glm::vec2(0.0f);
        // Right of the centre unit.x is -1 and red is 0, where ring() gives 1 on that side.
        return Placement{glm::vec2(x, y), Color((1.0f + unit.x) * 0.5f, (1.0f - unit.y) * 0.5f, 1.0f, 1.0f)};
    };
    // The corners lie s from the centre on the axes, so the diamond measures 2s across.
    const auto diamond = [&](float s) {
        std::vector<glm::vec2> points;
        for (int k = 0; k < 4; ++k) {
            const float a = static_cast<float>(k) * twoPi / 4.0f;
            points.emplace_back(s * std::cos(a), s * std::sin(a));
        }
        return points;
    };

    switch (mode) {
        case 0:
        case 1: {
            const Placement at = mode == 0 ? ring() : anywhere();
            const float s = RandomFloat(0.0f, 1.0f) * size;
            painter.shape(diamond(s), false, at.centre.x, at.centre.y, target, at.colour);
            break;
        }
        case 2: {
            const Placement at = anywhere();
            const float w = RandomFloat(0.0f, 1.0f) * size;
            const float h = RandomFloat(0.0f, 1.0f) * size;
            painter.rect(at.centre.x, at.centre.y, w, h, target, at.colour);
            break;
        }
        case 3: {
            const Placement at = ring();
            const float s = RandomFloat(0.0f, 1.0f) * size;
            std::vector<float> points;
            // Corners at 0, 120 and 240 degrees, stored as flat x, y pairs: six floats in all.
            for (int k = 0; k < 3; ++k) {
                const float a = static_cast<float>(k) * twoPi / 3.0f;
                points.push_back(s * std::cos(a));
                points.push_back(s * std::sin(a));
            }
            painter.triangles(points, at.centre.x, at.centre.y, target, at.colour);
            break;
        }
        case 4: {
            const Placement at = ring();
            const float radius = RandomFloat(0.0f, 1.0f) * size;
            painter.ring(at.centre.x, at.centre.y, radius, target, at.colour, 24);
            break;
        }
        case 5: {
            const float w = RandomFloat(0.0f, 1.0f) * size;
            const float h = RandomFloat(0.0f, 1.0f) * size;
            const float x = RandomFloat(0.0f, 1.0f) * W;
            const float y = RandomFloat(0.0f, 1.0f) * H;
            // The colour ignores the position here, and blue varies too instead of staying at 1.
            const float r = RandomFloat(0.0f, 1.0f), g = RandomFloat(0.0f, 1.0f), b = RandomFloat(0.0f, 1.0f);
            painter.rect(x, y, w, h, target, Color(r, g, b, 1.0f));
            break;
        }
        default:
            break;  // no rule: the time passes without a shape
    }
}
