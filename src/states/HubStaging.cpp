/*
 * Builds the staging record for one hub visit from fixed values chosen by the hub index. The
 * switch fills in what differs between visits, and the laser key is then looked up from the slot
 * it chose. Nothing is kept between calls, so the caller gets a record of its own.
 */
#include "states/HubStaging.h"

// A field that a case does not set keeps its default from the struct, so changing a default there
// also changes every hub that relies on it. Hub 3, for example, sets no dragging or resting focus
// range and gets 50 and 20.
HubStaging HubStaging::Of(unsigned hubIndex) {
    HubStaging s;
    switch (hubIndex) {
    case 1:
        s.sequence = "vo_sequences/sequence02";
        s.promptCue = 18;
        s.slot = 1;
        s.radioPosition = {5.51f, 38.125f, 7.66f};
        s.radioYaw = -1.24f;
        s.promptPosition = {8.49f, 39.42f, -2.68f};
        s.cameraPosition = {4.86f, 41.83f, -9.98f};
        s.cameraTarget = {13.26f, 34.79f, 117.54f};
        s.zoom = 1.00479f;
        s.focusStart = 10.0f;
        s.focusDragging = 30.0f;
        s.focusResting = 10.0f;
        s.dragDepth = 8.0f;
        // The other hubs keep the default offset, whose z is 15.
        s.radioOnOffset = {0.0f, -2.0f, 7.0f};
        s.lensPickupKey = "room_factory1_d0_b_LENSPICKUP2_PRESENT";
        s.lensFoundKey = "TRIANGLE_LENSFOUND";
        break;
    case 2:
        s.sequence = "vo_sequences/sequence03";
        s.promptCue = 15;
        s.slot = 2;
        s.radioPosition = {-5.72f, 38.125f, 10.21f};
        s.radioYaw = -2.03f;
        s.promptPosition = {4.0f, 39.45f, 6.16f};
        // Hubs 0 and 1 leave this at 0, which stands for the prompt's own scale.
        s.promptScale = 0.025f;
        s.cameraPosition = {0.0f, 62.666f, -9.8817f};
        s.cameraTarget = {0.0f, -39.1131f, 67.7393f};
        s.zoom = 1.0151f;
        s.focusStart = 15.0f;
        s.focusDragging = 30.0f;
        s.focusResting = 10.0f;
        s.dragDepth = 20.0f;
        s.lensPickupKey = "room_factory2_e2_b_LENSPICKUP3_PRESENT";
        s.lensFoundKey = "HEX_LENSFOUND";
        break;
    case 3:
        s.sequence = "vo_sequences/sequence04";
        s.promptCue = 17;
        s.slot = 3;
        s.radioPosition = {-11.606f, 38.125f, 5.68f};
        s.radioYaw = -2.8926f;
        s.promptPosition = {-5.07f, 43.96f, -4.46f};
        s.promptScale = 0.025f;
        s.cameraPosition = {10.616f, 64.109f, 15.856f};
        s.cameraTarget = {-61.32f, -24.595f, -42.0f};
        s.zoom = 1.01479f;
        s.focusStart = 20.0f;
        s.dragDepth = 20.0f;
        s.lensPickupKey = "room_factory3_d2_b_LENSPICKUP4_PRESENT";
        s.lensFoundKey = "CIRCLE_LENSFOUND";
        break;
    // Takes index 0 and everything above 3: an index of 7 gives slot 0 and its laser key.
    default:
        s.sequence = "vo_sequences/sequence01";
        s.promptCue = 18;
        s.slot = 0;
        s.radioPosition = {-11.116f, 38.125f, -12.422f};
        s.radioYaw = -3.6836f;
        s.promptPosition = {6.62f, 44.02f, -2.46f};
        s.cameraPosition = {12.4f, 53.07f, 9.858f};
        s.cameraTarget = {-60.632f, -4.322f, -78.2f};
        s.zoom = 1.01479f;
        s.focusStart = 20.0f;
        s.lensPickupKey = "room_factory0_c0_b_LENSPICKUP1_PRESENT";
        s.lensFoundKey = "SQUARE_LENSFOUND";
        break;
    }
    // Has to follow the switch, since the slot is set there; slot 2 gives BETWEEN_LASER_C_SOLVED.
    s.laserKey = LaserKey(s.slot);
    return s;
}

std::string HubStaging::LaserKey(int slot) {
    static const char* const kKeys[] = {"BETWEEN_LASER_A_SOLVED", "BETWEEN_LASER_B_SOLVED", "BETWEEN_LASER_C_SOLVED",
                                        "BETWEEN_LASER_D_SOLVED"};
    // A slot outside 0 to 3 gives an empty string and never reads past the table.
    return (slot >= 0 && slot < 4) ? kKeys[slot] : std::string();
}
