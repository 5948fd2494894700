/*
 * Turns one frame's input into looking and walking, then pushes the eye out of the collision
 * outlines. Both steps write the camera's goal position directly, so the camera holds the player's
 * place and the walker keeps only angles, eye height and distance walked. Input is first copied
 * into a plain struct, and the movement step takes its walking axes from the view matrix it has
 * just refreshed. A running machine stops both steps, while being busy stops only the walking.
 */
#include "states/FirstPersonWalker.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "render/Camera3D.h"
#include "scene/CollisionShape.h"
#include "world/HeightArea.h"

namespace {
const int kScancodeC = 6;
}

FirstPersonInput FirstPersonInput::Read(const InputState& input) {
    FirstPersonInput in;
    in.mode = input.inputMode;
    in.mouseDelta = input.mouseDelta;
    in.rightStick = input.GetRightStick();
    in.leftStick = input.GetLeftStick();
    in.forward = IsInteractionActive(Interaction::FIRSTPERSON_FORWARD, input);
    in.back = IsInteractionActive(Interaction::FIRSTPERSON_BACK, input);
    in.left = IsInteractionActive(Interaction::FIRSTPERSON_LEFT, input);
    in.right = IsInteractionActive(Interaction::FIRSTPERSON_RIGHT, input);
    in.throughWalls = input.keysNow[kScancodeC] != 0;
    return in;
}

float FirstPersonWalker::GroundHeight(const std::vector<HeightArea>& areas, float x, float z) const {
    return HeightArea::GroundHeight(areas, x, z, eyeHeight);
}

void FirstPersonWalker::UpdateMovement(Camera3D& camera, const FirstPersonInput& input, float dt,
                                       const std::vector<HeightArea>& areas, bool busy, bool machineRunning) {
    if (machineRunning) return;
    // Mouse motion is already a distance for the frame, so it is not scaled by dt: 200 pixels turn
    // the view 1 radian. A stick gives a rate and needs dt.
    if (input.mode == 0) {
        pitch -= input.mouseDelta.y * kMouseRate;
        yaw += input.mouseDelta.x * kMouseRate;
    } else if (input.mode == 1 || input.mode == 2) {
        pitch -= input.rightStick.y * dt * kPadPitchRate;
        yaw += input.rightStick.x * dt * kPadYawRate;
    }
    // A NaN from a broken device would stick for good; the last angle stays.
    if (!std::isfinite(pitch)) pitch = 0.0f;
    if (!std::isfinite(yaw)) yaw = 0.0f;
    pitch = std::clamp(pitch, -kPitchLimit, kPitchLimit);

    // Worked out again only when the angles move: most walking frames do
    // not turn. Of unit length as it stands: cos^2 p (cos^2 y + sin^2 y) +
    // sin^2 p.
    if (pitch != lookPitch || yaw != lookYaw) {
        // The stored angles start at 0 and 0 beside a look of (1, 0, 0), which is what the formula
        // gives for them, so the first frame needs no special case.
        lookPitch = pitch;
        lookYaw = yaw;
        const float flat = std::cos(pitch);
        look = glm::vec3(flat * std::cos(yaw), std::sin(pitch), flat * std::sin(yaw));
    }
    // Goal and current target are set together so the view turns at once, and before the busy
    // check so a busy player can still look around.
    camera.lookTarget = camera.targetLookTarget = camera.targetPosition + kLookDistance * look;
    camera.UpdateView();
    if (busy) return;

    const glm::mat4& view = camera.viewMatrix;
    // GLM matrices are indexed by column first, so these pick out rows of the view matrix: row 0
    // is the camera's right, row 2 points backwards. Dropping the height of the back axis and
    // rescaling it keeps looking up or down from slowing the walk.
    const glm::vec3 side(view[0][0], view[1][0], view[2][0]);
    glm::vec3 back(view[0][2], 0.0f, view[2][2]);
    const float backLength = glm::length(back);
    if (backLength > 0.0f) back /= backLength;

    const glm::vec3 eye = camera.targetPosition;
    const float ground = GroundHeight(areas, eye.x, eye.z);

    glm::vec3 move(0.0f);
    if (input.mode == 1 || input.mode == 2) {
        move = back * input.leftStick.y + side * input.leftStick.x;
    } else if (input.mode == 0) {
        // Forward wins over back and left over right when both are held.
        if (input.forward)
            move = -back;
        else if (input.back)
            move = back;
        if (input.left)
            move -= side;
        else if (input.right)
            move += side;
    }
    const float length = glm::length(move);
    // Written as a negated comparison so that a NaN length also stops here, before the division.
    if (!(length > kLeastMove)) return;
    move /= length;
    // At 60 frames a second a step is about 0.37 units. Below roughly 49 frames a second the cap
    // of 0.45 applies, and the player walks slower instead of taking longer strides.
    const float step = std::min(kSpeed * dt, kLongestStep);
    if (!(step > 0.0f)) return;
    camera.springEnabled = false;
    camera.targetPosition = glm::vec3(eye.x + move.x * step, ground + move.y * step, eye.z + move.z * step);
    walkedDistance += step;  // move is of unit length
}

void FirstPersonWalker::ResolveCollisions(Camera3D& camera, const std::vector<std::unique_ptr<CollisionShape>>& shapes,
                                          bool throughWalls, bool machineRunning, int doorOpening) {
    if (throughWalls || machineRunning) return;
    // With -1 the shape's enabled flag is left alone.
    if (doorOpening >= 0) {
        if (static_cast<int>(shapes.size()) > kDoorShape) {
            shapes[kDoorShape]->enabled = doorOpening == 0;
        } else if (!doorShapeMissingLogged) {
            doorShapeMissingLogged = true;
            Log::Write("The first-person level has a big door but fewer than four collision meshes; the door blocks "
                       "nothing.");
        }
    }
    glm::vec2 push(0.0f);
    const glm::vec3 eye = camera.targetPosition;
    for (const auto& shape : shapes) {
        // Each shape is tested against the eye as already moved by the shapes before it, so their
        // order can affect the result.
        const auto contact = shape->Collide(kRadius, eye.x + push.x, eye.z + push.y);
        if (!contact || !(contact->depth > kLeastDepth)) continue;
        // Only half the depth is undone per call: a depth of 2 moves the eye by 1, and later
        // frames take up the rest.
        const glm::vec2 along = glm::vec2(contact->normalX, contact->normalZ) * contact->depth * kPushShare;
        // A contact without a usable direction leaves the eye where it is.
        if (std::isfinite(along.x) && std::isfinite(along.y)) push += along;
    }
    camera.targetPosition.x += push.x;
    camera.targetPosition.z += push.y;
    camera.UpdateShake(0.0f);
    camera.UpdatePositionFollow(0.0f);
    camera.UpdateTargetFollow(0.0f);
}
