#pragma once
// Where a point of the home room lands in a window of that size, seen by
// the camera of that visit once it has come to rest: what an end-to-end
// test points at in the hub.
#include <glm/glm.hpp>

glm::ivec2 HubPointOnScreen(unsigned hub, const glm::vec3& point, int width, int height);
