#include "nature/WavingGrass.h"

#include "render/ModelData.h"
#include "render/ResourceManager.h"

WavingGrass::WavingGrass() : WavingObject(true) {
    ResourceManager* resources = ResourceManager::GetInstance();
    SetModel(resources->GetModel("grass"));
    // A missing model is looked up (and reported) again by the update.
    wantedModelName = "grass";
    material.diffuseTexture = resources->GetTexture("grass_texture", true);
    waveSpeed = 0.5f;
    baseMagnitude = waveMagnitude = 1.5f;
    perpendicularOffsetTopLevel = 0.25f;
    perpendicularOffsetMagnitude = 0.5f;
    perpendicularOffsetDirection = glm::vec3(1.0f, 0.0f, 0.0f);
    waveDirection = baseWaveDirection = glm::vec3(1.0f, 0.0f, 0.0f);
    waveFalloffAxis = glm::vec3(0.0f, 1.0f, 0.0f);
    waveFalloffBase = 0.0f;
    waveFalloffTop = 0.5f;
    grabEnabled = true;
}

WavingGrass::~WavingGrass() = default;

// Written as a waving object under its own tag; the record reads none of
// the wave keys back, as every tuft is made alike.
void WavingGrass::WriteJSON(JsonWriter& writer) {
    WriteHeadJSON(writer, "WAVING_GRASS");
    WriteWaveJSON(writer);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void WavingGrass::OnRelease() {
    grabbed = false;
    ThrowBurst();
}
