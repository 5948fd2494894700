/*
 * Gives ItemSocket the seat and the look for a lens and refreshes the outline each frame;
 * inserting and locking stay with the base class.
 */
#include "puzzles/LensHolder.h"

#include "render/ResourceManager.h"

// The drop waits half a second, as long as ItemSocket's turn takes, so the lens finishes turning
// before it sinks from 1.0 to -0.25.
const SocketSeat LensHolder::kSeat{"LENS", {0.0f, 1.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 0.0f}, {0.0f, -0.25f, -0.15f}, 0.5f};

LensHolder::LensHolder() : ItemSocket(kSeat) {
    typeName = "LENSHOLDER";
    ResourceManager* resources = ResourceManager::GetInstance();
    wantedModelName = "lens_holder";
    material.diffuseTexture = resources->GetTexture("lens_holder_texture", true);
    material.SetEnvStrength(1.0f);
    outlineModel = resources->GetModel("lens_holder_outline");
    outlineTarget = 0.0625f;
    glow = true;
}

LensHolder::~LensHolder() = default;

void LensHolder::Update(float dt) {
    Entity3D::Update(dt);
    matrixDirty = true;
    UpdateHighlight();
}
