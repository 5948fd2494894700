/*
 * Strips the spot light and first child from a grow slide, hangs a magnet from the unit instead
 * and, after each slide update, pins the rope's first particle to the unit's world position so
 * that the rest swings after it.
 */
#include "puzzles/ElectroMagnetSlide.h"

#include <rapidjson/prettywriter.h>

#include "nature/Rope.h"
#include "puzzles/ElectroMagnet.h"
#include "scene/SpotLight.h"

ElectroMagnetSlide::ElectroMagnetSlide(float ropeLength, float length, float startProgress)
    : GrowSlide(length, startProgress) {
    typeName = "ELECTROMAGNETSLIDE";
    if (spotLight) {
        spotLight->MarkForRemoval();
        RemoveSpotLight(spotLight);
        delete spotLight;
        spotLight = nullptr;
    }
    if (!slideUnit->children.empty()) {
        Entity* dome = slideUnit->children.front();
        dome->MarkForRemoval();
        slideUnit->PurgeRemovedChildren();
        delete dome;
    }
    magnet = new ElectroMagnet(ropeLength);
    // Both offsets are set before Lower copies one into the target, so a later Raise aims at the
    // same height.
    magnet->loweredOffset = 0.0f;
    magnet->raisedOffset = 0.0f;
    magnet->Lower();
    magnet->inheritParentTransform = false;
    slideUnit->AddChild(magnet);
}

ElectroMagnetSlide::~ElectroMagnetSlide() { magnet = nullptr; }

void ElectroMagnetSlide::Update(float dt) {
    GrowSlide::Update(dt);
    Rope* rope = magnet->rope;
    // A rope too short to hang has nothing to hold.
    if (!rope || rope->particles.size() < 2) return;
    const glm::vec3 unit = UnitWorldPosition();
    if (!ropePlaced) {
        const glm::vec3 shift = unit - rope->particles.front()->position;
        // Every particle moves by the same shift, which keeps the rope's shape; equal old and new
        // positions leave the jump nothing to count as speed.
        for (RopeParticle* particle : rope->particles) {
            particle->position += shift;
            particle->previousPosition = particle->position;
        }
        ropePlaced = true;
    }
    rope->particles.front()->position = unit;
}

void ElectroMagnetSlide::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("ELECTROMAGNETSLIDE");
    if (GetStartProgress() != 0.0f) WriteNumberJSON(writer, "startProgress", GetStartProgress());
    if (GetLength() != 0.0f) WriteNumberJSON(writer, "length", GetLength());
    // Taken from the magnet, so the file gets the length as checked there, not as passed in.
    WriteNumberJSON(writer, "ropeLength", magnet->ropeLength, 30.0f);
    writer.Key("startLowered");
    writer.Bool(magnet->startLowered);
    WriteTransformJSON(writer);
    writer.EndObject();
}
