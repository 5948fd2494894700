/*
 * Swings a beam with a gear at its end by stepping a two-point rod whose first point is pinned to
 * the arm's position. Update steps the rod, reads the rod's direction back as rotation.z, and
 * keeps the parts laid out along the local x axis, so the arm's own turn carries them round.
 * Hover, drag and power come after the step, so a drag's push waits for the next update. Beam,
 * gear and end cap share the arm's picking colour, so one test finds them all.
 */
#include "puzzles/CogArm.h"

#include <cmath>

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Random.h"
#include "hosts/RoomHost.h"
#include "items/Pickup.h"
#include "platform/TweakBar.h"
#include "puzzles/GrabCursor.h"
#include "puzzles/InteractiveCog.h"
#include "render/ResourceManager.h"
#include "scene/InteractionOwner.h"
#include "scene/PowerLink.h"
#include "scene/SceneManager.h"

namespace {

const float kPi = 3.14159265f;

// The caller places and scales the cap and must add it as a child, which gives it an owner. Both
// caps of an arm carry its picking colour, but the pivot's is made unpickable.
Entity3D* MakeCap(const Color& picking, bool pickable) {
    auto* cap = new Entity3D();
    cap->wantedModelName = "gearCap";
    cap->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("gearCap_texture", true);
    cap->rotation = glm::vec3(0.0f, kPi, 0.0f);
    cap->pickingColor = picking;
    cap->pickable = pickable;
    return cap;
}

// NaN and infinity fail the first test, so the range is compared on real numbers alone. 1000
// passes; 0, -5 and 1000.5 are logged and give 10.
float CheckedLength(float length) {
    if (std::isfinite(length) && length > 0.0f && length <= CogArm::kLongest) return length;
    Log::Write("A COG_ARM's \"length\" is no number above 0 up to 1000; the arm is 10 long.");
    return 10.0f;
}

}  // namespace

// The body works from the checked members: length comes from CheckedLength, and an initAngle that
// is no number becomes 0.
CogArm::CogArm(const glm::vec3& at, bool constantSignal, float initAngle, const std::string& cogModel,
               float armLength)
    : constantSignal(constantSignal), initAngle(std::isfinite(initAngle) ? initAngle : 0.0f),
      length(CheckedLength(armLength)) {
    typeName = "COG_ARM";
    position = at;
    pickable = true;

    constraint.pointA.position = constraint.pointA.previous = at;
    // this-> picks the checked member, since the parameter of the same name may still be no
    // number. With angle 0 and length 10 the end starts 10 to the left of the pivot, at the same
    // height.
    const glm::vec3 end(at.x - length * std::cos(this->initAngle), at.y, at.z - length * std::sin(this->initAngle));
    constraint.pointB.position = constraint.pointB.previous = end;
    constraint.pointA.lockX = constraint.pointA.lockY = constraint.pointA.lockZ = true;
    constraint.pointB.lockZ = true;
    // Equal limits make the link a rigid rod: the end can circle the pivot but not come nearer or
    // go farther.
    constraint.minLength = constraint.maxLength = length;
    constraint.pointB.force = glm::vec3(0.0f, -1.0f, 0.0f);

    ResourceManager* resources = ResourceManager::GetInstance();
    armModel = new Entity3D();
    armModel->wantedModelName = "gearArm";
    armModel->scale = glm::vec3(length, 2.0f, 2.0f);
    armModel->material.SetColor(Color(0.75f, 0.75f, 0.75f, 1.0f));
    armModel->pickingColor = pickingColor;
    armModel->pickable = true;
    armModel->outlineModel = resources->GetModel("gearArm_outline");

    armCog = new InteractiveCog(-1, false, 0.0f, cogModel, 0.0f);
    armCog->scale = glm::vec3(0.0625f);
    armCog->position = glm::vec3(length, 0.0f, 0.0f);
    armCog->material.SetColor(Color(0.25f, 0.25f, 0.25f, 1.0f));
    armCog->selfPowered = false;
    armCog->pickingColor = pickingColor;
    armCog->pickable = true;
    // The gear gets the same flag as the arm, whose own copy decides in PassPower how often power
    // is handed on.
    armCog->constantSignal = constantSignal;

    pivotCap = MakeCap(pickingColor, false);
    pivotCap->scale = glm::vec3(2.0f);
    pivotCap->position = glm::vec3(0.0f, 0.0f, -0.5f);
    capModel = MakeCap(pickingColor, true);
    capModel->position = glm::vec3(length, 0.0f, -0.5f);
    capModel->scale = glm::vec3(1.5f);

    AddChild(armCog);
    AddChild(armModel);
    AddChild(pivotCap);
    AddChild(capModel);
}

CogArm::~CogArm() = default;

// Gives 0.01 of pan for each unit between camera and arm, so a camera 50 to the right gives 0.5.
// It reads the arm's model matrix, which must be up to date, and gives 0 while the arm is in no
// scene.
float CogArm::PanFromCamera() const {
    SceneManager* held = AttachedScene();
    return held ? (held->GetCamera3D()->position.x - modelMatrix[3].x) * 0.01f : 0.0f;
}

void CogArm::SaveState() {
    Entity3D::SaveState();
    grabbing = false;
}

// The order matters: the rod is stepped first, the angle is read from the result, and hover and
// drag then work on the new end position. An inactive arm stops after the base update, so it
// neither swings nor passes power.
void CogArm::Update(float dt) {
    Entity3D::Update(dt);
    if (!active) return;
    pivotCap->rotation = glm::vec3(0.0f, kPi, 0.0f);
    // The constructor runs before the arm has a parent, so the gear learns its room here, on the
    // first active update that finds one.
    if (!armCog->room && parent) armCog->SetRoom(parent, "", nullptr);

    // The length can be edited in the tweak bar and the arm can be moved, so the rod's limits, its
    // pivot and the end's depth are renewed before the step. Part positions and the beam's scale
    // follow the length below.
    constraint.minLength = constraint.maxLength = length;
    constraint.pointA.position = position;
    constraint.pointB.position.z = position.z;
    constraint.Update(dt);

    armCog->position = glm::vec3(length, 0.0f, 0.75f);
    capModel->position = glm::vec3(length, 0.0f, -0.5f);
    armModel->scale = glm::vec3(length, 2.0f, 2.0f);

    const glm::vec3 end = constraint.pointB.position, pivot = constraint.pointA.position;
    const float angle = std::atan2(end.y - pivot.y, end.x - pivot.x);
    // A rod gone to no number (a pivot placed at infinity) keeps its last
    // angle rather than passing the fault to its parts.
    if (std::isfinite(angle)) {
        // Movements of 0.001 radians or less are left out, so a nearly resting arm does not add up
        // to a creak. At 0.3 radians an update, the seventh brings the sum to 2.1, past the
        // default threshold of 2, and one of six creaks plays.
        const float turned = std::fabs(angle - rotation.z);
        if (turned > 0.001f) creakAccumulator += turned;
        rotation.z = angle;
    }
    if (creakAccumulator > creakThreshold) {
        // The pan is taken from the model matrix, so the matrix is brought up to date with this
        // update's angle first.
        UpdateMatrix();
        Pickup::playSound("interior/cogarm_creak" + std::to_string(RandomUInt32() % 6), 0, 0.35f, PanFromCamera());
        creakAccumulator = 0.0f;
    }

    UpdateHover();
    constraint.pointB.force = glm::vec3(0.0f, -1.0f, 0.0f);

    if (grabbing) {
        if (IsInteractionActive(Interaction::COGARM_INTERACT)) {
            Drag(dt);
            armModel->outlineOn = true;
        } else {
            grabbing = false;
        }
    }
    PassPower();
}

// The outline is cleared first, so each early return leaves it off; Update puts it back while a
// drag goes on. The arm claims the interaction before it looks at the button, so hovering alone is
// enough to take it.
void CogArm::UpdateHover() {
    armModel->outlineOn = false;
    if (!InteractionOwner::IsFree(this)) return;
    if (navigationState &&
        (navigationState->IsBusy() || navigationState->IsDeckShown() || navigationState->IsShelfOpen()))
        return;
    SceneManager* held = AttachedScene();
    if (!held || !held->IsPicked(pickingColor)) return;
    InteractionOwner::Claim(this);
    armModel->outlineOn = true;
    InputState* input = InputState::GetInstance();
    if (input->inputMode == 0)
        CursorRequest = CURSOR_HAND;
    else
        CursorHint = 1;
    if (!IsInteractionActive(Interaction::COGARM_INTERACT)) return;
    if (!ReadGrabCursor(navigationState != nullptr, grabStart)) return;
    grabbing = true;
    grabEndPosition = constraint.pointB.position;
}

// Pushes the rod's end in proportion to the cursor's offset from grabStart, instead of placing it,
// so the rod's length still holds. In input mode 0 an offset of 100 over 0.02 seconds adds 0.1;
// other modes add half that. An unreadable cursor adds nothing and keeps the grab.
void CogArm::Drag(float dt) {
    glm::vec2 cursor;
    if (!ReadGrabCursor(navigationState != nullptr, cursor)) return;
    const float factor = InputState::GetInstance()->inputMode == 0 ? 0.05f : 0.025f;
    const glm::vec2 offset = grabStart - cursor;
    constraint.pointB.accumulated.x += offset.x * factor * dt;
    constraint.pointB.accumulated.y += offset.y * factor * dt;
}

// With a constant signal the gear's state is sent on at each active update while the gear has a
// speed. Otherwise it is sent a single time, on the first active update, whether it is on or off.
void CogArm::PassPower() {
    if (constantSignal) {
        if (armCog->speed != 0.0f) {
            SetPowered(armCog->IsPowered());
        } else {
            // A standing gear stops the flow without telling anyone.
            for (PowerLink* wire : outgoingWires)
                if (wire) wire->flowing = false;
        }
    } else if (!powerPassed) {
        SetPowered(armCog->IsPowered());
        powerPassed = true;
    }
}

void CogArm::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("COG_ARM");
    material.WriteJSON(writer);
    WriteNumberJSON(writer, "length", length, 10.0f);
    writer.Key("powered");
    // This is the gear's own supply setting, not whether power reaches it at the moment.
    writer.Bool(armCog->selfPowered);
    WriteNumberJSON(writer, "speed", armCog->speed);
    writer.Key("cogModel");
    writer.String(armCog->wantedModelName.c_str());
    WriteNumberJSON(writer, "cogScale", armCog->scale.x, 0.0625f);
    writer.Key("limitAngle");
    writer.Bool(constraint.limitAngle);
    WriteNumberJSON(writer, "maxAngle", constraint.maxAngle);
    WriteNumberJSON(writer, "minAngle", constraint.minAngle);
    WriteNumberJSON(writer, "startAngle", constraint.startAngle);
    writer.Key("constantSignal");
    writer.Bool(constantSignal);
    WriteNumberJSON(writer, "initAngle", initAngle);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar keeps pointers into the arm and its gear, so both must outlive these entries.
void CogArm::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Speed", TW_TYPE_FLOAT, &armCog->speed, "step=0.01");
    TwAddVarRW(bar, "Powered", TW_TYPE_BOOLCPP, &armCog->selfPowered, "");
    TwAddVarRW(bar, "Length", TW_TYPE_FLOAT, &length, "");
}
