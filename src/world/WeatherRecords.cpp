/*
 * Builds clouds, geese, goose flocks, leaf volumes, leaf planes and snow volumes from the
 * properties of a record. RegisterWeatherRecords ties one builder to each kind in the entity
 * factory. Numbers pass through small readers that turn a bad value into a usable one and log it,
 * so the builders work with finite values in range for sizes, counts and times. The two falling
 * boxes share BoxKeys and call Generate once their settings are in place.
 */
#include "world/WeatherRecords.h"

#include <cmath>
#include <string>

#include <glm/vec3.hpp>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "nature/Cloud.h"
#include "nature/Goose.h"
#include "nature/GooseFlock.h"
#include "nature/LeafPlane.h"
#include "nature/LeafVolume.h"
#include "nature/SnowVolume.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/RecordKeys.h"

namespace {

// A box side beyond this is a damaged file: the leaves' count is capped
// anyway, and the cut to a whole number must stay within an int.
constexpr float kLargestSide = 10000.0f;
// A flock larger than this is a damaged file, not a wish.
constexpr int kMostGeese = 200;

// A number read as it stands (the getter's 0 when absent); a value that is
// no finite number is 0, logged.
float ReadNumber(const EntityProperties& bag, const char* tag, const char* key) {
    // An absent key gives 0 without a log line; a key that holds text or a number that is not
    // finite gives 0 with one.
    if (!bag.Has(key)) return 0.0f;
    const float value = bag.HasNumber(key) ? bag.GetFloat(key) : NAN;
    if (std::isfinite(value)) return value;
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not a number; it is made 0.");
    return 0.0f;
}

// One side of a box: a number cut toward zero to a whole one, 0 when
// absent. Below 0 it is 0 and above kLargestSide it is that, logged.
int ReadSide(const EntityProperties& bag, const char* tag, const char* key) {
    // The value is finite here, so the two range tests cover the rest: 7.9 becomes 7, 0.5 becomes
    // 0 without a log line, -0.5 becomes 0 with one, and 20000 becomes 10000.
    const float value = ReadNumber(bag, tag, key);
    if (value < 0.0f) {
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" " + LogNumber(value) +
                   " is below 0; it is made 0 and the box stays empty.");
        return 0;
    }
    // Tested while still a float, because casting a float that does not fit into an int is
    // undefined behaviour.
    if (value > kLargestSide) {
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" " + LogNumber(value) + " is above " +
                   LogNumber(kLargestSide) + "; it is made " + LogNumber(kLargestSide) + ".");
        return static_cast<int>(kLargestSide);
    }
    return static_cast<int>(value);
}

// The keys both falling boxes share; an empty box is said once.
struct BoxKeys {
    int width, height, depth;
    float density;

    BoxKeys(const EntityProperties& bag, const char* tag)
        : width(ReadSide(bag, tag, "width")),
          height(ReadSide(bag, tag, "height")),
          depth(ReadSide(bag, tag, "depth")),
          density(ReadNumber(bag, tag, "density")) {
        // Mended before the count below, so that LeafCount gets no negative density.
        if (density < 0.0f) {
            Log::Write(std::string("A ") + tag + "'s \"density\" " + LogNumber(density) + " is below 0; it is made 0.");
            density = 0.0f;
        }
        // A count of 0 is reported but does not stop the builder. A box of 2 x 2 x 2 with density
        // 0.1 comes to 0.8, less than one leaf, and stays empty.
        if (LeafVolume::LeafCount(static_cast<float>(width), static_cast<float>(height), static_cast<float>(depth),
                                  density) == 0)
            Log::Write(std::string("A ") + tag +
                       " has no room for a single leaf (width x height x depth x density below 1); it stays empty.");
    }
};

Entity* BuildLeafVolume(EntityProperties& bag) {
    const BoxKeys box(bag, "LEAF_VOLUME");
    float gravity = 1.0f;
    bool followCamera = true;
    ReadFloatKey(bag, "LEAF_VOLUME", "gravity", gravity);
    ReadSwitchKey(bag, "followCamera", followCamera);
    auto* volume = new LeafVolume(box.width, box.height, box.depth, box.density, gravity, followCamera);
    // colorR stands for the whole colour. A record that gives it has to give the others too,
    // colorA included, since an absent number reads as 0.
    if (bag.Has("colorR"))
        volume->material.SetColor(
            Color(bag.GetFloat("colorR"), bag.GetFloat("colorG"), bag.GetFloat("colorB"), bag.GetFloat("colorA")));
    // Comes after the colour is set, so the leaves are generated from a finished volume.
    volume->Generate();
    return volume;
}

Entity* BuildSnowVolume(EntityProperties& bag) {
    const BoxKeys box(bag, "SNOW_VOLUME");
    auto* snow = new SnowVolume(box.width, box.height, box.depth, box.density);
    snow->Generate();
    return snow;
}

Entity* BuildLeafPlane(EntityProperties&) { return new LeafPlane(); }
Entity* BuildGoose(EntityProperties&) { return new Goose(); }

Entity* BuildCloud(EntityProperties& bag) {
    float baseScale = 9.0f;
    ReadFloatKey(bag, "CLOUD", "baseScale", baseScale);
    // The missing model is only logged; the cloud is still built and returned.
    if (!bag.Has("model") || bag.GetString("model").empty())
        Log::Write("A CLOUD has no \"model\"; it shows nothing.");
    return new Cloud(bag.GetString("model"), baseScale);
}

// The name is a prefix: "start" reads startX, startY and startZ, and an absent one is 0. The
// joined string lives until the whole expression ends, so the pointer from c_str holds during the
// read.
glm::vec3 ReadPoint(const EntityProperties& bag, const std::string& name) {
    return glm::vec3(ReadNumber(bag, "GOOSE_FLOCK", (name + "X").c_str()),
                     ReadNumber(bag, "GOOSE_FLOCK", (name + "Y").c_str()),
                     ReadNumber(bag, "GOOSE_FLOCK", (name + "Z").c_str()));
}

// A time: a finite number from 0; anything else is 0, logged.
float ReadTime(const EntityProperties& bag, const char* key) {
    const float value = ReadNumber(bag, "GOOSE_FLOCK", key);
    if (value >= 0.0f) return value;
    Log::Write(std::string("A GOOSE_FLOCK's \"") + key + "\" " + LogNumber(value) + " is below 0; it is made 0.");
    return 0.0f;
}

Entity* BuildGooseFlock(EntityProperties& bag) {
    // Compared as a float before the cast, so a huge number cannot overflow the int. 3.7 gives 3
    // geese, 250 gives 200, and an absent key gives an empty flock without a log line.
    const float wanted = ReadNumber(bag, "GOOSE_FLOCK", "count");
    int count = 0;
    if (wanted < 0.0f) {
        Log::Write("A GOOSE_FLOCK's \"count\" " + LogNumber(wanted) + " is below 0; the flock is empty.");
    } else if (wanted > static_cast<float>(kMostGeese)) {
        Log::Write("A GOOSE_FLOCK's \"count\" " + LogNumber(wanted) + " is above " + std::to_string(kMostGeese) +
                   "; it is made " + std::to_string(kMostGeese) + ".");
        count = kMostGeese;
    } else {
        count = static_cast<int>(wanted);
    }
    auto* flock = new GooseFlock(count);
    flock->isStatic = bag.GetBool("static");
    const glm::vec3 start = ReadPoint(bag, "start"), end = ReadPoint(bag, "end");
    flock->SetStart(start.x, start.y, start.z);
    flock->SetEnd(end.x, end.y, end.z);
    flock->duration = ReadTime(bag, "duration");
    flock->wait = ReadTime(bag, "wait");
    // Comes after start, end, duration and wait, so the flight begins with the values of the
    // record and not with those the constructor left.
    flock->Restart();
    return flock;
}

}  // namespace

// Has to run before records of these six kinds are built, since the factory learns their builders
// here.
void RegisterWeatherRecords() {
    RegisterEntityBuilder(EnumDefinitions::CLOUD, BuildCloud);
    RegisterEntityBuilder(EnumDefinitions::GOOSE, BuildGoose);
    RegisterEntityBuilder(EnumDefinitions::GOOSE_FLOCK, BuildGooseFlock);
    RegisterEntityBuilder(EnumDefinitions::LEAF_VOLUME, BuildLeafVolume);
    RegisterEntityBuilder(EnumDefinitions::LEAF_PLANE, BuildLeafPlane);
    RegisterEntityBuilder(EnumDefinitions::SNOW_VOLUME, BuildSnowVolume);
}
