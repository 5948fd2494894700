#include "effects/SwirlChunks.h"

#include <cmath>
#include <string>

#include "app/Log.h"
#include "app/Random.h"
#include "scene/Entity3D.h"

namespace {

const double kTwoPi = 2.0 * 3.14159265358979323846;
// Folding by whole turns (a multiple of the tangent's period too) keeps a
// long run's phase and tumbling fine in single precision; each fold moves
// the motion only by a float's rounding, once in hours.
const float kFold = static_cast<float>(100.0 * kTwoPi);

float Folded(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    return std::fabs(angle) > kFold ? std::fmod(angle, kFold) : angle;
}

const char* const kChunkModels[3] = {"rockChunk0", "rockChunk1", "rockChunk2"};

}  // namespace

float SwirlChunks::RandomPhase() { return static_cast<float>(RandomDouble(0.0, kTwoPi)); }

void SwirlChunks::Build(Entity3D& swirl, float swirlScale) {
    for (int i = 0; i < kChunkCount; ++i) {
        auto* chunk = new Entity3D();
        chunk->wantedModelName = kChunkModels[i % 3];
        const float z = RandomFloat(0.5f, 1.5f);
        const float y = RandomFloat(0.5f, 1.5f);
        const float x = RandomFloat(0.5f, 1.5f);
        chunk->scale = glm::vec3(swirlScale * x, swirlScale * y, swirlScale * z);
        chunk->pickingColor = swirl.pickingColor;
        swirl.AddChild(chunk);
    }
    swirl.childrenDirty = true;
}

void SwirlChunks::Tint(Entity3D& swirl) {
    for (Entity* chunk : swirl.children) chunk->SetMaterial(swirl.material);
}

void SwirlChunks::Orbit(Entity3D& swirl, float& phase, float dt) {
    if (!std::isfinite(dt)) dt = 0.0f;
    phase = Folded(phase + 0.25f * dt);
    int d = 0;
    for (Entity* child : swirl.children) {
        auto* chunk = dynamic_cast<Entity3D*>(child);
        const int index = d++;
        if (!chunk) continue;
        const float s = index % 2 == 1 ? 1.0f : -1.0f;
        chunk->rotation = glm::vec3(Folded(chunk->rotation.x + s * dt), Folded(chunk->rotation.y + s * dt),
                                    Folded(chunk->rotation.z - s * dt));
        const float a = phase + static_cast<float>(index * index);
        const float height = (std::tan(0.8f * static_cast<float>(index) + phase) + 1.0f) * 0.5f * 8.0f;
        // Where the tangent passes its pole the chunk is out of sight above
        // or below; a value past a float stays at the float's end.
        chunk->position = glm::vec3(std::cos(a), std::isfinite(height) ? height : 1.0e7f, std::sin(a));
    }
}

void SwirlChunks::WriteRecord(JsonWriter& writer, Entity3D& swirl, const char* tag, float swirlScale) {
    writer.StartObject();
    writer.Key("name");
    writer.String(tag);
    if (swirl.scale == glm::vec3(1.0f)) {
        writer.Key("scale");
        writer.Double(std::isfinite(swirlScale) ? swirlScale : 1.0);
    } else if (!(std::fabs(swirlScale * swirl.scale.x - 1.0f) <= 1e-5f)) {
        // One "scale" key carries one of the two; the entity's is written,
        // and it reads back as the swirl scale 1 / x.
        Log::Write(std::string("A ") + tag + "'s swirl scale " + LogNumber(swirlScale) + " and its scale x " +
                   LogNumber(swirl.scale.x) + " cannot both be written; its record keeps the scale.");
    }
    swirl.material.WriteJSON(writer);
    swirl.WriteTransformJSON(writer);
    writer.EndObject();
}
