#pragma once
// Reading back what a scene drew into the window, for the tests that render
// for real.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "render/GlProbe.h"

class SceneManager;

// Where the scene's last 3D pass put a world point, in pixels from the
// window's top-left corner.
glm::ivec2 WindowPixelOf(SceneManager& scene, const glm::vec3& world, int width, int height);
// The window's pixel at (x, y) from its top-left corner.
Texel ReadWindowPixel(int x, int y, int height);
