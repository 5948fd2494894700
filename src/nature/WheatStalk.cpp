#include "nature/WheatStalk.h"

#include <cmath>

#include "app/Random.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"

namespace {

// In [0, 1): the game's random numbers scaled as the plants draw them.
float Unit() { return static_cast<float>(static_cast<double>(RandomUInt32()) * (1.0 / 4294967296.0)); }

}  // namespace

WheatStalk::WheatStalk(bool waving) : WavingObject(true) {
    ResourceManager* resources = ResourceManager::GetInstance();
    SetModel(resources->GetModel("wheat"));
    // A missing model is looked up (and reported) again by the update.
    wantedModelName = "wheat";
    material.diffuseTexture = resources->GetTexture("blank_texture", true);
    material.SetVertexLit(true);
    material.SetAlphaDiscardLimit(0.95f);
    this->waving = waving;
    // The draws come in this order: speed, then direction.
    waveSpeed = (Unit() * 1.5f + 0.5f) * 0.15f;
    const float a = Unit() - 0.5f;
    baseMagnitude = waveMagnitude = 35.5f;
    perpendicularOffsetTopLevel = 0.25f;
    perpendicularOffsetDirection = glm::vec3(1.0f, 0.0f, 0.0f);
    waveDirection = baseWaveDirection = glm::vec3(std::cos(a), 0.0f, std::sin(a));
    waveFalloffAxis = glm::vec3(0.0f, 1.0f, 0.0f);
    waveFalloffBase = 0.0f;
    waveFalloffTop = 45.0f;
    phase = 0.0f;
}

WheatStalk::~WheatStalk() = default;

void WheatStalk::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("WHEAT_STALK");
    WriteTransformJSON(writer);
    writer.EndObject();
}
