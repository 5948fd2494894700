#include "scene/PathHandle.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "render/ResourceManager.h"
#include "scene/SceneManager.h"

namespace {

// look-at has no answer along its up axis (0, 0, 1): such directions are
// nudged off it, towards +x.
glm::vec3 OffTheUpAxis(glm::vec3 direction) {
    if (direction.x == 0.0f && direction.y == 0.0f) direction.x += 0.00001f;
    return direction;
}

// Turns a model's +Z away from direction (the inverse of a view looking
// along it).
glm::mat4 FacingAwayFrom(const glm::vec3& direction) {
    return glm::inverse(glm::lookAt(glm::vec3(0.0f), direction, glm::vec3(0.0f, 0.0f, 1.0f)));
}

Entity3D* MakePart(const char* modelName, const Color& colour) {
    auto* part = new Entity3D();
    part->SetModel(ResourceManager::GetInstance()->GetModel(modelName));
    part->material.color = colour;
    part->customRotation = true;
    return part;
}

}  // namespace

PathHandle::PathHandle() {
    SetModel(ResourceManager::GetInstance()->GetModel("centeredCube"));
    material.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    SetScale(4.0f, 4.0f, 4.0f);

    arrow = MakePart("pathArrow", Color(1.0f, 0.0f, 1.0f, 1.0f));
    arrow->SetScale(0.3f, 0.3f, 0.3f);
    AddChild(arrow);

    connector = MakePart("pathCube", Color(0.0f, 0.0f, 0.0f, 1.0f));
    AddChild(connector);
}

// The arrow and the connector are children: Entity's destructor deletes them.
PathHandle::~PathHandle() = default;

void PathHandle::Update(float dt) {
    Entity3D::Update(dt);
    SetRotation(0.0f, 0.0f, 0.0f);

    if (FindScene()) {
        const float d = glm::distance(scene->camera3D.position, position);
        SetScale(0.04f * d, 0.04f * d, 0.04f * d);
    }

    // Neighbours on one spot, or a camera on the handle (scale 0), leave no
    // direction or length to draw: the connector hides rather than turn NaN.
    const glm::vec3 fromNext = next ? position - next->position : glm::vec3(0.0f);
    const float h = glm::length(fromNext);
    if (next && h > 0.0f && std::isfinite(h) && scale.x > 0.0f) {
        connector->SetVisible(visible);
        connector->SetScale(0.5f, 0.5f, h / scale.x);
        connector->customRotationMatrix = FacingAwayFrom(OffTheUpAxis(fromNext / h));
        connector->SetMatrixDirty(0);
    } else {
        connector->SetVisible(false);
    }

    arrow->SetVisible(visible);
    const float lookLength = glm::length(look);
    // A zero look has no direction; the arrow keeps its last one. The look
    // is nudged before it is turned round, so a vertical look rolls the
    // arrow as a look along +x does, not upside down.
    if (lookLength > 0.0f && std::isfinite(lookLength)) {
        arrow->customRotationMatrix = FacingAwayFrom(-OffTheUpAxis(look / lookLength));
        arrow->SetMatrixDirty(0);
    }
}
