#include "nature/WavingTree.h"

#include <cmath>

#include "render/ModelData.h"
#include "render/ResourceManager.h"

WavingTree::WavingTree() : WavingObject(true) {
    ResourceManager* resources = ResourceManager::GetInstance();
    SetModel(resources->GetModel("tree"));
    // A missing model is looked up (and reported) again by the update.
    wantedModelName = "tree";
    material.diffuseTexture = resources->GetTexture("tree_texture", true);
    waveSpeed = 0.5f;
    baseMagnitude = waveMagnitude = 1.25f;
    waveDirection = baseWaveDirection = glm::vec3(1.0f, 0.0f, 0.0f);
    waveFalloffAxis = glm::vec3(0.0f, 1.0f, 0.0f);
    // Below the ground: the trunk sways a little too.
    waveFalloffBase = -1.0f;
    waveFalloffTop = 1.887f;
    grabEnabled = true;
}

WavingTree::~WavingTree() = default;

// The keys its record reads are written, so a tree saved and loaded again
// keeps its sway.
void WavingTree::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("WAVING_TREE");
    if (!wantedModelName.empty()) {
        writer.Key("model");
        writer.String(wantedModelName.c_str(), static_cast<rapidjson::SizeType>(wantedModelName.size()));
    }
    WriteNumberJSON(writer, "waveSpeed", waveSpeed);
    WriteNumberJSON(writer, "baseWaveMagnitude", baseMagnitude);
    WriteNumberJSON(writer, "waveMagnitude", waveMagnitude);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void WavingTree::OnRelease() {
    grabbed = false;
    ThrowBurst();
}
