#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class BetaNode;

// A rod of a beta web between two spheres: a model of length 1 along z,
// stretched to their distance, turned along the line between them and
// thickened while a pulse passes.
class BetaConnection : public Entity3D {
public:
    BetaConnection(BetaNode* a, BetaNode* b);
    ~BetaConnection() override;

    void Update(float dt) override;
    // Places the rod between its spheres and records what it was built
    // from; a rod whose ends meet keeps its last turn and has length 0.
    void UpdateGeometry();

    BetaNode* nodeA;  // not owned
    BetaNode* nodeB;  // not owned
    float connectionScale = 1.0f;
    float length = 0.0f;
    float thickness = 1.0f;
    glm::vec3 builtA{0.0f};
    glm::vec3 builtB{0.0f};
    float builtConnectionScale = 0.0f;
};
