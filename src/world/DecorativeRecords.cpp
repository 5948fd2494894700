#include "world/DecorativeRecords.h"

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "effects/LeafGobo.h"
#include "effects/OutdoorDisplay.h"
#include "effects/StaticWire.h"
#include "effects/TwinkleVolume.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"

namespace {

// Its twinkles are made by the objects reader, after the shared keys.
Entity* BuildTwinkleVolume(EntityProperties& bag) {
    auto* volume = new TwinkleVolume();
    if (bag.Has("width")) volume->width = bag.GetFloat("width");
    if (bag.Has("height")) volume->height = bag.GetFloat("height");
    if (bag.Has("depth")) volume->depth = bag.GetFloat("depth");
    if (bag.Has("density")) volume->density = bag.GetFloat("density");
    if (bag.Has("alpha")) volume->alpha = bag.GetFloat("alpha");
    if (bag.Has("twinkleScale")) volume->twinkleScale = bag.GetFloat("twinkleScale");
    if (bag.Has("falloff")) volume->falloff = bag.GetBool("falloff");
    if (bag.Has("moveMagnitude")) volume->moveMagnitude = bag.GetFloat("moveMagnitude");
    if (bag.Has("moveSpeed")) volume->moveSpeed = bag.GetFloat("moveSpeed");
    return volume;
}

Entity* BuildOutdoorDisplay(EntityProperties&) { return new OutdoorDisplay(); }
Entity* BuildLeafGobo(EntityProperties&) { return new LeafGobo(); }

// The model comes through the shared "model" key; without one the wire has
// nothing to light.
Entity* BuildStaticWire(EntityProperties& bag) {
    if (!bag.Has("model")) Log::Write("A STATIC_WIRE has no \"model\"; it stays dark.");
    const int id = bag.Has("id") ? bag.GetInt("id") : -1;
    if (bag.Has("id") && id < 0)
        Log::Write("A STATIC_WIRE's \"id\" is not a whole number from 0; the end puzzle cannot name it.");
    return new StaticWire(id);
}

}  // namespace

void RegisterDecorativeRecords() {
    RegisterEntityBuilder(EnumDefinitions::TWINKLE_VOLUME, BuildTwinkleVolume);
    RegisterEntityBuilder(EnumDefinitions::OUTDOOR_DISPLAY, BuildOutdoorDisplay);
    RegisterEntityBuilder(EnumDefinitions::STATIC_WIRE, BuildStaticWire);
    RegisterEntityBuilder(EnumDefinitions::LEAF_GOBO, BuildLeafGobo);
}
