#pragma once
#include <vector>

#include <glm/glm.hpp>

// How a tape world is looked at: the five ways the file's "camera" can move.
enum class TapeCameraMode { REGULAR = 0, ORBIT = 1, ROTATE = 2, PATH = 3, TRAIN = 4 };

// One frame's worth of what the camera listens to.
struct TapeCameraInput {
    float dt = 0.0f;
    float width = 1280.0f;  // window, pixels
    float height = 720.0f;
    glm::vec2 mouse{640.0f, 360.0f};
    glm::vec2 stick{0.0f};
    int inputMode = 0;  // 0 keyboard and mouse, 2 game controller, anything else neither
    bool firstFrame = false;
};

// What the frame asks of the scene's camera.
struct TapeCameraStep {
    bool moved = false;  // false: leave the camera as it is
    glm::vec3 position{0.0f};
    glm::vec3 target{0.0f};
    bool looped = false;  // a path camera went round: shift its springs by loopShift
    glm::vec3 loopShift{0.0f};
};

// The tape world camera's state and its per-frame rule, free of any scene so
// every mode can be checked as a plain function of its inputs.
class TapeCamera {
public:
    TapeCameraStep Update(const TapeCameraInput& in);

    TapeCameraMode mode = TapeCameraMode::REGULAR;
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 lookPoint{0.0f, 0.0f, 20.0f};
    float modifier = 1.0f;
    float bottomLimit = 0.0f;
    std::vector<glm::vec3> pathNodes;
    float pathSpeed = 0.0f;
    int pathIndex = 0;
    float pathFraction = 0.0f;
    float trainRadius = 0.0f;
    float trainSpeed = 0.0f;
    float trainAngle = 0.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float wobblePhase[3] = {0.0f, 0.0f, 0.0f};
    float wobble[3] = {0.0f, 0.0f, 0.0f};

private:
    void UpdateWobble(float dt);
    glm::vec3 Wobble() const { return glm::vec3(wobble[0], wobble[1], wobble[2]); }
    // The stick with its dead zone; false when it does nothing this frame.
    bool DeadZoned(glm::vec2 v, bool firstFrame, glm::vec2& direction, float& length) const;
    void ClampPitch();
    TapeCameraStep Regular(const TapeCameraInput& in);
    TapeCameraStep Orbit(const TapeCameraInput& in);
    TapeCameraStep Rotate(const TapeCameraInput& in);
    TapeCameraStep Path(const TapeCameraInput& in);
    TapeCameraStep Train(const TapeCameraInput& in);
};
