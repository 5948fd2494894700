/*
 * Supplies the entity factory with builder functions for eight kinds of entity.
 * RegisterHomeRecords ties each enum value to its builder, so it has to run before such an entity
 * is to be built. Six builders ignore the property bag, while the laser and the proto gem read a
 * colour or a rotation rate from it.
 */
#include "world/HomeRecords.h"

#include <cmath>

#include "app/EnumDefinitions.h"
#include "effects/ProtoGem.h"
#include "puzzles/HomeLensSlide.h"
#include "puzzles/HomeLightSwitch.h"
#include "puzzles/HomeLightbulbHolder.h"
#include "puzzles/HomeLightcone.h"
#include "puzzles/HomeRadio.h"
#include "puzzles/Laser.h"
#include "puzzles/LensHolder.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"

namespace {

// The bag is unnamed because it is not used here, but the parameter must stay so that all builders
// share one signature.
Entity* BuildRadio(EntityProperties&) { return new HomeRadio(); }
Entity* BuildLightSwitch(EntityProperties&) { return new HomeLightSwitch(); }
Entity* BuildLightbulbHolder(EntityProperties&) { return new HomeLightbulbHolder(); }
Entity* BuildLensSlide(EntityProperties&) { return new HomeLensSlide(); }
Entity* BuildLightcone(EntityProperties&) { return new HomeLightcone(); }
Entity* BuildLensHolder(EntityProperties&) { return new LensHolder(); }

// A component that is no number would leave the beam without a colour.
float Component(const EntityProperties& bag, const char* key) {
    // Infinities are replaced by 0 as well as NaN.
    const float value = bag.GetFloat(key);
    return std::isfinite(value) ? value : 0.0f;
}

// White without a colour; the alpha is always whole, whatever the file says.
Entity* BuildLaser(EntityProperties& bag) {
    Color colour(1.0f, 1.0f, 1.0f, 1.0f);
    // Testing R is enough for an array colour, as ReadColour writes its four keys together. A
    // "beamColor" of [255, 0, 0] arrives as 1, 0, 0.
    if (bag.Has("beamColorR"))
        colour = Color(Component(bag, "beamColorR"), Component(bag, "beamColorG"), Component(bag, "beamColorB"), 1.0f);
    return new Laser(colour);
}

Entity* BuildProtoGem(EntityProperties& bag) {
    glm::vec3 rate(1.0f);
    // The default of 1 on each axis is replaced as a whole: once the X key is present, all three
    // components come from the bag.
    if (bag.Has("rotateRateX"))
        rate = glm::vec3(Component(bag, "rotateRateX"), Component(bag, "rotateRateY"), Component(bag, "rotateRateZ"));
    return new ProtoGem(rate);
}

}  // namespace

void RegisterHomeRecords() {
    RegisterEntityBuilder(EnumDefinitions::HOMERADIO, BuildRadio);
    RegisterEntityBuilder(EnumDefinitions::HOMELIGHTSWITCH, BuildLightSwitch);
    RegisterEntityBuilder(EnumDefinitions::HOMELIGHTBULBHOLDER, BuildLightbulbHolder);
    RegisterEntityBuilder(EnumDefinitions::HOMELENSSLIDE, BuildLensSlide);
    RegisterEntityBuilder(EnumDefinitions::HOMELIGHTCONE, BuildLightcone);
    RegisterEntityBuilder(EnumDefinitions::LASER, BuildLaser);
    RegisterEntityBuilder(EnumDefinitions::LENSHOLDER, BuildLensHolder);
    RegisterEntityBuilder(EnumDefinitions::PROTOGEM, BuildProtoGem);
}
