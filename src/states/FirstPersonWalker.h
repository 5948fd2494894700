#pragma once
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Camera3D;
class CollisionShape;
class HeightArea;
class InputState;

// What the walker reads of one frame's input, taken apart from InputState so
// the walk can be driven without a window.
struct FirstPersonInput {
    int mode = 0;  // 0 keyboard and mouse; 1 and 2 game controller
    glm::vec2 mouseDelta{0.0f};
    glm::vec2 rightStick{0.0f};
    glm::vec2 leftStick{0.0f};
    bool forward = false;
    bool back = false;
    bool left = false;
    bool right = false;
    bool throughWalls = false;  // the C key is held

    static FirstPersonInput Read(const InputState& input);
};

// The body of the walkable area's player: the eye is the camera's goal
// position, the view 10 units ahead of it along pitch and yaw. Looks, walks
// over the height areas at the eye height, and is pushed out of the
// collision outlines as a circle. Points at nothing between calls.
class FirstPersonWalker {
public:
    static constexpr float kMouseRate = 0.005f;      // radians a pixel
    static constexpr float kPadPitchRate = 1.25f;    // radians a second
    static constexpr float kPadYawRate = 2.5f;
    static constexpr float kPitchLimit = 1.5393804f;  // 0.49 pi
    static constexpr float kLookDistance = 10.0f;
    static constexpr float kSpeed = 22.0f;           // units a second
    static constexpr float kLongestStep = 0.45f;     // units a frame
    static constexpr float kLeastMove = 0.001f;
    static constexpr float kRadius = 5.0f;
    static constexpr float kLeastDepth = 0.001f;
    static constexpr float kPushShare = 0.5f;
    static constexpr int kDoorShape = 3;

    // Look, then walk unless busy; nothing at all while a machine runs.
    void UpdateMovement(Camera3D& camera, const FirstPersonInput& input, float dt,
                        const std::vector<HeightArea>& areas, bool busy, bool machineRunning);
    // doorOpening is -1 without a big door, else whether it is opening: its
    // shape gives way only then.
    void ResolveCollisions(Camera3D& camera, const std::vector<std::unique_ptr<CollisionShape>>& shapes,
                           bool throughWalls, bool machineRunning, int doorOpening);
    float GroundHeight(const std::vector<HeightArea>& areas, float x, float z) const;

    float pitch = 0.0f;
    float yaw = 0.0f;
    float eyeHeight = 12.0f;
    float walkedDistance = 0.0f;

private:
    bool doorShapeMissingLogged = false;
    // The look direction of these angles.
    float lookPitch = 0.0f;
    float lookYaw = 0.0f;
    glm::vec3 look{1.0f, 0.0f, 0.0f};
};
