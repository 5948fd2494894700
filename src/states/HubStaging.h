#pragma once
#include <string>

#include <glm/vec3.hpp>

// How the home hub stages each of its four visits (hub index 0 to 3, the
// factory whose end or lens opened it): the voice-over and the cue at which
// the way on opens, this visit's lens holder and laser, where the radio and
// the continue prompt stand, the camera, the depth of field and the
// inventory row. An index past 3 is staged as hub 0.
struct HubStaging {
    std::string sequence;  // under res/json/
    int promptCue = 18;
    int slot = 0;  // 0..3 for A..D
    std::string laserKey;
    glm::vec3 radioPosition{0.0f};
    float radioYaw = 0.0f;
    glm::vec3 promptPosition{0.0f};
    float promptScale = 0.0f;  // 0: the prompt's own
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraTarget{0.0f};
    float zoom = 1.0f;
    float focusStart = 20.0f;
    // The focus range while an item is dragged and while none is.
    float focusDragging = 50.0f;
    float focusResting = 20.0f;
    float dragDepth = 0.0f;  // 0: the inventory's own
    glm::vec3 radioOnOffset{0.0f, -2.0f, 15.0f};
    // The lens that opened a hub from its factory's room, to put back when
    // the hub ends before it is placed.
    std::string lensPickupKey;
    std::string lensFoundKey;

    static HubStaging Of(unsigned hubIndex);
    // The save key of laser slot 0..3.
    static std::string LaserKey(int slot);
};
