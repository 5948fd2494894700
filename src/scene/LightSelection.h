#pragma once
#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

// Which light goes into which slot of a lit object's upload, decided without
// any GL so that the choice can be checked on its own. A slot holds the index
// of a light in the scene's list, or -1 for a slot left at zero.
namespace LightSelection {

// The shaders' arrays hold this many lights of each kind.
constexpr int kMaxLights = 10;
// Only list positions below this light anything.
constexpr int kMaxDirectionalLights = 3;

// One slot per directional light: slot i is light i when it is eligible and
// i is below the limit, else -1.
std::vector<int> ChooseDirectionalSlots(const std::vector<bool>& eligible);
// The same for one light, for the per-draw upload that allocates nothing.
inline bool FillsDirectionalSlot(size_t index, bool eligible) {
    return eligible && index < static_cast<size_t>(kMaxDirectionalLights);
}

// One slot per point (or spot) light. Up to kMaxLights lights keep their
// list positions (ineligible ones leave a zero slot); beyond that the
// kMaxLights eligible lights nearest to objectPosition fill the first slots
// in order of distance, ties going to the lower list index, and the rest
// stay -1.
std::vector<int> ChooseNearestSlots(const std::vector<glm::vec3>& positions, const std::vector<bool>& eligible,
                                    const glm::vec3& objectPosition);

}  // namespace LightSelection
