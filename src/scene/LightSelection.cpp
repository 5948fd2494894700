/*
 * Picks the light index for each upload slot. Directional lights keep their list positions; point
 * and spot lights do too until the list outgrows the shaders' arrays, and then distance to the
 * object decides. Both functions start with every slot at -1 and fill in only eligible lights.
 */
#include "scene/LightSelection.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>

namespace LightSelection {

std::vector<int> ChooseDirectionalSlots(const std::vector<bool>& eligible) {
    std::vector<int> slots(eligible.size(), -1);
    for (size_t i = 0; i < eligible.size(); ++i)
        if (FillsDirectionalSlot(i, eligible[i])) slots[i] = static_cast<int>(i);
    return slots;
}

std::vector<int> ChooseNearestSlots(const std::vector<glm::vec3>& positions, const std::vector<bool>& eligible,
                                    const glm::vec3& objectPosition) {
    const size_t count = std::min(positions.size(), eligible.size());
    std::vector<int> slots(count, -1);
    // The count includes ineligible lights: with 11 lights of which 2 are eligible the sorted path
    // runs and packs those 2 into slots 0 and 1.
    if (count <= static_cast<size_t>(kMaxLights)) {
        for (size_t i = 0; i < count; ++i)
            if (eligible[i]) slots[i] = static_cast<int>(i);
        return slots;
    }
    std::vector<std::pair<float, int>> byDistance;
    byDistance.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (eligible[i]) byDistance.emplace_back(glm::distance(positions[i], objectPosition), static_cast<int>(i));
    // Pairs compare by distance, then by index: equal distances keep list order.
    std::sort(byDistance.begin(), byDistance.end());
    // Fewer eligible lights than slots leaves the remaining slots empty.
    const size_t chosen = std::min(byDistance.size(), static_cast<size_t>(kMaxLights));
    for (size_t k = 0; k < chosen; ++k) slots[k] = byDistance[k].second;
    return slots;
}

}  // namespace LightSelection
