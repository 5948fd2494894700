/*
 * Builds water surfaces, caustic planes, drains and floating objects from the properties of a
 * record. RegisterWaterRecords ties one builder to each kind in the entity factory. A builder
 * starts from default values, lets the keys of the record replace them, and returns a new entity
 * by raw pointer. The checked readers log a bad value and put a usable one in its place, so a
 * damaged record still gives an entity.
 */
#include "world/WaterRecords.h"

#include <cmath>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "nature/BuoyantEntity.h"
#include "nature/CausticPlane.h"
#include "nature/Drain.h"
#include "nature/ExteriorWaterSurface.h"
#include "nature/InteriorWaterSurface.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/RecordKeys.h"

namespace {

// A column larger than this is a damaged file, not a wish.
constexpr float kMaxExtent = 10000.0f;

// A float key read only when present; a value that is not a finite number,
// or that the check refuses, leaves the default, logged.
template <typename Check>
void ReadCheckedFloat(const EntityProperties& bag, const char* tag, const char* key, float& value, Check usable,
               const char* wanted) {
    if (!bag.Has(key)) return;
    // A value that is no number becomes NAN, so text and a broken number fail the same isfinite
    // test and share one log line. NAN also never reaches the check.
    const float read = bag.HasNumber(key) ? bag.GetFloat(key) : NAN;
    if (std::isfinite(read) && usable(read)) {
        value = read;
        return;
    }
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not " + wanted + "; it stays " + LogNumber(value) + ".");
}

// One extent of a size: positive, finite, at most kMaxExtent.
void ReadExtent(const EntityProperties& bag, const char* tag, const std::string& key, float& value) {
    // There is no test for the key itself: when dimensionX is present but dimensionY is not, the 0
    // read for it is refused and logged, and the default stays. 20000 becomes 10000, while -3 or
    // an infinite value leaves the default.
    const float read = bag.GetFloat(key);
    if (std::isfinite(read) && read > 0.0f && read <= kMaxExtent) {
        value = read;
        return;
    }
    if (std::isfinite(read) && read > kMaxExtent) {
        value = kMaxExtent;
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" " + LogNumber(read) + " is too large; it is made " +
                   LogNumber(kMaxExtent) + ".");
        return;
    }
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" " + LogNumber(read) + " is not a positive size; it stays " +
               LogNumber(value) + ".");
}

Entity* BuildInteriorWaterSurface(EntityProperties& bag) {
    glm::vec2 size(10.0f, 10.0f);
    // dimensionX stands for the whole group: without it a dimensionY in the record is ignored and
    // the size stays 10 by 10.
    if (bag.Has("dimensionX")) {
        ReadExtent(bag, "INTERIOR_WATERSURFACE", "dimensionX", size.x);
        ReadExtent(bag, "INTERIOR_WATERSURFACE", "dimensionY", size.y);
    }
    return new InteriorWaterSurface(InteriorWaterSurface::kDefaultCellSize, size);
}

Entity* BuildExteriorWaterSurface(EntityProperties& bag) {
    const char* tag = "EXTERIOR_WATERSURFACE";
    glm::vec3 size(5.0f, 5.0f, 5.0f);
    // As with the interior surface, dimensionX decides whether the other two are read; otherwise
    // the column is 5 by 5 by 5.
    if (bag.Has("dimensionX")) {
        ReadExtent(bag, tag, "dimensionX", size.x);
        ReadExtent(bag, tag, "dimensionY", size.y);
        ReadExtent(bag, tag, "dimensionZ", size.z);
    }
    float scrollX = 0.025f, scrollY = -0.0125f, uvScale = 0.125f, displaceMagnitude = 8.0f;
    ReadFloatKey(bag, tag, "scrollX", scrollX);
    ReadFloatKey(bag, tag, "scrollY", scrollY);
    // A scale of 0 would stretch one texel over the whole column.
    ReadCheckedFloat(bag, tag, "uvScale", uvScale, [](float v) { return v != 0.0f; }, "a number other than 0");
    ReadFloatKey(bag, tag, "displaceMagnitude", displaceMagnitude);
    return new ExteriorWaterSurface(scrollX, scrollY, size, uvScale, displaceMagnitude);
}

Entity* BuildCausticPlane(EntityProperties& bag) {
    auto* plane = new CausticPlane();
    float magnitude = 0.01f;
    ReadFloatKey(bag, "CAUSTICPLANE", "displaceMagnitude", magnitude);
    plane->displacementMagnitude = magnitude;
    return plane;
}

Entity* BuildDrain(EntityProperties& bag) { return new Drain(bag.GetBool("state")); }

void ReadLag(const EntityProperties& bag, const char* key, float& lag) {
    if (!bag.Has(key)) return;
    // ClampLag corrects read in place and its result says whether it had to, so the log line
    // already shows the corrected number. A value that is no number goes in as NAN.
    float read = bag.HasNumber(key) ? bag.GetFloat(key) : NAN;
    if (BuoyantEntity::ClampLag(read))
        Log::Write(std::string("A BUOYANT_ENTITY's \"") + key + "\" is not a share from 0 to 1; it is made " +
                   LogNumber(read) + ".");
    lag = read;
}

Entity* BuildBuoyantEntity(EntityProperties& bag) {
    // The floater's own initial lags are the defaults, because ReadLag leaves the field alone when
    // its key is absent.
    auto* floater = new BuoyantEntity();
    ReadSwitchKey(bag, "conformHeight", floater->conformHeight);
    ReadSwitchKey(bag, "conformNormal", floater->conformNormal);
    ReadLag(bag, "heightConformanceLag", floater->heightConformanceLag);
    ReadLag(bag, "normalConformanceLag", floater->normalConformanceLag);
    ReadFloatKey(bag, "BUOYANT_ENTITY", "buoyantOffset", floater->buoyantOffset);
    // Without positionX the position is not set here, even if the record has the other two.
    if (bag.Has("positionX"))
        floater->SetPosition(bag.GetFloat("positionX"), bag.GetFloat("positionY"), bag.GetFloat("positionZ"));
    return floater;
}

}  // namespace

// Has to run before records of these five kinds are built, since the factory learns their builders
// here.
void RegisterWaterRecords() {
    RegisterEntityBuilder(EnumDefinitions::INTERIOR_WATERSURFACE, BuildInteriorWaterSurface);
    RegisterEntityBuilder(EnumDefinitions::EXTERIOR_WATERSURFACE, BuildExteriorWaterSurface);
    RegisterEntityBuilder(EnumDefinitions::CAUSTICPLANE, BuildCausticPlane);
    RegisterEntityBuilder(EnumDefinitions::DRAIN, BuildDrain);
    RegisterEntityBuilder(EnumDefinitions::BUOYANT_ENTITY, BuildBuoyantEntity);
}
