/*
 * Tests points against spheres by strict distance, so a zone of radius 0 holds no point, not even
 * its centre.
 */
#include "world/InteractionZone.h"

#include <glm/geometric.hpp>

bool InteractionZone::Contains(const glm::vec3& point) const { return glm::distance(point, position) < radius; }

bool InteractionZone::AnyContains(const std::vector<InteractionZone>& zones, const glm::vec3& point) {
    for (const InteractionZone& zone : zones)
        if (zone.Contains(point)) return true;
    return false;
}
