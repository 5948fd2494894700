/*
 * Blends the box between its resting transform and the magnet's head by one number, attraction,
 * which grows while the head has arrived and shrinks otherwise. Update runs the entity's own
 * update first; Attract then works out the shown pose and puts it into the custom matrices. The
 * resting position and rotation are read but not written, so the box can find its way back after
 * each pick-up.
 */
#include "puzzles/MagnetBox.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>
#include <rapidjson/prettywriter.h>

#include "platform/TweakBar.h"
#include "puzzles/ElectroMagnet.h"
#include "render/ResourceManager.h"

namespace {

// From rest it takes 44 frames to come this close; from then on it is
// simply on the head.
const float kNearEnough = 0.99f;
// The part of the remaining gap kept each frame: attraction goes 0, 0.1, 0.19 while pulled.
// Letting go is quicker, 1, 0.85, 0.7225.
const float kPull = 0.9f;
const float kRelease = 0.85f;

}  // namespace

MagnetBox::MagnetBox(const glm::vec3& offset, const glm::vec3& turn) : attractOffset(offset), attractRotation(turn) {
    typeName = "MAGNETBOX";
    wantedModelName = "magnetBox";
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("magnetBox_texture", true);
}

MagnetBox::~MagnetBox() = default;

void MagnetBox::Update(float dt) {
    Entity3D::Update(dt);
    if (!active) return;
    Attract();
}

// The head is placed in the world, the box's matrices in its parent's
// space: a room stands away from the origin, and the box would be carried
// that far again.
glm::vec3 MagnetBox::InParentSpace(const glm::vec3& world) const {
    // With no parent transform to inherit, the box's own space is already the world.
    if (!parent || !inheritParentTransform) return world;
    return glm::vec3(glm::inverse(parent->modelMatrix) * glm::vec4(world, 1.0f));
}

void MagnetBox::Attract() {
    if (!magnet) return;
    SetMatrixDirty(1);
    attracted = magnet->arrived;
    customTranslation = true;
    customRotation = true;

    // The offset is added after the conversion, so for a box that inherits a transform it runs
    // along the parent's axes and not the world's.
    const glm::vec3 target = InParentSpace(magnet->GetHeadPosition()) + attractOffset;
    const glm::vec3 turn = magnet->headPart->rotation + attractRotation;
    if (attracted)
        attraction = 1.0f + (attraction - 1.0f) * kPull;
    else
        attraction *= kRelease;
    // Below the threshold the pose is a straight mix of rest and target. The first frame after
    // release already falls to 0.85 or less, so the box leaves the head at once.
    if (attraction < kNearEnough) {
        shownPosition = position + (target - position) * attraction;
        shownRotation = rotation + (turn - rotation) * attraction;
    } else {
        shownPosition = target;
        shownRotation = turn;
    }

    customTranslationMatrix = glm::translate(glm::mat4(1.0f), shownPosition);
    // Each glm::rotate multiplies on the right, so the model is turned about z first, then y, then
    // x. Changing the order of these calls changes the pose whenever more than one angle is set.
    glm::mat4 r(1.0f);
    r = glm::rotate(r, shownRotation.x, glm::vec3(1.0f, 0.0f, 0.0f));
    r = glm::rotate(r, shownRotation.y, glm::vec3(0.0f, 1.0f, 0.0f));
    r = glm::rotate(r, shownRotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
    customRotationMatrix = r;
}

void MagnetBox::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("MAGNETBOX");
    WriteVectorJSON(writer, "attractOffset", attractOffset);
    WriteVectorJSON(writer, "attractRotation", attractRotation);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void MagnetBox::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Attracted", TW_TYPE_BOOLCPP, &attracted, "");
    TwAddVarRW(bar, "AttractOffset", TW_TYPE_DIR3F, &attractOffset, "");
    TwAddVarRW(bar, "AttractRotation", TW_TYPE_DIR3F, &attractRotation, "");
}
