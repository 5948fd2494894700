// The scene records of the still-water kinds: every key with its default,
// and damaged values that leave defaults and a line in the log.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "effects/FogVolume.h"
#include "nature/BuoyantEntity.h"
#include "nature/CausticPlane.h"
#include "nature/Drain.h"
#include "nature/ExteriorWaterSurface.h"
#include "nature/InteriorWaterSurface.h"
#include "scene/ParticleEmitter.h"
#include "world/WorldTestSupport.h"

namespace {

using WaterRecordsTest = RecordedWorldTest;

// Builds the still-water entities from small JSON records and checks the fields they end up with,
// using BuildRecordAs where the kind is fixed and BuildRecord where a table mixes kinds. A record
// with only a name pins the defaults, and a second one with other values shows that the keys are
// read. The damaged records must still give an object, a line in the captured log and fields
// within their limits. Local unique_ptrs own the objects, so they are gone before TearDown
// releases the shared resources.
TEST_F(WaterRecordsTest, EachKindTakesItsKeysOrItsDefaults) {
    auto inner = BuildRecordAs<InteriorWaterSurface>(R"({"name": "INTERIOR_WATERSURFACE"})");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->dimension, glm::vec2(10.0f, 10.0f));
    EXPECT_EQ(inner->cellSize, 4);
    // The grid is the size divided by cellSize with the fraction dropped: 10 / 4 = 2.5 gives 2
    // cells each way.
    EXPECT_EQ(inner->cells, glm::ivec2(2, 2));
    // The size has two parts here, so the third number, 99, must have no effect. 12 / 4 and 8 / 4
    // give the 3 by 2 cells.
    inner = BuildRecordAs<InteriorWaterSurface>(R"({"name": "INTERIOR_WATERSURFACE", "dimension": [12, 8, 99]})");
    EXPECT_EQ(inner->dimension, glm::vec2(12.0f, 8.0f));
    EXPECT_EQ(inner->cells, glm::ivec2(3, 2));

    auto column = BuildRecordAs<ExteriorWaterSurface>(R"({"name": "EXTERIOR_WATERSURFACE"})");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->dimension, glm::vec3(5.0f));
    EXPECT_FLOAT_EQ(column->scrollX, 0.025f);
    EXPECT_FLOAT_EQ(column->scrollY, -0.0125f);
    EXPECT_FLOAT_EQ(column->uvScale, 0.125f);
    EXPECT_FLOAT_EQ(column->displacementMagnitude, 8.0f);
    // The record's key is "displaceMagnitude" while the field is displacementMagnitude; renaming
    // the field must not change the key.
    column = BuildRecordAs<ExteriorWaterSurface>(
        R"({"name": "EXTERIOR_WATERSURFACE", "dimension": [6, 3, 4], "scrollX": 1, "scrollY": 2, "uvScale": 0.5,
            "displaceMagnitude": 3, "position": [1, 2, 3]})");
    EXPECT_EQ(column->dimension, glm::vec3(6.0f, 3.0f, 4.0f));
    // The size is also the entity's scale, so both carry the same three numbers.
    EXPECT_EQ(column->scale, glm::vec3(6.0f, 3.0f, 4.0f));
    EXPECT_FLOAT_EQ(column->scrollX, 1.0f);
    EXPECT_FLOAT_EQ(column->scrollY, 2.0f);
    EXPECT_FLOAT_EQ(column->uvScale, 0.5f);
    EXPECT_FLOAT_EQ(column->displacementMagnitude, 3.0f);
    EXPECT_EQ(column->position, glm::vec3(1.0f, 2.0f, 3.0f));
    // The surface grid is laid over x and z, here one cell per unit: 6 by 4, with the height 3
    // playing no part.
    EXPECT_EQ(column->surface->cells, glm::ivec2(6, 4));

    auto caustic = BuildRecordAs<CausticPlane>(R"({"name": "CAUSTICPLANE"})");
    ASSERT_NE(caustic, nullptr);
    EXPECT_FLOAT_EQ(caustic->displacementMagnitude, 0.01f);
    caustic = BuildRecordAs<CausticPlane>(R"({"name": "CAUSTICPLANE", "displaceMagnitude": 0.5})");
    EXPECT_FLOAT_EQ(caustic->displacementMagnitude, 0.5f);

    // A record without "state" stands for false. The bubbles have to agree with the state straight
    // after the build, before any Update.
    for (bool state : {false, true}) {
        auto drain = BuildRecordAs<Drain>(state ? R"({"name": "DRAIN", "state": true})" : R"({"name": "DRAIN"})");
        ASSERT_NE(drain, nullptr);
        EXPECT_EQ(drain->IsActive(), state);
        EXPECT_EQ(drain->bubbles->emitting, state);
    }

    auto floater = BuildRecordAs<BuoyantEntity>(R"({"name": "BUOYANT_ENTITY"})");
    ASSERT_NE(floater, nullptr);
    EXPECT_TRUE(floater->conformHeight);
    EXPECT_TRUE(floater->conformNormal);
    EXPECT_EQ(floater->heightConformanceLag, 0.0f);
    EXPECT_EQ(floater->normalConformanceLag, 0.0f);
    EXPECT_EQ(floater->buoyantOffset, 0.0f);
    // A record on its own ties the floater to no water, so the pointer starts out null.
    EXPECT_EQ(floater->water, nullptr);
    // The five buoyancy values all differ from the defaults above, so a key that was not read
    // would show. The offset may be negative, unlike the lags.
    floater = BuildRecordAs<BuoyantEntity>(
        R"({"name": "BUOYANT_ENTITY", "conformHeight": false, "conformNormal": false, "heightConformanceLag": 0.25,
            "normalConformanceLag": 0.75, "buoyantOffset": -1.5, "position": [4, 5, 6]})");
    EXPECT_FALSE(floater->conformHeight);
    EXPECT_FALSE(floater->conformNormal);
    EXPECT_FLOAT_EQ(floater->heightConformanceLag, 0.25f);
    EXPECT_FLOAT_EQ(floater->normalConformanceLag, 0.75f);
    EXPECT_FLOAT_EQ(floater->buoyantOffset, -1.5f);
    EXPECT_EQ(floater->position, glm::vec3(4.0f, 5.0f, 6.0f));
}

// Sizes that are no size, huge sizes, a zero uvScale and lags outside 0..1:
// the object is built, with the default or the nearest sound value, and
// the log says so.
TEST_F(WaterRecordsTest, DamagedValuesAreLoggedAndTheObjectStillBuilt) {
    // Each row pairs a record with text the log must contain, either a whole message or the
    // telling part of one. 1e39 is beyond the largest float, about 3.4e38, and is reported as 0,
    // so it fails as a size that is not positive and not as one that is too large.
    const struct {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"name": "INTERIOR_WATERSURFACE", "dimension": [0, 5, 0]})",
         "A INTERIOR_WATERSURFACE's \"dimensionX\" 0 is not a positive size; it stays 10."},
        {R"({"name": "INTERIOR_WATERSURFACE", "dimension": [-4, 5, 0]})", "\"dimensionX\" -4 is not a positive size"},
        {R"({"name": "INTERIOR_WATERSURFACE", "dimension": [8, 1e39, 0]})", "\"dimensionY\" 0 is not a positive size"},
        {R"({"name": "INTERIOR_WATERSURFACE", "dimension": [1e9, 5, 0]})", "\"dimensionX\" 1000000000 is too large"},
        {R"({"name": "EXTERIOR_WATERSURFACE", "dimension": [6, 0, 4]})", "\"dimensionY\" 0 is not a positive size"},
        {R"({"name": "EXTERIOR_WATERSURFACE", "uvScale": 0})",
         "A EXTERIOR_WATERSURFACE's \"uvScale\" is not a number other than 0; it stays 0.125."},
        {R"({"name": "EXTERIOR_WATERSURFACE", "scrollX": "fast"})", "\"scrollX\" is not a number"},
        {R"({"name": "BUOYANT_ENTITY", "heightConformanceLag": -1})",
         "A BUOYANT_ENTITY's \"heightConformanceLag\" is not a share from 0 to 1; it is made 0."},
        {R"({"name": "BUOYANT_ENTITY", "normalConformanceLag": 2.5})", "\"normalConformanceLag\" is not a share"},
        {R"({"name": "BUOYANT_ENTITY", "normalConformanceLag": "half"})", "\"normalConformanceLag\" is not a share"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Entity> built = BuildRecord(c.json);
        // A null object ends the whole test here, so the rows after it are not tried.
        ASSERT_NE(built, nullptr) << c.json;
        EXPECT_TRUE(log.Contains(c.logged)) << c.json << "\n" << log.Text();
        if (auto* inner = dynamic_cast<InteriorWaterSurface*>(built.get())) {
            // Without a cap, a width of 1e9 at 4 units a cell would ask for 250 million cells in
            // one row.
            EXPECT_LE(inner->cells.x, InteriorWaterSurface::kMaxCells) << c.json;
            EXPECT_TRUE(std::isfinite(inner->dimension.x) && std::isfinite(inner->dimension.y)) << c.json;
        }
        if (auto* column = dynamic_cast<ExteriorWaterSurface*>(built.get())) {
            EXPECT_GT(column->dimension.y, 0.0f) << c.json;
            EXPECT_NE(column->uvScale, 0.0f) << c.json;
        }
        // The upper limit is checked on the normal lag because that is the key given 2.5; the
        // height lag is only pushed below 0, with -1.
        if (auto* floater = dynamic_cast<BuoyantEntity*>(built.get())) {
            EXPECT_GE(floater->normalConformanceLag, 0.0f) << c.json;
            EXPECT_LE(floater->normalConformanceLag, 1.0f) << c.json;
            EXPECT_GE(floater->heightConformanceLag, 0.0f) << c.json;
        }
    }
}

}  // namespace
