/*
 * Moves a gear along a straight rail by stepping a link between a locked middle point and the
 * gear's point, in the slide's own coordinates. The link may be anything from zero to half the
 * rail long, so the gear can stop anywhere on either side of the middle. Update flattens both
 * points to the rail's line, steps the link, puts the gear and its cap at the result, and then
 * handles hover and drag, whose push waits for the next step. The save holds the position as a
 * share of half the rail, while WriteJSON gives it in units.
 */
#include "puzzles/CogSlide.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/AppGlobals.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "hosts/RoomHost.h"
#include "puzzles/GrabCursor.h"
#include "puzzles/InteractiveCog.h"
#include "render/ResourceManager.h"
#include "scene/InteractionOwner.h"
#include "scene/SceneManager.h"

namespace {

const float kPi = 3.14159265f;

// The finite test comes first, so NaN and infinity also fall back to 10. The beam, the end caps
// and the gear's reach are all made from the result.
float CheckedLength(float length) {
    if (std::isfinite(length) && length > 0.0f && length <= CogSlide::kLongest) return length;
    Log::Write("A COG_SLIDE's \"length\" is no number above 0 up to 1000; the rail is 10 long.");
    return 10.0f;
}

// Both caps are built alike, and the caller turns one by half a turn to reach the other end. For
// length 10 the x offset is -3.5, and 3.5 times the scale of 2 is 7, half of the beam's 14.
Entity3D* MakeEndCap(float length) {
    auto* cap = new Entity3D();
    cap->wantedModelName = "gearArmEnd";
    cap->origin = glm::vec3((length + 4.0f) * -0.25f, 0.0f, -0.6f);
    cap->material.SetColor(Color(0.52f, 0.52f, 0.52f, 1.0f));
    cap->scale = glm::vec3(2.0f);
    return cap;
}

// One step toward the target along one axis, once the gear is more than
// the dead band away from it.
float Push(float pending, float at, float target, float dt) {
    if (std::fabs(at - target) <= 0.5f) return pending;
    // Keeps a quarter of the waiting push and adds half of dt toward the target. With 0.04
    // waiting, dt 0.02 and a target to the right, the result is 0.01 + 0.01 = 0.02. The distance
    // does not matter, so a far target pulls no harder than a near one.
    return pending * 0.25f + (target > at ? 1.0f : -1.0f) * dt * 0.5f;
}

}  // namespace

// Null until it is set from outside; SaveKey then uses "NULL" as the room.
CogSlide::RoomNamer CogSlide::roomNameOf = nullptr;

CogSlide::CogSlide(const std::string& cogModel, float railLength) : length(CheckedLength(railLength)) {
    typeName = "COG_SLIDE";
    pickable = true;
    constraint.pointA.lockX = constraint.pointA.lockY = constraint.pointA.lockZ = true;
    constraint.pointB.lockZ = true;
    constraint.minLength = 0.0f;
    // The link is measured from the middle, so a rail of length 10 lets the gear go 5 to either
    // side.
    constraint.maxLength = length * 0.5f;
    constraint.inertia = 1.95f;

    armModel = new Entity3D();
    armModel->wantedModelName = "gearArm";
    armModel->origin = glm::vec3(0.5f, 0.0f, 0.0f);
    armModel->scale = glm::vec3(length + 4.0f, 2.0f, 2.0f);
    armModel->material.SetColor(Color(0.3f, 0.3f, 0.3f, 1.0f));
    armModel->position = glm::vec3(0.0f, 0.0f, 1.0f);

    endCapA = MakeEndCap(length);
    endCapB = MakeEndCap(length);
    endCapB->rotation = glm::vec3(0.0f, 0.0f, kPi);

    armCog = new InteractiveCog(-1, false, 0.0f, cogModel, 0.0f);
    armCog->scale = glm::vec3(0.0625f);
    armCog->material.SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    armCog->selfPowered = false;
    // The gear and its cap carry the slide's picking colour, while the beam and end caps are not
    // given it, so the slide is grabbed by its gear and not by its rail.
    armCog->pickingColor = pickingColor;
    armCog->pickable = true;

    capModel = new Entity3D();
    capModel->wantedModelName = "gearCap";
    capModel->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("gearCap_texture", true);
    capModel->position = glm::vec3(0.0f, 0.0f, -0.5f);
    // The cap is sized to the gear, and the medium one also gets an offset that Update adds to the
    // gear's position. Another model name leaves the cap's scale as it was built.
    if (cogModel == "gearLarge") {
        capModel->scale = glm::vec3(2.0f);
    } else if (cogModel == "gearMedium") {
        capModel->scale = glm::vec3(1.5f);
        capOffset = glm::vec3(0.0f, 0.0f, -0.35f);
    } else if (cogModel == "gearSmall") {
        capModel->scale = glm::vec3(1.0f);
    }
    capModel->rotation = glm::vec3(0.0f, kPi, 0.0f);
    capModel->material.SetColor(Color(0.97f, 0.97f, 0.97f, 1.0f));
    capModel->pickingColor = pickingColor;
    capModel->pickable = true;

    AddChild(armModel);
    AddChild(endCapA);
    AddChild(endCapB);
    AddChild(armCog);
    AddChild(capModel);
}

CogSlide::~CogSlide() = default;

// In room "HALL" id 2 gives "HALL_COGSLIDE_2"; without a parent, a namer or a name it gives
// "NULL_COGSLIDE_2". Slides that share a room need different ids, or they would overwrite each
// other's position.
std::string CogSlide::SaveKey() const {
    std::string room = roomNameOf && parent ? roomNameOf(parent) : std::string();
    if (room.empty()) room = "NULL";
    return room + "_COGSLIDE_" + std::to_string(id);
}

// The offset is in units from the middle, negative to the left, like the "linearPosition" that
// WriteJSON gives, and it is not held to the rail here. Setting previous as well keeps the jump
// from looking like movement to the next step.
void CogSlide::SetLinearPosition(float offset) {
    constraint.pointB.position = constraint.pointB.previous = constraint.pointA.position + glm::vec3(offset, 0, 0);
}

// Power that reaches the slide goes straight to its gear.
void CogSlide::OnPowered(bool on) {
    if (armCog) armCog->OnPowered(on);
}

void CogSlide::SaveState() {
    Entity3D::SaveState();
    grabbing = false;
    // A drag pushes the gear up and down as well, and the rail takes it
    // back to its line only at the next step: measured a hair below the
    // line, a gear at the left end would read as at the right end.
    constraint.pointB.position.y = constraint.pointA.position.y;
    const float value = constraint.GetSignedDistance();
    // A position that is no number is not written, so the value saved before stays.
    if (!std::isfinite(value)) return;
    GameIO::GetInstance()->SetFloat(SaveKey(), value, true);
}

// Without a saved value the gear stays where it was placed. Otherwise the value runs from -1 at
// one end of the rail to 1 at the other.
void CogSlide::LoadState() {
    Entity3D::LoadState();
    GameIO* io = GameIO::GetInstance();
    const std::string key = SaveKey();
    if (!io->HasFloat(key)) return;
    float value = io->GetFloat(key);
    if (!std::isfinite(value)) {
        Log::Write("The saved \"" + key + "\" is no number; the slide's gear stays where it is.");
        return;
    }
    // The gear never leaves the rail, whatever the save says.
    if (std::fabs(value) > 1.0f) {
        Log::Write("The saved \"" + key + "\" lies beyond the rail's ends; the gear goes to the nearer end.");
        value = std::max(-1.0f, std::min(1.0f, value));
    }
    // With length 10 the reach is 5, so a saved 0.4 and a start angle of 0 put the gear 2 to the
    // right of the middle.
    const float reach = constraint.maxLength * value;
    ConstraintPoint& b = constraint.pointB;
    b.position.x = constraint.pointA.position.x + std::cos(constraint.startAngle) * reach;
    b.position.y = constraint.pointA.position.y + std::sin(constraint.startAngle) * reach;
    b.previous = b.position;
}

void CogSlide::Update(float dt) {
    Entity3D::Update(dt);
    if (!active) return;
    // The beam takes the slide's own material at each active update, which replaces the grey given
    // in the constructor.
    armModel->SetMaterial(material);
    armModel->scale = glm::vec3(length + 4.0f, 2.0f, 2.0f);

    // A drag also pushes the gear up and down, so both heights are set to 0 before the step to
    // bring the gear back to the rail's line.
    constraint.pointA.position.y = 0.0f;
    constraint.pointB.position.y = 0.0f;
    constraint.maxLength = length * 0.5f;
    constraint.Update(dt);

    const glm::vec3 b = constraint.pointB.position;
    // The points and the children share the slide's own space, so the gear takes the point's x and
    // y as they are.
    armCog->position = glm::vec3(b.x, b.y, -0.75f);
    capModel->position = armCog->position + capOffset;

    // Sets hovered, which the gear's outline below reads, and may start a grab that the drag below
    // takes up in the same update.
    UpdateHover();
    if (!armCog->room && parent) armCog->SetRoom(parent, "", nullptr);
    armCog->outlineOn = hovered;

    // The grab lasts while the interaction is held, even when the cursor has left the gear, since
    // hovered is not asked here.
    if (grabbing) {
        if (IsInteractionActive(Interaction::COGSLIDE_INTERACT))
            Drag(dt);
        else
            grabbing = false;
    }
}

void CogSlide::UpdateHover() {
    hovered = false;
    if (!InteractionOwner::IsFree(this)) return;
    if (navigationState &&
        (navigationState->IsBusy() || navigationState->IsDeckShown() || navigationState->IsShelfOpen()))
        return;
    SceneManager* held = AttachedScene();
    if (!held || !held->IsPicked(pickingColor)) return;
    InteractionOwner::Claim(this);
    InputState* input = InputState::GetInstance();
    if (input->inputMode == 0)
        CursorRequest = CURSOR_HAND;
    else
        CursorHint = 1;
    hovered = true;
    // A running grab returns here, so grabStart and grabEndPosition stay as they were when it
    // began; Drag measures from both. Starting a grab takes a different interaction from holding
    // it.
    if (grabbing || !IsInteractionActive(Interaction::COGSLIDE_INTERACT_START)) return;
    if (!ReadGrabCursor(navigationState != nullptr, grabStart)) return;
    grabbing = true;
    grabEndPosition = constraint.pointB.position;
}

// Aims at the gear's place at the start of the grab plus a tenth of the cursor's offset: an offset
// of 30 asks for a point 3 units away. Push then nudges the gear that way instead of placing it,
// and the step keeps it within the rail's reach. An unreadable cursor adds no push and keeps the
// grab.
void CogSlide::Drag(float dt) {
    glm::vec2 cursor;
    if (!ReadGrabCursor(navigationState != nullptr, cursor)) return;
    const glm::vec2 offset = grabStart - cursor;
    const glm::vec2 target(grabEndPosition.x + offset.x * 0.1f, grabEndPosition.y + offset.y * 0.1f);
    ConstraintPoint& b = constraint.pointB;
    b.accumulated.x = Push(b.accumulated.x, b.position.x, target.x, dt);
    b.accumulated.y = Push(b.accumulated.y, b.position.y, target.y, dt);
}

void CogSlide::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("COG_SLIDE");
    writer.Key("id");
    writer.Int(id);
    material.WriteJSON(writer);
    WriteNumberJSON(writer, "length", length, 10.0f);
    writer.Key("powered");
    writer.Bool(armCog->selfPowered);
    WriteNumberJSON(writer, "speed", armCog->speed);
    writer.Key("cogModel");
    writer.String(armCog->wantedModelName.c_str());
    const ConstraintPoint &a = constraint.pointA, &b = constraint.pointB;
    const float distance = glm::distance(a.position, b.position);
    // A distance has no sign, so the side is taken from x: a gear 2 to the left of the middle is
    // written as -2.
    WriteNumberJSON(writer, "linearPosition", a.position.x > b.position.x ? -distance : distance);
    WriteTransformJSON(writer);
    writer.EndObject();
}
