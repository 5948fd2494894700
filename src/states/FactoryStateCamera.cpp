// The exterior's view: the camera targets of each mode, the free orbit
// bounded by the unlocked sides, and the picking of ports.
#include <cmath>

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Tween.h"
#include "effects/MetaballPlane.h"
#include "scene/SceneManager.h"
#include "states/ExteriorOrbit.h"
#include "states/FactoryState.h"
#include "ui/GamepadCursor.h"
#include "world/ElevatorPort.h"
#include "world/Factory.h"
#include "world/PopupCableCar.h"
#include "world/Port.h"

namespace {
// Steers the orbiting camera and picks the port under the pointer. UpdateCamera chooses one mode
// in a fixed priority: intro, cinematic, elevator ride, then the player's free orbit through
// UpdateFreeOrbit. The modes share viewAngle and baseHeight, so a ride can hand over to the orbit
// where it ended. UpdatePortHover stays out of the first three modes and a locked view, and its
// cursor anchoring in turn holds the orbit still for gamepad players.
const int kSine = 1, kInOut = 2;
const float kR = ExteriorOrbit::kRadius;

// The orbit circle is centred on x 0, z kR, not on the world's origin. Angle 0 gives (kR, y, kR)
// and a quarter turn gives (0, y, 2 kR).
glm::vec3 OrbitPoint(float a, float y) { return glm::vec3(kR * std::cos(a), y, kR * std::sin(a) + kR); }

// A value that went wrong is not let into the camera.
glm::vec3 Finite(const glm::vec3& v, const glm::vec3& fallback) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : fallback;
}
}  // namespace

// Writes camera targets for the active mode, then checks them. With viewLocked set and no other
// mode running, the last targets simply stay.
void FactoryState::UpdateCamera(float dt) {
    if (!viewControl || !factory) return;
    Camera3D& camera = scene->camera3D;
    const std::string& label = factory->GetLabel();
    if (introRunning) {
        if (label == "FACTORY0" || label == "FACTORY2" || label == "FACTORY3" || label == "FACTORY4") {
            camera.targetLookTarget = introLook;
            camera.targetPosition = introPosition;
        } else {
            camera.targetLookTarget = glm::vec3(0.0f, 0.0f, 600.0f);
            camera.targetPosition = OrbitPoint(viewAngle, 0.25f * introPosition.y);
        }
    } else if (cinematicRunning) {
        // The car moves, so its position is read again each frame; this overrides any look point
        // the end's chain has set.
        if (label == "FACTORY1" && cableCar) cinematicLook = cableCar->GetCarWorldPosition();
        camera.targetLookTarget = cinematicLook;
        glm::vec3 eye = OrbitPoint(viewAngle, 0.0f) + cinematicOffset;
        // World y points down, so this keeps the eye at least 200 units up: an offset of 250
        // becomes -200, while -300 stays.
        if (label == "FACTORY2" && eye.y > -200.0f) eye.y = -200.0f;
        camera.targetPosition = eye;
    } else if (elevatorRide && ridingElevator) {
        // Follows the actual look height during the ride. The ride looks 50 above the elevator, so
        // adding 50 brings baseHeight back to the elevator's own height.
        baseHeight = camera.lookTarget.y + 50.0f;
        Entity3D* root = factory->GetRoot();
        const glm::vec3 r = root ? root->position : glm::vec3(0.0f);
        const glm::vec3 e = ridingElevator->GetWorldPosition();
        // The z and x order matches OrbitPoint's sine and cosine, so the eye takes the elevator's
        // bearing from the root.
        const float b = std::atan2(e.z - r.z, e.x - r.x);
        if (!ridingElevator->idle) {
            camera.targetLookTarget = glm::vec3(e.x, e.y - 50.0f, e.z);
            camera.targetPosition = OrbitPoint(b, e.y - 50.0f);
        } else {
            // Runs once, when the elevator comes to rest. The height starts at a fixed value for
            // the variant and eases on for 5 seconds, for example from -1260 to -1446.5, and
            // viewAngle takes the ride's bearing so the free orbit continues from there.
            elevatorRide = false;
            const bool variantB = ridingElevator->variantB;
            baseHeight = variantB ? -2050.0f : -1260.0f;
            TweenTo(&baseHeight, variantB ? -2093.0f : -1446.5f, kSine, kInOut, 0.0f, 5.0f);
            viewAngle = b;
            camera.targetLookTarget = glm::vec3(0.0f, baseHeight, 600.0f);
        }
    } else if (!viewLocked) {
        UpdateFreeOrbit(dt);
    }
    camera.targetPosition = Finite(camera.targetPosition, OrbitPoint(0.0f, baseHeight));
    camera.targetLookTarget = Finite(camera.targetLookTarget, glm::vec3(0.0f, baseHeight, 600.0f));
    // Uses the camera's present position, not its target, so the planes turn with what is seen.
    // Straight along +z gives 0, along +x gives minus a quarter turn.
    const float facingAngle =
        -std::atan2(camera.position.x - camera.lookTarget.x, camera.position.z - camera.lookTarget.z);
    for (MetaballPlane* plane : facing)
        if (plane && std::isfinite(facingAngle)) plane->viewAngle = facingAngle;
}

void FactoryState::UpdateFreeOrbit(float dt) {
    Camera3D& camera = scene->camera3D;
    const std::vector<FactoryNormal>& sides = factory->GetNormals();
    InputState* input = InputState::GetInstance();
    float a = viewAngle;
    if (input->inputMode == 0) {
        if (input->leftNow && !input->leftBefore) {
            dragStart = input->mousePosition;
            dragStartAngle = viewAngle;
        }
        // The angle is measured from where the press began, not added up frame by frame, so the
        // press must have stored dragStart and dragStartAngle first.
        if (input->leftNow) a = ExteriorOrbit::DragAngle(dragStartAngle, input->mousePosition.x - dragStart.x, sides.size());
        verticalOffset = -(input->mousePosition.y - static_cast<float>(WindowHeight) / 2.0f);
    } else if (!cursor || !cursor->anchored) {
        const glm::vec2 stick = input->GetLeftStick();
        a = ExteriorOrbit::StickAngle(a, stick.x, dt);
        verticalOffset = static_cast<float>(WindowHeight) * stick.y * -0.5f;
    }
    // Mouse and stick angles both pass through here before viewAngle is stored, so neither can get
    // round the limit of the sides.
    a = ExteriorOrbit::Bound(a, sides, factory->normalOffset);
    viewAngle = a;
    camera.targetLookTarget = glm::vec3(0.0f, baseHeight, 600.0f);
    // In a window 800 high, a mouse y of 0 gives 400 above and 100 here; the middle gives 0.
    verticalOffset *= 0.25f;
    if (!std::isfinite(verticalOffset)) verticalOffset = 0.0f;
    Entity3D* child = RootChild();
    // Added after the scaling, so it counts in full: at angle 0 the eye rises by 0.58 kR, at half
    // a turn it sinks by as much.
    if (child && child->rotation.z != 0.0f) verticalOffset += std::cos(a) * -0.58f * kR;
    camera.targetPosition = OrbitPoint(a, baseHeight + verticalOffset);

    // Back onto the orbit's sphere.
    const glm::vec3 centre(0.0f, baseHeight, kR);
    // Keeps the eye's direction from the centre but resets its distance to kR. An offset of (3, 0,
    // 4) has length 5 and lands at (0.6 kR, baseHeight, 1.8 kR). A zero length has no direction
    // and is left alone.
    const glm::vec3 from = camera.position - centre;
    const float length = glm::length(from);
    if (length > 0.0f && std::isfinite(length)) {
        const glm::vec3 d = from / length;
        camera.position = glm::vec3(kR * d.x, kR * d.y + baseHeight, kR * d.z + kR);
        if (factory->GetLabel() == "FACTORY2" && camera.position.y > -40.0f) {
            camera.position = glm::vec3(kR * d.x, baseHeight - 40.0f, kR * d.z + kR);
            camera.targetPosition.y = baseHeight - 40.0f;
        }
    }
}

void FactoryState::UpdatePortHover() {
    if (introRunning || cinematicRunning || viewLocked || elevatorRide || !factory) return;
    Port* hovered = nullptr;
    // The loop does not stop at the first picked port, because the later ones still need their
    // outline cleared.
    for (Port* port : factory->GetPorts()) {
        port->outlineOn = false;
        if (!hovered && scene->IsPicked(port->pickingColor)) hovered = port;
    }
    InputState* input = InputState::GetInstance();
    if (!hovered) {
        if (cursor) {
            cursor->Show(0.0f, 0.0f);
            cursor->anchored = false;
        }
        return;
    }
    if (input->inputMode == 0) {
        CursorRequest = CURSOR_HAND;
    } else {
        CursorHint = 1;
        // Anchors once per hover. While anchored, UpdateFreeOrbit ignores the stick, so the view
        // does not turn away from the port.
        if (cursor && !cursor->anchored) {
            cursor->anchored = true;
            cursor->anchor = input->GetLeftStick();
        }
    }
    hovered->outlineOn = true;
    if (cursor) cursor->Hide(0.0f, 0.125f);
    if (IsInteractionActive(Interaction::PORT_INTERACT)) {
        hovered->Enter(this);
        return;
    }
    const glm::vec2 stick = input->GetLeftStick();
    // Letting the stick return to rest releases the anchor, and the next push turns the orbit
    // again.
    if (cursor && stick.x == 0.0f && stick.y == 0.0f) {
        cursor->Show(0.0f, 0.0f);
        cursor->anchored = false;
    }
}
