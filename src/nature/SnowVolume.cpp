/*
 * Scatters flakes through a box centred on the volume's own origin and moves that origin with the
 * camera. Generate fills the inherited leaf list and then prepares the instances, which Draw hands
 * to the leaves' shared drawing code with an unlit shader. Without a scene the box stays where it
 * is.
 */
#include "nature/SnowVolume.h"

#include <cmath>
#include <string>

#include "app/Log.h"
#include "app/Random.h"
#include "nature/SnowFlake.h"
#include "scene/SceneManager.h"

SnowVolume::SnowVolume(int w, int h, int d, float dens) : LeafVolume(w, h, d, dens, 1.0f, true) {
    typeName = "SNOW_VOLUME";
}

SnowVolume::~SnowVolume() = default;

void SnowVolume::Generate() {
    bool capped = false;
    const int count = LeafCount(width, height, depth, density, &capped);
    if (capped)
        Log::Write("A SNOW_VOLUME asked for more than " + std::to_string(kMaxLeaves) + " flakes; it gets " +
                   std::to_string(kMaxLeaves) + ".");
    // Counts the leaves already listed too, since nothing here empties the list first.
    leaves.reserve(leaves.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* flake = new SnowFlake();
        // Half the size to either side: a depth of 10 gives z from -5 to 5.
        const float z = RandomFloat(-depth * 0.5f, depth * 0.5f);
        const float y = RandomFloat(-height * 0.5f, height * 0.5f);
        const float x = RandomFloat(-width * 0.5f, width * 0.5f);
        flake->SetPosition(x, y, z);
        AddLeaf(flake);
    }
    // After the loop, once the whole batch has been added.
    PrepareInstances();
}

void SnowVolume::Update(float dt) {
    Entity3D::Update(dt);
    if (!FindScene()) return;
    position.x = scene->camera3D.position.x;
    position.z = scene->camera3D.position.z;
}

void SnowVolume::Draw(char pass, Entity*) {
    if (pass != 0) return;
    DrawLeaves("DiffVal_Unlit_Instanced", false, true);
}

void SnowVolume::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("SNOW_VOLUME");
    for (const auto& [key, value] : {std::pair<const char*, float>{"depth", depth}, {"width", width},
                                     {"height", height}, {"density", density}}) {
        WriteNumberJSON(writer, key, value);
    }
    WriteTransformJSON(writer);
    writer.EndObject();
}
