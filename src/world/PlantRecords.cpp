/*
 * Turns property bags into live plants, with one builder function for each plant kind.
 * RegisterPlantRecords ties the builders to their type values, and from then on the entity factory
 * can reach them. The tree and the waving object are created first and then have their fields
 * offered to the key readers, so the constructor's defaults are already in place. The spiral works
 * the other way round: its numbers are collected first, passed to the constructor, and the field
 * is generated before it is returned.
 */
#include "world/PlantRecords.h"

#include <cmath>
#include <string>

#include <glm/vec3.hpp>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "nature/WavingGrass.h"
#include "nature/WavingLeaves.h"
#include "nature/WavingObject.h"
#include "nature/WavingTree.h"
#include "nature/WheatSpiral.h"
#include "nature/WheatStalk.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/RecordKeys.h"

namespace {

// A vector read when its x is present, its other components then read as
// they stand; one that is not three numbers leaves the default, logged.
void ReadVectorKey(const EntityProperties& bag, const char* tag, const std::string& name, glm::vec3& value) {
    // X alone decides whether the vector counts as given: a bag with only Y and Z changes nothing
    // and logs nothing.
    if (!bag.Has(name + "X")) return;
    const glm::vec3 read(bag.GetFloat(name + "X"), bag.GetFloat(name + "Y"), bag.GetFloat(name + "Z"));
    // A missing Y or Z passes this test, but one that is present must be a number. With X = 1, no
    // Y and a word for Z, the whole vector is refused.
    const bool numbers = bag.HasNumber(name + "X") && (!bag.Has(name + "Y") || bag.HasNumber(name + "Y")) &&
                         (!bag.Has(name + "Z") || bag.HasNumber(name + "Z"));
    // Tested before anything is written, so the vector is replaced whole or not at all; infinities
    // and NaN are refused too.
    if (numbers && std::isfinite(read.x) && std::isfinite(read.y) && std::isfinite(read.z)) {
        value = read;
        return;
    }
    Log::Write(std::string("A ") + tag + "'s \"" + name + "\" is not three numbers; it stays (" + LogNumber(value.x) +
               ", " + LogNumber(value.y) + ", " + LogNumber(value.z) + ").");
}

Entity* BuildWavingTree(EntityProperties& bag) {
    auto* tree = new WavingTree();
    ReadFloatKey(bag, "WAVING_TREE", "waveSpeed", tree->waveSpeed);
    // The key and the field have different names here.
    ReadFloatKey(bag, "WAVING_TREE", "baseWaveMagnitude", tree->baseMagnitude);
    ReadFloatKey(bag, "WAVING_TREE", "waveMagnitude", tree->waveMagnitude);
    return tree;
}

// The bag goes unused; the parameter keeps the signature the other builders have.
Entity* BuildWavingGrass(EntityProperties&) { return new WavingGrass(); }

Entity* BuildWheatStalk(EntityProperties&) { return new WheatStalk(true); }

Entity* BuildWavingLeaves(EntityProperties&) { return new WavingLeaves(); }

Entity* BuildWavingObject(EntityProperties& bag) {
    const char* tag = "WAVING_OBJECT";
    // Read ahead of the plant because the constructor takes it; the other keys are set on the
    // finished object.
    bool randomStart = true;
    ReadSwitchKey(bag, "randomStart", randomStart);
    auto* plant = new WavingObject(randomStart);
    ReadFloatKey(bag, tag, "waveSpeed", plant->waveSpeed);
    ReadFloatKey(bag, tag, "waveMagnitude", plant->waveMagnitude);
    ReadFloatKey(bag, tag, "perpendicularOffsetBaseLevel", plant->perpendicularOffsetBaseLevel);
    ReadFloatKey(bag, tag, "perpendicularOffsetTopLevel", plant->perpendicularOffsetTopLevel);
    ReadFloatKey(bag, tag, "perpendicularOffsetMagnitude", plant->perpendicularOffsetMagnitude);
    ReadFloatKey(bag, tag, "waveFalloffBase", plant->waveFalloffBase);
    ReadFloatKey(bag, tag, "waveFalloffTop", plant->waveFalloffTop);
    ReadVectorKey(bag, tag, "perpendicularOffsetDirection", plant->perpendicularOffsetDirection);
    // The bend only: the base it eases back to stays, and a plant from a
    // scene file is never grabbed, so it keeps this one.
    ReadVectorKey(bag, tag, "waveDirection", plant->waveDirection);
    ReadVectorKey(bag, tag, "waveFalloffAxis", plant->waveFalloffAxis);
    return plant;
}

// Every key read as it stands, a missing one as 0: the field itself refuses
// values that would give it no shape.
Entity* BuildWheatSpiral(EntityProperties& bag) {
    const char* tag = "WHEAT_SPIRAL";
    float values[6] = {};
    // This is also the order of the constructor's arguments below, so a key moved here would land
    // in another argument.
    const char* keys[6] = {"density", "centerX", "centerY", "directionAngle", "angleCone", "distance"};
    for (int i = 0; i < 6; ++i) ReadFloatKey(bag, tag, keys[i], values[i]);
    auto* field = new WheatSpiral(values[0], values[1], values[2], values[3], values[4], values[5]);
    field->Generate();
    return field;
}

}  // namespace

// The builders are private to this file, so this call is what makes them reachable.
void RegisterPlantRecords() {
    RegisterEntityBuilder(EnumDefinitions::WAVING_TREE, BuildWavingTree);
    RegisterEntityBuilder(EnumDefinitions::WAVING_GRASS, BuildWavingGrass);
    RegisterEntityBuilder(EnumDefinitions::WAVING_OBJECT, BuildWavingObject);
    RegisterEntityBuilder(EnumDefinitions::WHEAT_STALK, BuildWheatStalk);
    RegisterEntityBuilder(EnumDefinitions::WHEAT_SPIRAL, BuildWheatSpiral);
    RegisterEntityBuilder(EnumDefinitions::WAVING_LEAVES, BuildWavingLeaves);
}
