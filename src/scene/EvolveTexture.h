#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "render/Framebuffer.h"
#include "render/Color.h"

class SceneManager;

// A window-sized picture that paints itself: every step lays a faint wash
// over what is there and, at a fixed period, adds a flat random shape
// placed and coloured by the rule of its mode. Nothing clears it but Clear.
// The owner makes the framebuffer (Create, colour only) after construction.
class EvolveTexture : public Framebuffer {
public:
    // The 2D drawing the steps use; tests put recorders in its place.
    struct Painter {
        std::function<void(float x, float y, float w, float h, int targetHeight, const Color&)> rect;
        std::function<void(std::vector<glm::vec2> points, bool triangulate, float x, float y, int targetHeight,
                           const Color&)>
            shape;
        std::function<void(std::vector<float> points, float x, float y, int targetHeight, const Color&)> triangles;
        std::function<void(float x, float y, float radius, int targetHeight, const Color&, int segments)> ring;
    };

    explicit EvolveTexture(SceneManager* scene);

    void Evolve(float dt);
    void Clear();

    float size = 128.0f;      // largest extent of a shape, in pixels
    float interval = 0.1f;    // seconds between two shapes
    float fadeRate = 1.0f;    // alpha per second of the wash
    float margin = 128.0f;    // inner radius of the ring placements
    int mode = 0;             // the shape rule, 0 to 5; others only wash
    SceneManager* scene;      // not owned; lends its 2D camera
    float elapsed = 0.0f;     // seconds since the last shape
    Painter painter;

private:
    void DrawShape();
};
