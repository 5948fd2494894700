#include "effects/BetaConnection.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "effects/BetaNode.h"

BetaConnection::BetaConnection(BetaNode* a, BetaNode* b) : nodeA(a), nodeB(b) {
    wantedModelName = "betaCross";
    material.unlit = true;
    material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    pickable = true;
    UpdateGeometry();
}

// The thickening is the rod's own and stops with it.
BetaConnection::~BetaConnection() { tweenOwner.CancelAll(); }

void BetaConnection::Update(float dt) {
    Entity3D::Update(dt);
    const bool moved = (nodeA && nodeA->position != builtA) || (nodeB && nodeB->position != builtB);
    if (moved || connectionScale != builtConnectionScale) UpdateGeometry();
    const float t = thickness * connectionScale;
    scale = glm::vec3(t, t, length);
    matrixDirty = true;
}

void BetaConnection::UpdateGeometry() {
    if (nodeA) builtA = nodeA->position;
    if (nodeB) builtB = nodeB->position;
    builtConnectionScale = connectionScale;
    if (!nodeA || !nodeB) return;
    position = (builtA + builtB) * 0.5f;
    const glm::vec3 line = builtA - builtB;
    length = std::sqrt(glm::dot(line, line));
    // Ends that meet have no direction: the rod keeps its turn and is drawn
    // with no length.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        length = std::isfinite(length) ? length : 0.0f;
        return;
    }
    const glm::vec3 direction = line / length;
    // Looking straight up or down the up vector leaves no side to the
    // look-at; any other up serves a round rod as well.
    glm::vec3 up(0.0f, -1.0f, 0.0f);
    if (std::abs(direction.y) > 0.9999f) up = glm::vec3(1.0f, 0.0f, 0.0f);
    customRotationMatrix = glm::inverse(glm::lookAt(glm::vec3(0.0f), direction, up));
    customRotation = true;
}
