/*
 * Runs the cloth simulation as a small web with its own pins and a pull-only relaxation. Setup
 * must run before there is anything to simulate: it sets the grid size first, since the particles,
 * the mesh and the pins all depend on it.
 */
#include "nature/Spiderweb.h"

#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "nature/FastDistance.h"
#include "render/ResourceManager.h"

Spiderweb::Spiderweb() {
    typeName = "SPIDERWEB";
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("spiderweb", true);
    if (!material.diffuseTexture)
        Log::Write("Texture \"spiderweb\" was not found; the web shows only its colour.");
}

Spiderweb::~Spiderweb() = default;

// With side 6 this holds 0 to 5 and 11, 17, 23, 29 and 35; index 30, the bottom left, is free. The
// side must be above 0 for the remainder.
bool Spiderweb::Held(unsigned index, unsigned side) { return index < side || (index + 1) % side == 0; }

void Spiderweb::Setup() {
    width = kSide;
    height = kSide;
    gravityMagnitude = 0.05f;
    swayMagnitude = 0.005f;
    swayTurnSpeed = 0.01f;
    DeleteParticles();
    CreateParticles();
    BuildMesh();
    // The cloth hangs from its corners; the web from its top and right
    // edges, its bottom left corner free.
    for (size_t i = 0; i < particles.size(); ++i) {
        RopeParticle& p = *particles[i];
        p.pinnedX = p.pinnedY = p.pinnedZ = Held(static_cast<unsigned>(i), width);
    }
}

void Spiderweb::RelaxConstraints(float) {
    const unsigned count = width * height;
    // The neighbour indices below are computed from width and height, so the list must match them
    // exactly.
    if (width < 2 || height < 2 || particles.size() != count) return;
    unsigned around[4];
    // The last particle is never the centre of a step; it still moves as a neighbour of the ones
    // to its left and above.
    for (unsigned f = 0; f + 1 < count; ++f) {
        const unsigned row = f / width, col = f % width;
        unsigned links = 0;
        if (col > 0) around[links++] = f - 1;
        if (col < width - 1) around[links++] = f + 1;
        if (row > 0) around[links++] = f - width;
        if (row < height - 1) around[links++] = f + width;
        RopeParticle& a = *particles[f];
        for (unsigned k = 0; k < links; ++k) {
            RopeParticle& b = *particles[around[k]];
            const glm::vec3 v = a.position - b.position;
            const float d = FastDistance(v.x * v.x + v.y * v.y + v.z * v.z);
            const float stretch = d - kRestLength;
            if (stretch <= 0.0f) continue;  // threads pull, never push
            RopeParticle::ShareCorrection(a, b, v / d, stretch);
        }
        // Applied at once, so the next particle works from positions already moved. This makes the
        // result depend on the sweep's order.
        a.ApplyCorrection();
        for (unsigned k = 0; k < links; ++k) particles[around[k]]->ApplyCorrection();
    }
}

void Spiderweb::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("SPIDERWEB");
    WriteTransformJSON(writer);
    writer.EndObject();
}
