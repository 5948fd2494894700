/*
 * Keeps two emitters at equal distances from the frame's middle and turns the frame with the
 * camera. Each Update works out the half-width, from the linked view height if there is one, then
 * the rotation, then places both emitters in the frame's own space.
 */
#include "effects/EmitterFrame.h"

#include <cmath>

#include "hosts/ExteriorHost.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"

EmitterFrame::EmitterFrame(float spreadIn) : spread(spreadIn) {
    typeName = "EMITTER_FRAME";
    emitterA = new ParticleEmitter("spiralOuterA");
    emitterB = new ParticleEmitter("spiralOuterB");
    emitterA->emitting = true;
    emitterB->emitting = true;
    // Parents them, lists them and, in a scene already, enters them there.
    AddParticleEmitter(emitterA);
    AddParticleEmitter(emitterB);
    emitterA->inheritParentTransform = true;
    emitterB->inheritParentTransform = true;
}

EmitterFrame::~EmitterFrame() {
    // The entity's emitter list deletes them.
    emitterA = nullptr;
    emitterB = nullptr;
}

void EmitterFrame::Update(float dt) {
    Entity3D::Update(dt);
    float x = spread;
    if (linkedState) {
        const float h = linkedState->GetViewHeight();
        if (std::isfinite(h)) {
            // A height of 500 puts y at -500 and each emitter 30 plus spread from the middle. A
            // height that is not finite leaves y as it was and x at the plain spread.
            position.y = h / -1.25f - 100.0f;
            x = HalfWidthAt(h);
        }
    }
    if (FindScene()) {
        const Camera3D& camera = scene->camera3D;
        const float dz = camera.lookTarget.z - camera.position.z;
        const float dx = camera.lookTarget.x - camera.position.x;
        // Only x and z count, so the camera's tilt is ignored: looking along +z gives 0, along +x
        // a quarter turn.
        const double angle =
            3.14159265358979323846 / 2.0 - std::atan2(static_cast<double>(dz), static_cast<double>(dx));
        if (std::isfinite(angle)) rotation.y = static_cast<float>(angle);
    }
    if (!std::isfinite(x)) x = 0.0f;
    if (emitterA) {
        emitterA->SetPosition(-x, 0.0f, 0.0f);
        // Marked every frame, as the frame may have turned or moved while x stayed the same.
        emitterA->matrixDirty = true;
    }
    if (emitterB) {
        emitterB->SetPosition(x, 0.0f, 0.0f);
        emitterB->matrixDirty = true;
    }
}

void EmitterFrame::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("EMITTER_FRAME");
    WriteNumberJSON(writer, "spread", spread, 0.0f);
    WriteTransformJSON(writer);
    writer.EndObject();
}
