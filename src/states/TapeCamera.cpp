/*
 * Works out where a tape world's camera stands and looks for one frame, from the pointer or stick
 * and a little sway. Update picks the rule for the current mode, and each rule returns a step
 * without touching a scene. cameraPosition and lookPoint are only read here, as the fixed base of
 * the motion. What carries over between frames is yaw, pitch, the path and train progress and the
 * wobble, so Update is meant to run once per frame.
 */
#include "states/TapeCamera.h"

#include <algorithm>
#include <cmath>

namespace {

const float kPi = 3.14159265358979f;
const float kPitchLimit = 1.5393804f;  // 0.49 pi: never quite straight up or down

}  // namespace

TapeCameraStep TapeCamera::Update(const TapeCameraInput& in) {
    switch (mode) {
        case TapeCameraMode::ORBIT: return Orbit(in);
        case TapeCameraMode::ROTATE: return Rotate(in);
        // A path needs two nodes to form a segment; with fewer the camera behaves as a regular
        // one.
        case TapeCameraMode::PATH: return pathNodes.size() >= 2 ? Path(in) : Regular(in);
        case TapeCameraMode::TRAIN: return Train(in);
        default: return Regular(in);
    }
}

// Each axis follows a cosine of its own rate, so the three drift out of step. Every frame closes a
// tenth of the gap: starting from 0 with the cosine near 1, the value goes to 0.1, then 0.19. It
// stays within -1 and 1.
void TapeCamera::UpdateWobble(float dt) {
    static const float kRates[3] = {0.9f, 0.8f, 0.7f};
    for (int i = 0; i < 3; ++i) {
        wobblePhase[i] += dt;
        // Smoothed per frame, not per second: the sway is slow enough either way.
        wobble[i] += (std::cos(kRates[i] * wobblePhase[i]) - wobble[i]) * 0.1f;
    }
}

// Length is measured from the edge of the zone, so motion starts from zero: a stick at (0.65, 0)
// gives direction (1, 0) and length 0.4. The first frame gives length 0.75 whatever the stick
// does. On false the outputs are left unset.
bool TapeCamera::DeadZoned(glm::vec2 v, bool firstFrame, glm::vec2& direction, float& length) const {
    // The first frame pushes once, so an orbit starts on its circle.
    if (firstFrame) v = glm::vec2(1.0f, 0.0f);
    const float n = glm::length(v);
    if (!firstFrame && n <= 0.25f) return false;
    direction = v / n;
    length = n - 0.25f;
    return true;
}

void TapeCamera::ClampPitch() {
    if (pitch > kPi / 2) pitch = kPitchLimit;
    if (pitch < -kPi / 2) pitch = -kPitchLimit;
}

// Slides the camera sideways and up or down while it keeps facing lookPoint. The offset is taken
// afresh from cameraPosition each frame and does not build up. In a 1280 pixel window the pointer
// at the right edge gives 640 * 0.005 = 3.2 units, the same as a full stick.
TapeCameraStep TapeCamera::Regular(const TapeCameraInput& in) {
    glm::vec3 p = cameraPosition;
    if (in.inputMode == 0) {
        p.x += (in.mouse.x - in.width / 2) * 0.005f;
        p.y += (in.mouse.y - in.height / 2) * 0.005f;
    } else {
        p.x += in.width * in.stick.x * 0.5f * 0.005f;
        p.y += in.height * in.stick.y * 0.5f * 0.005f;
    }
    UpdateWobble(in.dt);
    TapeCameraStep step;
    step.moved = true;
    step.position = p + 0.25f * Wobble();
    step.target = lookPoint;
    return step;
}

// Circles lookPoint at the distance cameraPosition has from it. The mouse sets the angles
// directly, while the stick adds to yaw and pitch, which persist between frames.
TapeCameraStep TapeCamera::Orbit(const TapeCameraInput& in) {
    const float d = glm::distance(cameraPosition, lookPoint);
    TapeCameraStep step;
    step.target = lookPoint;
    if (in.inputMode == 0) {
        // From one window edge to the other, yaw covers a full turn and pitch runs from -1 to 1
        // radian, so the height stays within about 0.42 d of lookPoint before sway.
        const float yawNow = (in.mouse.x - in.width / 2) / in.width * 2 * kPi;
        const float pitchNow = (in.mouse.y - in.height / 2) / in.height * 2;
        const glm::vec3 q(lookPoint.x + d * std::cos(yawNow), lookPoint.y + 0.5f * d * std::sin(pitchNow),
                          lookPoint.z + d * std::sin(yawNow));
        UpdateWobble(in.dt);
        step.position = glm::vec3(q.x + 0.1f * d * wobble[0], std::max(bottomLimit, q.y + 0.1f * d * wobble[1]),
                                  q.z + 0.1f * d * wobble[2]);
        step.moved = true;
        return step;
    }
    glm::vec2 direction;
    float length = 0.0f;
    // With the stick at rest the step reports no move and the sway pauses too. The modifier is
    // applied before the dead zone, so at 0.2 a stick of length 1 would never leave it.
    if (!DeadZoned(in.stick * modifier, in.firstFrame, direction, length)) return step;
    pitch += -direction.y * length * 0.05f;
    yaw += -direction.x * length * 0.05f;
    ClampPitch();
    const glm::vec3 q(lookPoint.x + d * std::cos(yaw), lookPoint.y + 0.5f * d * std::sin(pitch),
                      lookPoint.z + d * std::sin(yaw));
    UpdateWobble(in.dt);
    // The limit is applied after the sway, so the wobble cannot dip the camera below it.
    step.position = glm::vec3(q.x + 0.25f * wobble[0], std::max(bottomLimit, q.y + 0.25f * wobble[1]),
                              q.z + 0.25f * wobble[2]);
    step.moved = true;
    return step;
}

// Turns the view around a nearly fixed standing point, looking at a target d away; up and down
// input changes the height, which is held at 0 or above before sway.
TapeCameraStep TapeCamera::Rotate(const TapeCameraInput& in) {
    const float d = glm::distance(cameraPosition, lookPoint);
    TapeCameraStep step;
    step.moved = true;
    float yawNow, h;
    if (in.inputMode == 0) {
        // The pointer covers half a turn: -pi at the left edge, -pi/2 in the middle, 0 at the
        // right. The stick formula below spans the same range.
        yawNow = ((in.mouse.x - in.width / 2) / in.width - 0.5f) * kPi;
        h = std::max(0.0f, cameraPosition.y - (in.mouse.y - in.height / 2) * 0.1f * modifier);
        UpdateWobble(in.dt);
        step.position = glm::vec3(cameraPosition.x + 0.25f * d * std::cos(yawNow) + 0.25f * wobble[0],
                                  h + 0.25f * wobble[1],
                                  cameraPosition.z + 0.25f * d * std::sin(yawNow) + 0.25f * wobble[2]);
    } else {
        yawNow = in.stick.x * kPi / 2 - kPi / 2;
        h = std::max(0.0f, cameraPosition.y - in.stick.y * 0.1f * in.height * modifier);
        UpdateWobble(in.dt);
        step.position = glm::vec3(cameraPosition.x + 0.25f * wobble[0], h + 0.25f * wobble[1],
                                  cameraPosition.z + 0.25f * wobble[2]);
    }
    // The target shares the height and vertical sway of the position, so the view stays level.
    step.target = glm::vec3(cameraPosition.x + d * std::cos(yawNow), h + 0.25f * wobble[1],
                            cameraPosition.z + d * std::sin(yawNow));
    return step;
}

// Moves along the nodes at pathSpeed units per second and starts over after the last one, while
// mouse or stick turns the view.
TapeCameraStep TapeCamera::Path(const TapeCameraInput& in) {
    const int n = static_cast<int>(pathNodes.size());
    TapeCameraStep step;
    step.moved = true;
    // With n nodes the last segment starts at n - 2; any other index would read past the list
    // below.
    if (pathIndex < 0 || pathIndex > n - 2) pathIndex = 0;
    // Kept from before the step, as the loop shift needs the place the camera is leaving.
    const float f0 = pathFraction;
    const float seg = glm::distance(pathNodes[pathIndex + 1], pathNodes[pathIndex]);
    // A segment of no length is passed over in one frame rather than divided by.
    if (seg > 0.0f)
        pathFraction += pathSpeed / seg * in.dt;
    else
        pathFraction = 1.0f;
    if (!std::isfinite(pathFraction)) pathFraction = 1.0f;
    if (pathFraction >= 1.0f) {
        // The overshoot carries on as a fraction of the next segment. At speed 10 on a segment 2
        // long, 0.1 s adds 0.5, so 0.8 becomes 1.3 and the next segment starts at 0.3.
        pathFraction -= 1.0f;
        // One segment per frame at most: a huge speed cannot fling the
        // camera past the end of its segment.
        pathFraction = std::min(pathFraction, 1.0f);
        pathIndex += 1;
        if (pathIndex >= n - 1) {
            pathIndex = 0;
            const glm::vec3 start = pathNodes[0] + (pathNodes[1] - pathNodes[0]) * pathFraction;
            const glm::vec3 end = pathNodes[n - 2] + (pathNodes[n - 1] - pathNodes[n - 2]) * std::min(f0, 1.0f);
            step.looped = true;
            // New place minus old place: the size of the jump from the path's end to its start.
            step.loopShift = start - end;
        }
    }
    const float d = glm::distance(cameraPosition, lookPoint);
    float yawNow = 0.0f, h = cameraPosition.y;
    if (in.inputMode == 0) {
        yawNow = (in.mouse.x - in.width / 2) / in.width * 2 * kPi;
        h = std::max(0.0f, cameraPosition.y - (in.mouse.y - in.height / 2) * 0.05f);
    } else if (in.inputMode == 2) {
        glm::vec2 direction;
        float length = 0.0f;
        // Inside the dead zone yaw and pitch keep their values, so the view holds its direction.
        // Unlike in Orbit, the modifier scales only the turning and not the zone.
        if (DeadZoned(in.stick, in.firstFrame, direction, length)) {
            yaw += direction.x * length * modifier * 0.05f;
            pitch -= direction.y * length * modifier * 0.05f;
            ClampPitch();
        }
        yawNow = yaw;
        h = lookPoint.y + d * std::sin(pitch);
    }
    const glm::vec3 p = pathNodes[pathIndex] + (pathNodes[pathIndex + 1] - pathNodes[pathIndex]) * pathFraction;
    UpdateWobble(in.dt);
    step.position = p + 0.25f * Wobble();
    step.target = glm::vec3(step.position.x + d * std::cos(yawNow), h, step.position.z + d * std::sin(yawNow));
    return step;
}

// Rides a circle around the world's origin and looks at a point one radian further along it.
TapeCameraStep TapeCamera::Train(const TapeCameraInput& in) {
    trainAngle += trainSpeed * in.dt;
    // Kept within one turn so a long ride or a huge speed stays precise and finite.
    if (!std::isfinite(trainAngle)) trainAngle = 0.0f;
    // fmod keeps the sign, so a negative speed gives angles from -2 pi to 0, which sine and cosine
    // take equally well.
    trainAngle = std::fmod(trainAngle, 2 * kPi);
    // The centre is the default aim, so an input mode that is neither mouse nor controller gives
    // no offset.
    glm::vec2 aim(in.width / 2, in.height / 2);
    if (in.inputMode == 0)
        aim = in.mouse;
    else if (in.inputMode == 2)
        aim = glm::vec2(in.width / 2 + in.stick.x * in.width / 2, in.height / 2 + in.stick.y * in.height / 2);
    // Scaled to a 1280 by 720 window so the reach does not depend on its size: the right edge
    // gives -64 at any width, the bottom edge -18 at any height.
    const float ox = -(aim.x - in.width / 2) * 0.1f * 1280.0f / in.width;
    const float oy = -(aim.y - in.height / 2) * 0.05f * 720.0f / in.height;
    TapeCameraStep step;
    step.moved = true;
    // Here cameraPosition.y is a multiple of the radius and not a height: a radius of 50 with 0.2
    // puts the camera at 10.
    step.position = glm::vec3(trainRadius * std::cos(trainAngle), trainRadius * cameraPosition.y,
                              trainRadius * std::sin(trainAngle));
    step.target = glm::vec3((trainRadius + ox) * std::cos(trainAngle + 1), oy,
                            (trainRadius + ox) * std::sin(trainAngle + 1));
    return step;
}
