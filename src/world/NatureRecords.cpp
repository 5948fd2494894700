/*
 * Turns the property bags of level records into cloths, ropes, waters, vines and other nature
 * entities. RegisterNatureRecords ties each kind to its builder; a builder starts from defaults,
 * reads keys over them through the small Read helpers, then creates the entity and hands it the
 * values. Bad input does not stop a build: the helpers mostly log it and fall back to a default or
 * the nearest limit. The builders return a raw pointer to a new entity and keep none themselves.
 */
#include "world/NatureRecords.h"

#include <cmath>
#include <string>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "nature/BirdFlock.h"
#include "nature/Cloth.h"
#include "nature/Flag.h"
#include "nature/LowPolyWater.h"
#include "nature/RiverSurface.h"
#include "nature/Rope.h"
#include "nature/Spiderweb.h"
#include "nature/Vine.h"
#include "nature/WaterColumn.h"
#include "nature/WaterMesh.h"
#include "nature/WaterSurface.h"
#include "nature/WaterVolume.h"
#include "nature/Waterfall.h"
#include "nature/Wire.h"
#include "nature/Windsock.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/RecordKeys.h"

namespace {

// A grid side: a number cut to a whole one toward zero, within the cloth's
// sides; the cut is made in floats, where a huge or negative value is still
// what the file said.
void ReadSide(const EntityProperties& bag, const char* tag, const char* key, unsigned& side) {
    // An absent key leaves the caller's value as it is, so side must already hold the default.
    if (!bag.Has(key)) return;
    if (!bag.HasNumber(key)) {
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not a number; it stays " + std::to_string(side) +
                   ".");
        return;
    }
    const float value = bag.GetFloat(key);
    const float whole = std::trunc(value);
    // The range is checked before the cast because converting a float that an unsigned cannot hold
    // is undefined. A value of 7.9 is cut to 7 first, and it is the 7 that is compared with the
    // limits.
    if (whole >= Cloth::kMinSide && whole <= Cloth::kMaxSide) {
        side = static_cast<unsigned>(whole);
        return;
    }
    // Unlike a value that is not a number, one out of range does not go back to the default but to
    // the limit it passed.
    side = whole < Cloth::kMinSide ? Cloth::kMinSide : Cloth::kMaxSide;
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" " + LogNumber(value) + " is outside " +
               std::to_string(Cloth::kMinSide) + " to " + std::to_string(Cloth::kMaxSide) + "; it is made " +
               std::to_string(side) + ".");
}

// The keys a cloth and a flag share, with their defaults.
struct ClothKeys {
    unsigned width = 9, height = 5;
    float swayMagnitude = 0.005f, swayTurnSpeed = 0.001f, gravityMagnitude = 0.1f;

    // The member initialisers run before this body, so the reads find the defaults in place and an
    // absent key needs no handling here. The tag is the only thing that differs between a cloth
    // and a flag.
    ClothKeys(const EntityProperties& bag, const char* tag) {
        ReadSide(bag, tag, "width", width);
        ReadSide(bag, tag, "height", height);
        ReadFloatKey(bag, tag, "swayMagnitude", swayMagnitude);
        ReadFloatKey(bag, tag, "swayTurnSpeed", swayTurnSpeed);
        ReadFloatKey(bag, tag, "gravityMagnitude", gravityMagnitude);
    }
};

Entity* BuildCloth(EntityProperties& bag) {
    const ClothKeys keys(bag, "CLOTH");
    auto* cloth = new Cloth();
    cloth->SetParameters(keys.swayMagnitude, keys.width, keys.height, keys.swayTurnSpeed, keys.gravityMagnitude);
    return cloth;
}

Entity* BuildFlag(EntityProperties& bag) {
    const ClothKeys keys(bag, "FLAG");
    bool allCorners = false;
    ReadSwitchKey(bag, "anchorAllCorners", allCorners);
    auto* flag = new Flag();
    flag->SetParameters(keys.swayMagnitude, keys.width, keys.height, keys.swayTurnSpeed, keys.gravityMagnitude,
                        allCorners);
    return flag;
}

// Joins three keys into one vector: "end" reads "endX", "endY" and "endZ". Callers that check for
// presence look at the X key alone, so Y and Z are then read whether or not the file gives them.
glm::vec3 Vector(const EntityProperties& bag, const std::string& name) {
    return glm::vec3(bag.GetFloat(name + "X"), bag.GetFloat(name + "Y"), bag.GetFloat(name + "Z"));
}

void ReadZLimit(const EntityProperties& bag, Rope& rope) {
    // The presence of useZLimit decides for all three fields: without it, zMin and zMax in the
    // file are ignored. With it, both limits are stored even when the switch is false.
    if (!bag.Has("useZLimit")) return;
    rope.useZLimit = bag.GetBool("useZLimit");
    rope.zMin = bag.GetFloat("zMin");
    rope.zMax = bag.GetFloat("zMax");
}

// Every key read as it stands: a missing number is 0 and a missing switch
// false, so a rope without anchors hangs free at both ends.
Entity* BuildRope(EntityProperties& bag) {
    auto* rope = new Rope();
    RopeParameters params;
    params.end = Vector(bag, "end");
    params.start = Vector(bag, "start");
    params.gravityMagnitude = bag.GetFloat("gravityMagnitude");
    params.swayTurnSpeed = bag.GetFloat("swayTurnSpeed");
    params.swayMagnitude = bag.GetFloat("swayMagnitude");
    params.endAnchor = bag.GetBool("endAnchor");
    params.startAnchor = bag.GetBool("startAnchor");
    params.thickness = bag.GetFloat("thickness");
    // The alpha is fixed at 1; the record supplies red, green and blue only.
    params.color = Color(bag.GetFloat("colorR"), bag.GetFloat("colorG"), bag.GetFloat("colorB"), 1.0f);
    // Setup receives the finished parameters, so they must all be filled before this call. The z
    // limits are not among them and are set on the rope afterwards.
    rope->Setup(bag.GetFloat("length"), bag.GetFloat("connectionLength"), params);
    ReadZLimit(bag, *rope);
    return rope;
}

void ReadIndex(const EntityProperties& bag, const char* key, int& value) {
    if (!bag.Has(key)) return;
    // For a number, an int reading of -1 beside a float that is not -1 marks one that is not
    // whole. A written -1 gives -1 in both readings, so it passes and is stored.
    if (bag.HasNumber(key) && bag.GetInt(key) == -1 && bag.GetFloat(key) != -1.0f) {
        Log::Write(std::string("A WIRE's \"") + key + "\" is not a whole number; the end stays loose.");
        return;
    }
    value = bag.GetInt(key);
}

// Unlike a plain rope, a wire has defaults for absent keys, such as a length of 30 and a thickness
// of 0.5. They are set in params first and the reads then overwrite them. Its sway and gravity
// keys are also named differently: "swayMag", "swayTurn" and "gravity".
Entity* BuildWire(EntityProperties& bag) {
    float length = 30.0f, connectionLength = 1.0f;
    RopeParameters params;
    params.thickness = 0.5f;
    params.swayMagnitude = 0.001f;
    params.swayTurnSpeed = 2.0f;
    params.gravityMagnitude = 1.0f;
    params.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    ReadFloatKey(bag, "WIRE", "length", length);
    ReadFloatKey(bag, "WIRE", "connectionLength", connectionLength);
    // Without startX or endX the end keeps the position that RopeParameters gives it.
    if (bag.Has("startX")) params.start = Vector(bag, "start");
    if (bag.Has("endX")) params.end = Vector(bag, "end");
    ReadFloatKey(bag, "WIRE", "thickness", params.thickness);
    ReadSwitchKey(bag, "startAnchor", params.startAnchor);
    ReadSwitchKey(bag, "endAnchor", params.endAnchor);
    ReadFloatKey(bag, "WIRE", "swayMag", params.swayMagnitude);
    ReadFloatKey(bag, "WIRE", "swayTurn", params.swayTurnSpeed);
    ReadFloatKey(bag, "WIRE", "gravity", params.gravityMagnitude);
    auto* wire = new Wire();
    wire->Setup(length, connectionLength, params);
    if (bag.Has("middleAnchorPositionX")) wire->SetMiddleAnchor(Vector(bag, "middleAnchorPosition"));
    // From here on the reads write straight into the wire, so the values its constructor left are
    // the defaults for these keys.
    ReadIndex(bag, "sourceIndex", wire->sourceIndex);
    ReadIndex(bag, "destinationIndex", wire->destinationIndex);
    ReadFloatKey(bag, "WIRE", "speed", wire->speed);
    // The check looks at what the read left in the wire, and the replacement is a fixed 1 rather
    // than the value held before the read.
    if (!std::isfinite(wire->speed)) {
        Log::Write("A WIRE's \"speed\" is no number; it is made 1.");
        wire->speed = 1.0f;
    }
    ReadSwitchKey(bag, "useLights", wire->useLights);
    ReadSwitchKey(bag, "normalizeLights", wire->normalizeLights);
    ReadZLimit(bag, *wire);
    return wire;
}

// A float key that must be a finite number, and above 0 when positive is
// set; anything else leaves the default, logged.
void ReadUsable(const EntityProperties& bag, const char* tag, const char* key, float& value, bool positive) {
    if (!bag.Has(key)) return;
    // The old value is saved first because ReadFloatKey may overwrite it with something that is
    // then refused. The caller's variable thus serves as both default and result.
    const float fallback = value;
    ReadFloatKey(bag, tag, key, value);
    // With positive set, 0 and negative values are refused; without it, any finite value passes, 0
    // and negatives included.
    if (std::isfinite(value) && (!positive || value > 0.0f)) return;
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is " + (positive ? "not above 0" : "no number") +
               "; it stays " + LogNumber(fallback) + ".");
    value = fallback;
}

// The box of a water volume: each side a finite number above 0 and at most
// kLargestWater; a box outside that is the default, logged.
constexpr float kLargestWater = 1000.0f;

glm::vec3 ReadBox(const EntityProperties& bag, const char* tag) {
    const glm::vec3 fallback(5.0f);
    // Only the X key decides whether the file gives a box at all; without it the default is
    // returned and nothing is logged.
    if (!bag.Has("dimensionX")) return fallback;
    const glm::vec3 size = Vector(bag, "dimension");
    for (int i = 0; i < 3; ++i) {
        // One bad side discards the whole box: 10 x 0 x 4 becomes 5 x 5 x 5, not 10 x 5 x 4. A NaN
        // fails the first comparison and infinity the second, so neither needs its own test.
        if (size[i] > 0.0f && size[i] <= kLargestWater) continue;
        Log::Write(std::string("A ") + tag + "'s \"dimension\" is not a box of sides above 0 and up to " +
                   LogNumber(kLargestWater) + "; it is made 5 x 5 x 5.");
        return fallback;
    }
    return size;
}

Entity* BuildWaterVolume(EntityProperties& bag) {
    const char* tag = "WATERVOLUME";
    const glm::vec3 size = ReadBox(bag, tag);
    // The surface's cell size: whole, at least 1; a huge one makes one cell.
    float cellSize = 4.0f;
    ReadUsable(bag, tag, "density", cellSize, true);
    // A value between 0 and 1 passes ReadUsable, yet the cast to int below would turn 0.5 into a
    // cell size of 0. Such a value becomes 4, while 5000 becomes 1000 and 2.7 is cut to 2 by the
    // cast.
    if (cellSize < 1.0f || cellSize > kLargestWater) {
        Log::Write("A WATERVOLUME's \"density\" " + LogNumber(cellSize) + " is outside 1 to " + LogNumber(kLargestWater) +
                   "; it is made " + (cellSize < 1.0f ? "4." : LogNumber(kLargestWater) + "."));
        cellSize = cellSize < 1.0f ? 4.0f : kLargestWater;
    }
    float scrollX = 0.025f, scrollY = -0.0125f, uvScale = 0.125f, magnitude = 8.0f, start = 1.0f;
    ReadUsable(bag, tag, "scrollX", scrollX, false);
    ReadUsable(bag, tag, "scrollY", scrollY, false);
    ReadUsable(bag, tag, "uvScale", uvScale, true);
    ReadUsable(bag, tag, "displaceMagnitude", magnitude, false);
    ReadUsable(bag, tag, "startFilledAmount", start, false);
    // A start amount out of range is not clamped to the nearer end: -0.2 also gives a full volume,
    // just as 1.5 does.
    if (start < 0.0f || start > 1.0f) {
        Log::Write("A WATERVOLUME's \"startFilledAmount\" is not from 0 to 1; it starts full.");
        start = 1.0f;
    }
    return new WaterVolume(size, static_cast<int>(cellSize), scrollX, scrollY, uvScale, magnitude, start);
}

// One record for the water mesh, the column and the fall.
template <class Kind>
Entity* BuildMovingWater(EntityProperties& bag, const char* tag) {
    // Kind must have a constructor taking the texture, both scroll speeds, the magnitude and the
    // UV scale, and must offer waveSpeed, the two wave setters and a material. The defaults are
    // the same for all three kinds.
    float magnitude = 18.0f, uvScale = 60.0f, speedX = 1.0f, speedY = 1.0f, waveSpeed = 1.0f;
    glm::vec3 wavelength(1.0f), amplitude(1.0f);
    std::string texture = "waterColumn_displace";
    ReadUsable(bag, tag, "displaceMagnitude", magnitude, false);
    ReadUsable(bag, tag, "uvScale", uvScale, true);
    if (bag.Has("displaceTexture")) texture = bag.GetString("displaceTexture");
    // The two speeds are one setting: scrollSpeedY is read only when scrollSpeedX is there, and if
    // either is not finite both go back to 1.
    if (bag.Has("scrollSpeedX")) {
        speedX = bag.GetFloat("scrollSpeedX");
        speedY = bag.GetFloat("scrollSpeedY");
        if (!std::isfinite(speedX) || !std::isfinite(speedY)) {
            Log::Write(std::string("A ") + tag + "'s scroll speed is no number; it is made (1, 1).");
            speedX = speedY = 1.0f;
        }
    }
    if (bag.Has("wavelengthX")) wavelength = Vector(bag, "wavelength");
    if (bag.Has("waveamplitudeX")) amplitude = Vector(bag, "waveamplitude");
    ReadUsable(bag, tag, "waveSpeed", waveSpeed, false);
    auto* water = new Kind(texture, speedX, speedY, magnitude, uvScale);
    water->waveSpeed = waveSpeed;
    water->SetWavelength(wavelength.x, wavelength.y, wavelength.z);
    water->SetWaveAmplitude(amplitude.x, amplitude.y, amplitude.z);
    // The alpha is written only when the record has one, so otherwise the material keeps its own.
    if (bag.Has("alpha")) water->material.alpha = bag.GetFloat("alpha");
    return water;
}

// These wrappers exist because the registration takes a function of the bag alone, while the
// template also needs the tag.
Entity* BuildWaterMesh(EntityProperties& bag) { return BuildMovingWater<WaterMesh>(bag, "WATERMESH"); }
Entity* BuildWaterColumn(EntityProperties& bag) { return BuildMovingWater<WaterColumn>(bag, "WATERCOLUMN"); }
Entity* BuildWaterfall(EntityProperties& bag) { return BuildMovingWater<Waterfall>(bag, "WATERFALL"); }
Entity* BuildWaterSurface(EntityProperties&) { return new WaterSurface(); }
Entity* BuildRiverSurface(EntityProperties&) { return new RiverSurface(); }

// A side of the sea's grid: whole, toward zero; one past kLargestSea is a
// damaged file, capped. Below 2 the grid has no triangles, as the file says.
constexpr int kLargestSea = 128;

// There is no check for presence, so the side of a record without the key depends on what the bag
// returns for it.
int ReadSeaSide(const EntityProperties& bag, const char* key) {
    const float value = bag.GetFloat(key);
    // The cap comes before the cast because a float beyond the int range cannot be converted. A
    // side of exactly 128 is accepted.
    if (!std::isfinite(value) || value > static_cast<float>(kLargestSea)) {
        Log::Write(std::string("A LOWPOLY_WATER's \"") + key + "\" " + LogNumber(value) + " is above " +
                   std::to_string(kLargestSea) + "; it is made " + std::to_string(kLargestSea) + ".");
        return kLargestSea;
    }
    if (value < 2.0f)
        Log::Write(std::string("A LOWPOLY_WATER's \"") + key + "\" is below 2; the sea has no triangles.");
    // Negative values become 0, so the grid never gets a negative side; 12.9 gives 12 and 1.5
    // gives 1, the latter after the log line above.
    return value < 0.0f ? 0 : static_cast<int>(value);
}

Entity* BuildLowPolyWater(EntityProperties& bag) {
    const char* tag = "LOWPOLY_WATER";
    const int width = ReadSeaSide(bag, "width"), height = ReadSeaSide(bag, "height");
    float gerstMagnitude = 1.0f, gerstSpeed = 1.0f, gerstWavelength = 1.0f, gerstQ = 1.0f;
    float sineMagnitude = 1.0f, sineSpeed = 1.0f, sineWavelength = 1.0f;
    ReadUsable(bag, tag, "gerstMagnitude", gerstMagnitude, false);
    ReadUsable(bag, tag, "gerstSpeed", gerstSpeed, false);
    ReadUsable(bag, tag, "gerstWavelength", gerstWavelength, false);
    // ReadUsable was asked only for a finite number, so 0 gets through and is caught here. A
    // negative wavelength is kept.
    if (gerstWavelength == 0.0f) {
        Log::Write("A LOWPOLY_WATER's \"gerstWavelength\" is 0; it is made 1.");
        gerstWavelength = 1.0f;
    }
    ReadUsable(bag, tag, "gerstQ", gerstQ, false);
    ReadUsable(bag, tag, "sineMagnitude", sineMagnitude, false);
    ReadUsable(bag, tag, "sineSpeed", sineSpeed, false);
    ReadUsable(bag, tag, "sineWavelength", sineWavelength, false);
    glm::vec2 direction(1.0f, 0.0f), origin(0.0f);
    if (bag.Has("directionX")) direction = glm::vec2(bag.GetFloat("directionX"), bag.GetFloat("directionZ"));
    // The length serves only as a test and the direction is passed on unscaled: (3, 4) has length
    // 5 and reaches the sea as (3, 4).
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Written as a negated comparison so that a NaN length is refused along with 0. An infinite
    // length, which comes from components whose squares overflow, is refused by the second test.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        Log::Write("A LOWPOLY_WATER's \"direction\" has no length in x and z; it is made (1, 0, 0).");
        direction = glm::vec2(1.0f, 0.0f);
    }
    if (bag.Has("sineOriginX")) origin = glm::vec2(bag.GetFloat("sineOriginX"), bag.GetFloat("sineOriginY"));
    auto* sea = new LowPolyWater(width, height, gerstSpeed, gerstWavelength, gerstQ, sineMagnitude, sineSpeed,
                                 sineWavelength, direction.x, direction.y, origin.x, origin.y, gerstMagnitude);
    // This must come before the next read, which takes the current value as its fallback. The
    // three depth fields are not set here, so they fall back to the values the sea was constructed
    // with.
    sea->displacementMagnitude = 1.0f;
    ReadUsable(bag, tag, "displaceMagnitude", sea->displacementMagnitude, false);
    ReadUsable(bag, tag, "depthFalloff", sea->depthFalloff, false);
    ReadUsable(bag, tag, "depthBias", sea->depthBias, false);
    ReadUsable(bag, tag, "depthFalloffBrightness", sea->depthFalloffBrightness, false);
    return sea;
}

// A count cut from a number toward zero: from least to most; outside that,
// or no number, the default, logged.
int ReadVineCount(const EntityProperties& bag, const char* key, int fallback, int least, int most) {
    if (!bag.Has(key)) return fallback;
    const float value = bag.GetFloat(key);
    // The cut value is what is compared, so with a least of 3 a count of 2.9 is cut to 2 and
    // replaced by the fallback, while 3.9 passes and gives 3.
    if (!bag.HasNumber(key) || !std::isfinite(value) || std::trunc(value) < static_cast<float>(least)) {
        Log::Write(std::string("A VINE's \"") + key + "\" is not a number of at least " + std::to_string(least) +
                   "; it is made " + std::to_string(fallback) + ".");
        return fallback;
    }
    // Too large a count is brought down to most, not to the fallback. Checking it here also keeps
    // the cast below within the range of an int.
    if (std::trunc(value) > static_cast<float>(most)) {
        Log::Write(std::string("A VINE's \"") + key + "\" " + LogNumber(value) + " is above " + std::to_string(most) +
                   "; it is made " + std::to_string(most) + ".");
        return most;
    }
    return static_cast<int>(value);
}

// A vertical line of 20 nodes, 38 units long, when the file gives none.
std::vector<glm::vec3> DefaultVinePath() {
    std::vector<glm::vec3> path;
    // The index ends at 19, so the last node is at 2 * 19 = 38: twenty nodes with nineteen gaps
    // between them.
    for (int i = 0; i < 20; ++i) path.emplace_back(0.0f, 2.0f * i, 0.0f);
    return path;
}

// The bag is not read here; the windsock is configured without any setting from the record.
Entity* BuildWindsock(EntityProperties&) {
    auto* sock = new Windsock();
    sock->Configure();
    return sock;
}

Entity* BuildSpiderweb(EntityProperties&) {
    auto* web = new Spiderweb();
    web->Setup();
    return web;
}

// The number of birds: cut to a whole one toward zero, none below 0, at
// most the flock's cap; a value that is no number keeps the default.
int ReadBirdCount(const EntityProperties& bag) {
    const int fallback = 10;
    if (!bag.Has("birdCount")) return fallback;
    const float value = bag.GetFloat("birdCount");
    if (!bag.HasNumber("birdCount") || !std::isfinite(value)) {
        Log::Write("A BIRD_FLOCK's \"birdCount\" is not a number; it stays 10.");
        return fallback;
    }
    // The sign is tested before the cut, so -0.5 is logged and gives no birds, although cutting it
    // would also give 0. A plain 0 gives none without a log line.
    if (value < 0.0f) {
        Log::Write("A BIRD_FLOCK's \"birdCount\" " + LogNumber(value) + " is below 0; the flock has no birds.");
        return 0;
    }
    // The comparison is made in floats, before the cast, so a huge number is capped instead of
    // overflowing the int.
    if (value > static_cast<float>(BirdFlock::kMostBirds)) {
        Log::Write("A BIRD_FLOCK's \"birdCount\" " + LogNumber(value) + " is above " +
                   std::to_string(BirdFlock::kMostBirds) + "; it is made " + std::to_string(BirdFlock::kMostBirds) +
                   ".");
        return BirdFlock::kMostBirds;
    }
    return static_cast<int>(value);
}

// A place of the flock's: beyond this a bird's distances leave the floats.
constexpr float kFarthestFlight = 100000.0f;

void ReadFlockVector(const EntityProperties& bag, const std::string& name, glm::vec3& value) {
    if (!bag.Has(name + "X")) return;
    // The vector is read into a temporary and copied only after all three coordinates pass, so one
    // bad coordinate leaves the default untouched. For example, (600, 200000, 600) is refused as a
    // whole because of its middle value.
    const glm::vec3 read = Vector(bag, name);
    for (int i = 0; i < 3; ++i) {
        if (std::isfinite(read[i]) && std::fabs(read[i]) <= kFarthestFlight) continue;
        Log::Write("A BIRD_FLOCK's \"" + name + "\" is not a place within " + LogNumber(kFarthestFlight) +
                   "; it stays (" + LogNumber(value.x) + ", " + LogNumber(value.y) + ", " + LogNumber(value.z) + ").");
        return;
    }
    value = read;
}

Entity* BuildBirdFlock(EntityProperties& bag) {
    const int count = ReadBirdCount(bag);
    float avoidRadius = 130.0f;
    ReadFloatKey(bag, "BIRD_FLOCK", "avoidRadius", avoidRadius);
    glm::vec3 maxBounds(550.0f, 500.0f, 550.0f), minBounds(-550.0f, -300.0f, -550.0f);
    // By default the flock starts at the very point that it is given as the centre to avoid.
    glm::vec3 avoidCenter(0.0f, -150.0f, 600.0f), start(0.0f, -150.0f, 600.0f);
    ReadFlockVector(bag, "maxBounds", maxBounds);
    ReadFlockVector(bag, "minBounds", minBounds);
    ReadFlockVector(bag, "avoidCenter", avoidCenter);
    ReadFlockVector(bag, "start", start);
    auto* flock = new BirdFlock();
    // The four vectors have the same type, so the compiler cannot notice a swap: the maximum comes
    // before the minimum, and the start before the centre to avoid.
    flock->SetParameters(count, maxBounds, minBounds, start, avoidCenter, avoidRadius);
    return flock;
}

Entity* BuildVine(EntityProperties& bag) {
    const char* tag = "VINE";
    int id = -1;
    if (bag.Has("id")) {
        id = bag.GetInt("id");
        // A number that is not whole is recognised by an int reading of -1 beside a different
        // float. The id then stays -1, the same value a vine without an id is given.
        if (id == -1 && bag.GetFloat("id") != -1.0f)
            Log::Write("A VINE's \"id\" is not a whole number; it takes a random one.");
    }
    VineParameters params;
    // A vine may have a single section, but needs at least 3 segments.
    params.sections = ReadVineCount(bag, "sections", 10, 1, Vine::kMostSections);
    params.segments = ReadVineCount(bag, "segments", 5, 3, Vine::kMostSegments);
    ReadFloatKey(bag, tag, "radius", params.radius);
    // The limit is on the size without the sign, so a radius of -5 is kept.
    if (std::fabs(params.radius) > 1000.0f) {
        Log::Write("A VINE's \"radius\" " + LogNumber(params.radius) + " is beyond 1000; it is made 1.");
        params.radius = 1.0f;
    }
    ReadFloatKey(bag, tag, "falloff", params.falloff);
    // This only logs: the value is kept and passed on. The negated form makes a NaN count as not
    // above 0.
    if (!(params.falloff > 0.0f)) Log::Write("A VINE's \"falloff\" is not above 0; its tip is not tapered.");
    ReadSwitchKey(bag, "startClosed", params.startClosed);
    if (bag.HasList("nodes")) {
        params.nodes = bag.GetNodes("nodes");
    } else {
        // This branch serves both an absent list and one of the wrong form, and only the second is
        // logged. Both take the default path.
        if (bag.Has("nodes")) Log::Write("A VINE's \"nodes\" is not a list of [x, y, z]; it climbs straight up.");
        params.nodes = DefaultVinePath();
    }
    auto* vine = new Vine(id);
    vine->SetPath(params);
    return vine;
}

}  // namespace

// The records of the nature kinds.
void RegisterNatureRecords() {
    // The builders are local to this file, so this table is the only way for a record to reach
    // them; a new kind needs its line here as well as its function. Nothing is built yet, as the
    // calls only hand over function pointers.
    RegisterEntityBuilder(EnumDefinitions::CLOTH, BuildCloth);
    RegisterEntityBuilder(EnumDefinitions::FLAG, BuildFlag);
    RegisterEntityBuilder(EnumDefinitions::ROPE, BuildRope);
    RegisterEntityBuilder(EnumDefinitions::WIRE, BuildWire);
    RegisterEntityBuilder(EnumDefinitions::WATERVOLUME, BuildWaterVolume);
    RegisterEntityBuilder(EnumDefinitions::WATERMESH, BuildWaterMesh);
    RegisterEntityBuilder(EnumDefinitions::WATERCOLUMN, BuildWaterColumn);
    RegisterEntityBuilder(EnumDefinitions::WATERFALL, BuildWaterfall);
    RegisterEntityBuilder(EnumDefinitions::WATERSURFACE, BuildWaterSurface);
    RegisterEntityBuilder(EnumDefinitions::RIVERSURFACE, BuildRiverSurface);
    RegisterEntityBuilder(EnumDefinitions::LOWPOLY_WATER, BuildLowPolyWater);
    RegisterEntityBuilder(EnumDefinitions::VINE, BuildVine);
    RegisterEntityBuilder(EnumDefinitions::WINDSOCK, BuildWindsock);
    RegisterEntityBuilder(EnumDefinitions::SPIDERWEB, BuildSpiderweb);
    RegisterEntityBuilder(EnumDefinitions::BIRD_FLOCK, BuildBirdFlock);
}
