#include "puzzles/Headset.h"

#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat4x4.hpp>
#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "nature/DeckWire.h"
#include "render/ResourceManager.h"

namespace {

Entity3D* MakePart(const char* modelName, const Color& picking) {
    auto* part = new Entity3D();
    ModelData* model = ResourceManager::GetInstance()->GetModel(modelName);
    if (!model) Log::Write(std::string("The headset's model \"") + modelName + "\" is missing; that part shows none.");
    part->SetModel(model);
    part->pickingColor = picking;
    return part;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Headset::Headset() {
    typeName = "HEADSET";
    unit = MakePart("headset_unit", pickingColor);
    unit->material.color = Color(0.25f, 0.25f, 0.25f, 1.0f);
    strap = MakePart("headset_strap", pickingColor);
    cable = new DeckWire(20.0f, 2.0f, true);
    cable->SetPosition(0.7f, 0.0f, 1.0f);
    cable->bobEnabled = false;
    AddChild(unit);
    AddChild(strap);
    AddChild(cable);
}

Headset::~Headset() = default;

void Headset::Update(float dt) {
    Entity3D::Update(dt);
    // A headset shrunk to nothing (as the orientation hides it) has no
    // inverse: the cable keeps the size it had.
    if (scale.x != 0.0f && scale.y != 0.0f && scale.z != 0.0f) {
        const glm::vec3 inverse(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z);
        if (Finite(inverse)) cable->SetScale(inverse.x, inverse.y, inverse.z);
    }
    FollowAnchor();
}

// The anchor's origin, brought into the cable's own space through the
// matrices of the last draw, becomes the cable's last (pinned) particle.
// Through a flat matrix the point would be no number, and the relaxation
// would carry that into every particle for good: the end then stays put.
void Headset::FollowAnchor() {
    if (!cableAnchor || cable->particles.empty()) return;
    const glm::vec4 world = cableAnchor->modelMatrix * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const glm::mat4& m = cable->modelMatrix;
    if (!(std::fabs(glm::determinant(m)) > 1e-12f)) return;
    const glm::vec3 local(glm::inverse(m) * world);
    if (!Finite(local)) return;
    cable->particles.back()->position = local;
}

void Headset::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("HEADSET");
    WriteTransformJSON(writer);
    writer.EndObject();
}
