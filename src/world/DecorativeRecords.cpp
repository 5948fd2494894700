#include "world/DecorativeRecords.h"

#include <algorithm>
#include <cmath>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "effects/BetaWeb.h"
#include "effects/BlueColony.h"
#include "effects/BlueDistributor.h"
#include "effects/BannerDisplay.h"
#include "effects/ElevatorBackground.h"
#include "effects/EmitterFrame.h"
#include "effects/FactoryPlume.h"
#include "effects/FogVolume.h"
#include "effects/PerturbDisplaceEntity.h"
#include "effects/PerturbEntity.h"
#include "effects/WallFan.h"
#include "effects/HorizonRing.h"
#include "effects/LeafGobo.h"
#include "effects/LightCube.h"
#include "effects/LightSnake.h"
#include "effects/MetaballPlane.h"
#include "effects/MorphColony.h"
#include "effects/NoiseScreen.h"
#include "effects/NoiseSky.h"
#include "effects/NoiseTube.h"
#include "effects/OutdoorDisplay.h"
#include "effects/PathTube.h"
#include "effects/PulsarSpiralSection.h"
#include "effects/RainbowRibbon.h"
#include "effects/Road.h"
#include "effects/RotatingDebris.h"
#include "effects/RotatingSpiralSection.h"
#include "effects/ScanDisplaceObject.h"
#include "effects/ScanObject.h"
#include "effects/AlphaSwirl.h"
#include "effects/RockSwirl.h"
#include "effects/SlideshowPlane.h"
#include "effects/SpinCliff.h"
#include "effects/SpiralPulsar.h"
#include "effects/SpiralTopSection.h"
#include "effects/StaticWire.h"
#include "effects/TwinkleVolume.h"
#include "world/Door.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/RecordKeys.h"
#include "world/Room.h"

namespace {

// Its twinkles are made by the objects reader, after the shared keys.
Entity* BuildTwinkleVolume(EntityProperties& bag) {
    auto* volume = new TwinkleVolume();
    const char* tag = "TWINKLE_VOLUME";
    ReadFloatKey(bag, tag, "width", volume->width);
    ReadFloatKey(bag, tag, "height", volume->height);
    ReadFloatKey(bag, tag, "depth", volume->depth);
    ReadFloatKey(bag, tag, "density", volume->density);
    ReadFloatKey(bag, tag, "alpha", volume->alpha);
    ReadFloatKey(bag, tag, "twinkleScale", volume->twinkleScale);
    ReadSwitchKey(bag, "falloff", volume->falloff);
    ReadFloatKey(bag, tag, "moveMagnitude", volume->moveMagnitude);
    ReadFloatKey(bag, tag, "moveSpeed", volume->moveSpeed);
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

// A layout box or a rate: the group the flattening split into key + "X",
// "Y", "Z", read when its X is there; a missing Y or Z reads 0. A component
// that is no number (which no file can write, but code can) leaves the
// default, logged: a web would otherwise find it changed on every update.
glm::vec3 ReadLayoutVector(const EntityProperties& bag, const char* tag, const char* key, const glm::vec3& fallback) {
    const std::string name(key);
    if (!bag.Has(name + "X")) return fallback;
    const glm::vec3 value(bag.GetFloat(name + "X"), bag.GetFloat(name + "Y"), bag.GetFloat(name + "Z"));
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return value;
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is no number; it stays " + LogNumber(fallback.x) + " x " +
               LogNumber(fallback.y) + " x " + LogNumber(fallback.z) + ".");
    return fallback;
}

// A box side below 0 lays out nothing, which the file hardly meant.
void NoteNegativeSides(const char* tag, const glm::vec3& box, int axes) {
    for (int a = 0; a < axes; ++a)
        if (box[a] < 0.0f) {
            Log::Write(std::string("A ") + tag + "'s \"dimension\" has a side below 0; it lays out nothing.");
            return;
        }
}

// A link count: a number cut toward zero to a whole one, within 0 and the
// web's most links per sphere (the cut is made in floats, where a huge
// value is still what the file said).
void ReadLinkCount(const EntityProperties& bag, const char* key, int& count) {
    float value = static_cast<float>(count);
    ReadFloatKey(bag, "BETAWEB", key, value);
    const float whole = std::trunc(value);
    const float most = static_cast<float>(BetaWeb::kMaxLinksPerNode);
    if (whole >= 0.0f && whole <= most) {
        count = static_cast<int>(whole);
        return;
    }
    count = whole < 0.0f ? 0 : BetaWeb::kMaxLinksPerNode;
    Log::Write(std::string("A BETAWEB's \"") + key + "\" " + LogNumber(value) + " is outside 0 to " +
               std::to_string(BetaWeb::kMaxLinksPerNode) + "; it is made " + std::to_string(count) + ".");
}

// The layout values the web and the colony share.
struct LayoutKeys {
    glm::vec3 dimension{0.0f};
    float density = 0.0f, baseRadius = 1.0f, radiusRange = 0.0f, baseScale = 1.0f;

    LayoutKeys(const EntityProperties& bag, const char* tag) {
        dimension = ReadLayoutVector(bag, tag, "dimension", dimension);
        NoteNegativeSides(tag, dimension, 3);
        ReadFloatKey(bag, tag, "density", density);
        ReadFloatKey(bag, tag, "baseRadius", baseRadius);
        ReadFloatKey(bag, tag, "radiusRange", radiusRange);
        ReadFloatKey(bag, tag, "baseScale", baseScale);
    }
};

Entity* BuildBetaWeb(EntityProperties& bag) {
    const char* tag = "BETAWEB";
    const LayoutKeys layout(bag, tag);
    float connectionScale = 1.0f, scaleRate = 0.0f, scaleMag = 0.0f, repelRadius = -1.0f;
    int minConnections = 2, maxConnections = 3;
    ReadFloatKey(bag, tag, "connectionScale", connectionScale);
    ReadLinkCount(bag, "minConnections", minConnections);
    ReadLinkCount(bag, "maxConnections", maxConnections);
    ReadFloatKey(bag, tag, "scaleRate", scaleRate);
    ReadFloatKey(bag, tag, "scaleMag", scaleMag);
    ReadFloatKey(bag, tag, "repelRadius", repelRadius);
    const glm::vec3 rotateRate = ReadLayoutVector(bag, tag, "rotateRate", glm::vec3(0.0f));
    return new BetaWeb(layout.dimension, layout.density, layout.baseRadius, layout.radiusRange, layout.baseScale,
                       connectionScale, minConnections, maxConnections, rotateRate, scaleRate, scaleMag,
                       repelRadius);
}

Entity* BuildBlueColony(EntityProperties& bag) {
    const char* tag = "BLUE_COLONY";
    const LayoutKeys layout(bag, tag);
    float speed = 1.0f, wavelength = 1.0f;
    ReadFloatKey(bag, tag, "speed", speed);
    ReadFloatKey(bag, tag, "wavelength", wavelength);
    auto* colony = new BlueColony(layout.dimension, layout.density, layout.baseRadius, layout.radiusRange,
                                  layout.baseScale, speed, wavelength);
    if (bag.Has("pointModelName")) {
        if (bag.GetString("pointModelName").empty())
            Log::Write("A BLUE_COLONY's \"pointModelName\" is no name; its points stay \"cube\".");
        else
            colony->SetPointModelName(bag.GetString("pointModelName"));
    }
    return colony;
}

// The class's own order of arguments: the area first, the model and
// texture last.
Entity* BuildBlueDistributor(EntityProperties& bag) {
    const char* tag = "BLUE_DISTRIBUTOR";
    glm::vec2 area(0.0f);
    if (bag.Has("dimensionX")) {
        area.y = bag.GetFloat("dimensionY");
        area.x = bag.GetFloat("dimensionX");
    }
    if (!std::isfinite(area.x) || !std::isfinite(area.y)) {
        Log::Write("A BLUE_DISTRIBUTOR's \"dimension\" is no number; it stays 0 x 0.");
        area = glm::vec2(0.0f);
    }
    NoteNegativeSides(tag, glm::vec3(area, 0.0f), 2);
    float density = 0.0f, baseRadius = 1.0f, radiusRange = 0.0f, baseScale = 1.0f;
    ReadFloatKey(bag, tag, "density", density);
    ReadFloatKey(bag, tag, "baseRadius", baseRadius);
    ReadFloatKey(bag, tag, "radiusRange", radiusRange);
    ReadFloatKey(bag, tag, "baseScale", baseScale);
    return new BlueDistributor(area, density, baseRadius, radiusRange, baseScale, bag.GetString("model"),
                               bag.GetString("texture"));
}

// Read before the colony is built. A "dimension" that is no single number
// (a vector arrives as three component keys) leaves 8; one past what a
// whole number holds is brought within reach first and capped by the colony.
Entity* BuildMorphColony(EntityProperties& bag) {
    float dimension = 8.0f, spacing = 0.0f, transitionTime = 2.0f, cubeTransitionDuration = 1.0f;
    ReadFloatKey(bag, "MORPH_COLONY", "dimension", dimension);
    ReadFloatKey(bag, "MORPH_COLONY", "spacing", spacing);
    ReadFloatKey(bag, "MORPH_COLONY", "transitionTime", transitionTime);
    ReadFloatKey(bag, "MORPH_COLONY", "cubeTransitionDuration", cubeTransitionDuration);
    const std::string tween = bag.Has("cubeTween") ? bag.GetString("cubeTween") : std::string();
    if (bag.HasNumber("cubeTween") || bag.HasList("cubeTween"))
        Log::Write("A MORPH_COLONY's \"cubeTween\" is no name; its cubes ease linearly.");
    else if (!tween.empty() && MorphColony::CurveOfName(tween) == 0 && tween != "LINEAR")
        Log::Write("A MORPH_COLONY's \"cubeTween\" \"" + LogValue(tween) +
                   "\" names no curve; its cubes ease linearly.");
    const int cubes = static_cast<int>(std::max(-1.0e6f, std::min(dimension, 1.0e6f)));
    auto* colony =
        new MorphColony(cubes, spacing, transitionTime, cubeTransitionDuration, MorphColony::CurveOfName(tween));
    colony->SetCubeTweenName(tween);
    return colony;
}

// Always 128 x 128; it reads no keys of its own.
Entity* BuildMetaballPlane(EntityProperties&) { return new MetaballPlane(128, 128); }

// The scan-band keys of every kind built on the scan object: read before
// construction, applied after it.
struct ScanKeys {
    float speed = 1.0f;
    float spread = 1.0f;
    float repeat = 1.0f;
    float falloff = 1.0f;
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float sineSpeed = 0.05f;
    float sineMagnitude = 10.0f;
};

// A group the flattening split into key + "X", "Y", "Z", read when its X is
// there; a missing Y or Z reads 0.
void ReadScanVectorGroup(const EntityProperties& bag, const char* tag, const char* key, glm::vec3& value) {
    const std::string name(key);
    if (!bag.Has(name + "X")) {
        if (bag.Has(name))
            Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not a list of numbers; it stays [" +
                       LogNumber(value.x) + ", " + LogNumber(value.y) + ", " + LogNumber(value.z) + "].");
        return;
    }
    value = glm::vec3(bag.GetFloat(name + "X"), bag.GetFloat(name + "Y"), bag.GetFloat(name + "Z"));
}

ScanKeys ReadScanKeys(const EntityProperties& bag, const char* tag) {
    ScanKeys keys;
    ReadFloatKey(bag, tag, "speed", keys.speed);
    ReadFloatKey(bag, tag, "spread", keys.spread);
    ReadFloatKey(bag, tag, "repeat", keys.repeat);
    ReadFloatKey(bag, tag, "falloff", keys.falloff);
    // A short or damaged colour never reaches the bag: the flattening
    // reports it and the band stays white.
    if (bag.Has("scanColorR"))
        keys.colour = Color(bag.GetFloat("scanColorR"), bag.GetFloat("scanColorG"), bag.GetFloat("scanColorB"),
                            bag.GetFloat("scanColorA"));
    ReadScanVectorGroup(bag, tag, "direction", keys.direction);
    ReadFloatKey(bag, tag, "sineSpeed", keys.sineSpeed);
    ReadFloatKey(bag, tag, "sineMagnitude", keys.sineMagnitude);
    return keys;
}

void ApplyScanKeys(ScanObject* scan, const ScanKeys& keys) {
    scan->speed = keys.speed;
    scan->spread = keys.spread;
    scan->repeat = keys.repeat;
    scan->falloff = keys.falloff;
    scan->SetScanColor(keys.colour);
    scan->SetDirection(keys.direction.x, keys.direction.y, keys.direction.z);
    scan->sineSpeed = keys.sineSpeed;
    scan->sineMagnitude = keys.sineMagnitude;
}

Entity* BuildScanObject(EntityProperties& bag) {
    const ScanKeys keys = ReadScanKeys(bag, "SCANOBJECT");
    auto* scan = new ScanObject();
    ApplyScanKeys(scan, keys);
    return scan;
}

// The keys of the kinds drawn in the screen's displacement pass, each when
// present: how far and through which texture they bend the picture, how
// its coordinates scroll and how its breathing waves.
struct DisplaceKeys {
    float magnitude = 18.0f, uvScale = 60.0f, scrollX = 1.0f, scrollY = 1.0f, waveSpeed = 1.0f;
    std::string texture;
    glm::vec3 wavelength{1.0f}, waveamplitude{1.0f};
};

DisplaceKeys ReadDisplaceKeys(EntityProperties& bag, const char* tag, const std::string& defaultTexture) {
    DisplaceKeys d;
    d.texture = defaultTexture;
    ReadFloatKey(bag, tag, "displaceMagnitude", d.magnitude);
    ReadFloatKey(bag, tag, "uvScale", d.uvScale);
    // The texture coordinates are divided by it.
    if (d.uvScale == 0.0f) {
        Log::Write(std::string("A ") + tag + "'s \"uvScale\" is 0; it stays 60.");
        d.uvScale = 60.0f;
    }
    if (bag.Has("displaceTexture")) {
        if (!bag.GetString("displaceTexture").empty())
            d.texture = bag.GetString("displaceTexture");
        else
            Log::Write(std::string("A ") + tag + "'s \"displaceTexture\" is no name; it stays \"" + defaultTexture +
                       "\".");
    }
    if (bag.Has("scrollSpeedX")) {
        d.scrollY = 0.0f;
        ReadFloatKey(bag, tag, "scrollSpeedX", d.scrollX);
        ReadFloatKey(bag, tag, "scrollSpeedY", d.scrollY);
    }
    ReadScanVectorGroup(bag, tag, "wavelength", d.wavelength);
    ReadScanVectorGroup(bag, tag, "waveamplitude", d.waveamplitude);
    ReadFloatKey(bag, tag, "waveSpeed", d.waveSpeed);
    return d;
}

Entity* BuildScanDisplaceObject(EntityProperties& bag) {
    const char* const tag = "SCANDISPLACEOBJECT";
    const ScanKeys keys = ReadScanKeys(bag, tag);
    const DisplaceKeys d = ReadDisplaceKeys(bag, tag, "waterfall_displace");

    auto* scan = new ScanDisplaceObject(d.magnitude, d.uvScale, d.texture, d.scrollX, d.scrollY);
    ApplyScanKeys(scan, keys);
    scan->waveSpeed = d.waveSpeed;
    scan->SetWavelength(d.wavelength.x, d.wavelength.y, d.wavelength.z);
    scan->SetWaveAmplitude(d.waveamplitude.x, d.waveamplitude.y, d.waveamplitude.z);
    if (bag.Has("alpha")) ReadFloatKey(bag, tag, "alpha", scan->material.alpha);
    return scan;
}

Entity* BuildNoiseScreen(EntityProperties& bag) {
    float noiseScale = 1.0f, seedTime = 1.0f;
    ReadFloatKey(bag, "NOISE_SCREEN", "noiseScale", noiseScale);
    // A period not above 0 is the screen's to deal with (and to log).
    ReadFloatKey(bag, "NOISE_SCREEN", "seedTime", seedTime);
    return new NoiseScreen(noiseScale, seedTime);
}

Entity* BuildNoiseSky(EntityProperties& bag) {
    auto* sky = new NoiseSky();
    ReadFloatKey(bag, "NOISE_SKY", "noiseSpeed", sky->noiseSpeed);
    ReadFloatKey(bag, "NOISE_SKY", "noiseScale", sky->noiseScale);
    return sky;
}

// A count read as a number and truncated; one far outside any count is held
// where the truncation stays defined, and the tube clamps it further.
int32_t ReadTubeCount(const EntityProperties& bag, const char* key, int32_t fallback) {
    float value = static_cast<float>(fallback);
    ReadFloatKey(bag, "NOISETUBE", key, value);
    if (value > 1.0e9f) return 1000000000;
    if (value < -1.0e9f) return -1000000000;
    return static_cast<int32_t>(value);
}

Entity* BuildNoiseTube(EntityProperties& bag) {
    const char* const tag = "NOISETUBE";
    float radius = 1.0f, noiseSpeed = 1.0f, scrollSpeed = 1.0f;
    ReadFloatKey(bag, tag, "radius", radius);
    const int32_t segments = ReadTubeCount(bag, "segments", 10);
    const int32_t sidecount = ReadTubeCount(bag, "sidecount", 6);
    ReadFloatKey(bag, tag, "noiseSpeed", noiseSpeed);
    ReadFloatKey(bag, tag, "scrollSpeed", scrollSpeed);
    const ScanKeys keys = ReadScanKeys(bag, tag);
    auto* tube = new NoiseTube(radius, sidecount, segments, noiseSpeed, scrollSpeed);
    ApplyScanKeys(tube, keys);
    return tube;
}

Entity* BuildRotatingSpiralSection(EntityProperties&) { return new RotatingSpiralSection(); }
Entity* BuildPulsarSpiralSection(EntityProperties&) { return new PulsarSpiralSection(); }
// The flag a pulsar section sets for its own last six: a lone pulsar
// carries a point light.
Entity* BuildSpiralPulsar(EntityProperties&) { return new SpiralPulsar(false); }
Entity* BuildSpiralTopSection(EntityProperties&) { return new SpiralTopSection(); }

// Beyond a thousand radians a second the debris is a blur at any frame
// rate; the cap also keeps speed x dt finite.
Entity* BuildRotatingDebris(EntityProperties& bag) {
    const float kMaxSpeed = 1000.0f;
    float speed = 1.0f;
    ReadFloatKey(bag, "ROTATINGDEBRIS", "speed", speed);
    if (std::fabs(speed) > kMaxSpeed) {
        Log::Write("A ROTATINGDEBRIS \"speed\" of " + LogNumber(speed) + " is held at " + LogNumber(kMaxSpeed) + ".");
        speed = std::copysign(kMaxSpeed, speed);
    }
    return new RotatingDebris(speed);
}

// "startOffset" is both where the plume's clock starts and what it writes
// back. A clock beyond a million would no longer move in a float's steps:
// it keeps only its place in the cycle.
Entity* BuildPlume(EntityProperties& bag) {
    auto* plume = new FactoryPlume();
    float offset = plume->startOffset;
    ReadFloatKey(bag, "PLUME", "startOffset", offset);
    if (std::fabs(offset) > 1.0e6f) {
        Log::Write("A PLUME's \"startOffset\" " + LogNumber(offset) + " is too large to run; only its phase is kept.");
        offset = std::fmod(offset, FactoryPlume::kStepPeriod);
    }
    if (bag.Has("startOffset")) plume->SetStartOffset(offset);
    return plume;
}

Entity* BuildBannerDisplay(EntityProperties&) { return new BannerDisplay(); }

// @lights

// A key of the light kinds read as a decimal only: written as a whole
// number it reads 0, as the kinds always read it, but that is logged, since
// the file surely meant the number. Absent, or no number, it is the default.
float ReadDecimalKey(const EntityProperties& bag, const char* tag, const char* key, float fallback) {
    if (!bag.Has(key)) return fallback;
    if (!bag.HasNumber(key) || !std::isfinite(bag.GetFloat(key))) {
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not a number; it stays " + LogNumber(fallback) +
                   ".");
        return fallback;
    }
    const float value = bag.GetFloatOnly(key);
    if (value == 0.0f && bag.GetFloat(key) != 0.0f)
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is written without a decimal point; it reads as 0.");
    return value;
}

// "mode": any number, cut toward zero; one beyond every mode is held
// where the cut stays defined (it still names no mode).
int32_t ReadLightMode(const EntityProperties& bag, const char* tag) {
    float mode = 0.0f;
    ReadFloatKey(bag, tag, "mode", mode);
    return static_cast<int32_t>(std::max(-1.0e6f, std::min(mode, 1.0e6f)));
}

// A whole-number count: a decimal reads -1 (and the snake clamps it).
int32_t ReadLightCount(const EntityProperties& bag, const char* key, int32_t fallback) {
    if (!bag.Has(key)) return fallback;
    if (!bag.HasNumber(key)) {
        Log::Write(std::string("A LIGHT_SNAKE's \"") + key + "\" is not a number; it stays " +
                   std::to_string(fallback) + ".");
        return fallback;
    }
    const int32_t value = bag.GetInt(key);
    if (value == -1 && bag.GetFloat(key) != -1.0f)
        Log::Write(std::string("A LIGHT_SNAKE's \"") + key + "\" is not a whole number; it reads as -1.");
    return value;
}

Entity* BuildLightCube(EntityProperties& bag) {
    const char* const tag = "LIGHT_CUBE";
    auto* cube = new LightCube(ReadLightMode(bag, tag));
    cube->brightness = ReadDecimalKey(bag, tag, "brightness", 1.0f);
    cube->radius = ReadDecimalKey(bag, tag, "radius", 5.0f);
    cube->rotateX = ReadDecimalKey(bag, tag, "rotateX", 0.0f);
    cube->rotateY = ReadDecimalKey(bag, tag, "rotateY", 0.0f);
    cube->rotateZ = ReadDecimalKey(bag, tag, "rotateZ", 0.0f);
    return cube;
}

// Built with the values its shape needs; the rest arrive after, so the
// first layout is made with spacing 1 and the lowest random factor 0.
Entity* BuildLightSnake(EntityProperties& bag) {
    const char* const tag = "LIGHT_SNAKE";
    float waveMagnitude = 1.0f, waveLength = 1.0f;
    const int32_t mode = ReadLightMode(bag, tag);
    ReadFloatKey(bag, tag, "waveMagnitude", waveMagnitude);
    ReadFloatKey(bag, tag, "waveLength", waveLength);
    const int32_t points = ReadLightCount(bag, "controlPointCount", 10);
    const int32_t sides = ReadLightCount(bag, "sideCount", 8);
    auto* snake = new LightSnake(mode, points, sides, waveLength, waveMagnitude);
    snake->spacing = ReadDecimalKey(bag, tag, "spacing", 1.0f);
    snake->speed = ReadDecimalKey(bag, tag, "speed", 1.0f);
    snake->brightness = ReadDecimalKey(bag, tag, "brightness", 1.0f);
    snake->radius = ReadDecimalKey(bag, tag, "radius", 5.0f);
    snake->RingRadius = ReadDecimalKey(bag, tag, "RingRadius", 16.0f);
    snake->SpiralSpread = ReadDecimalKey(bag, tag, "SpiralSpread", 1.0f);
    snake->Swirl = ReadDecimalKey(bag, tag, "Swirl", 1.0f);
    snake->SpiralDistance = ReadDecimalKey(bag, tag, "SpiralDistance", 1.0f);
    snake->SpiralSpeed = ReadDecimalKey(bag, tag, "SpiralSpeed", 1.0f);
    snake->randTime = ReadDecimalKey(bag, tag, "randTime", 1.0f);
    snake->randBottom = ReadDecimalKey(bag, tag, "randBottom", 0.0f);
    snake->SpiralDownSpeed = ReadDecimalKey(bag, tag, "SpiralDownSpeed", 1.0f);
    snake->RingRadiusSpeed = ReadDecimalKey(bag, tag, "RingRadiusSpeed", 1.0f);
    // The spiral's heights are a remainder of it: none is taken of 0.
    if (snake->SpiralDistance == 0.0f && (snake->mode == 1 || snake->mode == 2))
        Log::Write("A LIGHT_SNAKE's \"SpiralDistance\" is 0; its spiral falls without wrapping.");
    return snake;
}

// @tubes-and-ribbons

// A count read as a number and cut toward zero; one far outside any count
// is brought within reach of an integer first, and the kind holds it
// further.
int32_t ReadTruncatedCount(const EntityProperties& bag, const char* tag, const char* key, int32_t fallback) {
    float value = static_cast<float>(fallback);
    ReadFloatKey(bag, tag, key, value);
    if (value > 1.0e9f) return 1000000000;
    if (value < -1.0e9f) return -1000000000;
    return static_cast<int32_t>(value);
}

// Every key before construction, in the class's own order of arguments.
Entity* BuildPathTube(EntityProperties& bag) {
    const char* const tag = "PATHTUBE";
    float speed = 1.0f, radius = 1.0f, spacing = 1.0f;
    ReadFloatKey(bag, tag, "speed", speed);
    ReadFloatKey(bag, tag, "radius", radius);
    ReadFloatKey(bag, tag, "spacing", spacing);
    const int32_t sidecount = ReadTruncatedCount(bag, tag, "sidecount", 6);
    const int32_t controlPoints = ReadTruncatedCount(bag, tag, "controlPoints", 10);
    if (bag.Has("path") && bag.GetString("path").empty())
        Log::Write("A PATHTUBE's \"path\" is no name; the tube has no path to crawl along.");
    return new PathTube(speed, radius, bag.GetString("path"), spacing, sidecount, controlPoints);
}

Entity* BuildRainbowRibbon(EntityProperties& bag) {
    return new RainbowRibbon(ReadTruncatedCount(bag, "RAINBOWRIBBON", "segments", 20));
}

Entity* BuildRoad(EntityProperties& bag) {
    auto* road = new Road();
    ReadFloatKey(bag, "ROAD", "speed", road->speed);
    return road;
}

// @perturb-fog-fan

// The force values of both perturbed kinds. Beyond a million the pulls of
// a few forces together could pass what a float holds.
float ReadForceValue(const EntityProperties& bag, const char* tag, const char* key) {
    const float kMost = 1.0e6f;
    float value = 1.0f;
    ReadFloatKey(bag, tag, key, value);
    if (std::fabs(value) > kMost) {
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" " + LogNumber(value) + " is held at " +
                   LogNumber(std::copysign(kMost, value)) + ".");
        value = std::copysign(kMost, value);
    }
    return value;
}

struct ForceKeys {
    float speed, globalOffset, globalRadius, globalStrength;
    int forceCount = 1;

    ForceKeys(const EntityProperties& bag, const char* tag)
        : speed(ReadForceValue(bag, tag, "speed")),
          globalOffset(ReadForceValue(bag, tag, "globalOffset")),
          globalRadius(ReadForceValue(bag, tag, "globalRadius")),
          globalStrength(ReadForceValue(bag, tag, "globalStrength")) {
        // A whole number only: one written with a decimal point (or not a
        // number at all) reads -1, which makes no forces.
        if (bag.Has("forceCount")) {
            forceCount = bag.GetInt("forceCount");
            if (forceCount < 0)
                Log::Write(std::string("A ") + tag +
                           "'s \"forceCount\" is not a whole number from 0; it makes no forces.");
        }
        if (!bag.Has("model")) Log::Write(std::string("A ") + tag + " has no \"model\"; it has nothing to bend.");
    }
};

Entity* BuildPerturbEntity(EntityProperties& bag) {
    const ForceKeys keys(bag, "PERTURBENTITY");
    return new PerturbEntity(keys.speed, keys.globalRadius, keys.forceCount, keys.globalStrength, keys.globalOffset);
}

Entity* BuildPerturbDisplaceEntity(EntityProperties& bag) {
    const char* const tag = "PERTURBDISPLACEENTITY";
    const ForceKeys keys(bag, tag);
    const DisplaceKeys d = ReadDisplaceKeys(bag, tag, "waterColumn_displace");

    auto* entity = new PerturbDisplaceEntity(keys.speed, keys.globalRadius, keys.forceCount, keys.globalStrength,
                                             keys.globalOffset, d.magnitude, d.uvScale, d.texture, d.scrollX,
                                             d.scrollY);
    entity->waveSpeed = d.waveSpeed;
    entity->SetWavelength(d.wavelength.x, d.wavelength.y, d.wavelength.z);
    entity->SetWaveAmplitude(d.waveamplitude.x, d.waveamplitude.y, d.waveamplitude.z);
    if (bag.Has("alpha")) ReadFloatKey(bag, tag, "alpha", entity->material.alpha);
    return entity;
}

// The class's own order of arguments: the density, then the box.
Entity* BuildFogVolume(EntityProperties& bag) {
    float density = 1.0f;
    ReadFloatKey(bag, "FOGVOLUME", "density", density);
    const glm::vec3 box = ReadLayoutVector(bag, "FOGVOLUME", "dimension", glm::vec3(10.0f));
    if (box.x <= 0.0f || box.y <= 0.0f || box.z <= 0.0f)
        Log::Write("A FOGVOLUME's \"dimension\" has a side of 0 or less; the box shows nothing, or inside out.");
    return new FogVolume(density, box.x, box.y, box.z);
}

Entity* BuildWallFan(EntityProperties& bag) {
    bool bladesOnly = false;
    ReadSwitchKey(bag, "bladesOnly", bladesOnly);
    return new WallFan(bladesOnly);
}

// @twinkles-and-rings

// The class takes its base scale first. A base scale that is no number
// stays 1; one at or below 0 is the class's to refuse (it draws nothing and
// says so).
Entity* BuildHorizonRing(EntityProperties& bag) {
    bool ortho = false;
    ReadSwitchKey(bag, "ortho", ortho);
    float baseScale = 1.0f;
    ReadFloatKey(bag, "HORIZON_RING", "baseScale", baseScale);
    return new HorizonRing(baseScale, ortho);
}

// @swirls-and-props

// The swirl scale: "scale" when it is one number; else, from a "scale"
// array (split into "scaleX" and its siblings, which also scale the entity),
// 1 / "scaleX"; else 1. A size that cannot be used stays 1, logged.
float ReadSwirlScale(const EntityProperties& bag, const char* tag) {
    float swirlScale = 1.0f;
    if (bag.Has("scale")) {
        ReadFloatKey(bag, tag, "scale", swirlScale);
        return swirlScale;
    }
    if (!bag.Has("scaleX")) return swirlScale;
    const float x = bag.GetFloat("scaleX");
    const float inverse = 1.0f / x;
    if (std::isfinite(x) && std::isfinite(inverse)) return inverse;
    Log::Write(std::string("A ") + tag + "'s \"scale\" x " + LogNumber(x) + " gives its chunks no size; they stay 1.");
    return swirlScale;
}

Entity* BuildRockSwirl(EntityProperties& bag) { return new RockSwirl(ReadSwirlScale(bag, "ROCKSWIRL")); }
Entity* BuildAlphaSwirl(EntityProperties& bag) { return new AlphaSwirl(ReadSwirlScale(bag, "ALPHASWIRL")); }

// The picture comes through the shared "texture" key.
Entity* BuildSlideshowPlane(EntityProperties&) { return new SlideshowPlane(); }

Entity* BuildSpinCliff(EntityProperties& bag) {
    auto* cliff = new SpinCliff();
    ReadFloatKey(bag, "SPINCLIFF", "speed", cliff->speed);
    return cliff;
}

// @elevator-and-frame

// The first door of the room the background stands in: its way out once the
// ride has stopped.
void FreeFirstDoor(Entity* parent) {
    auto* room = dynamic_cast<Room*>(parent);
    if (room && !room->doors.empty() && room->doors.front()) room->doors.front()->SetEnabled(true);
}

// Each key when present. A speed beyond a million units a second is a
// blur at any frame rate; the cap keeps the pipes' travel finite.
Entity* BuildElevatorBackground(EntityProperties& bag) {
    const char* const tag = "ELEVATORBACKGROUND";
    const float kMaxSpeed = 1.0e6f;
    float speed = 1.0f, upper = 1.0f, lower = -1.0f, pipeSpread = 1.0f, pipeFreq = 0.01f, timeout = 0.01f;
    ReadFloatKey(bag, tag, "speed", speed);
    ReadFloatKey(bag, tag, "lower", lower);
    ReadFloatKey(bag, tag, "upper", upper);
    ReadFloatKey(bag, tag, "pipeSpread", pipeSpread);
    ReadFloatKey(bag, tag, "pipeFreq", pipeFreq);
    ReadFloatKey(bag, tag, "timeout", timeout);
    if (std::fabs(speed) > kMaxSpeed) {
        Log::Write("An ELEVATORBACKGROUND \"speed\" of " + LogNumber(speed) + " is held at " +
                   LogNumber(std::copysign(kMaxSpeed, speed)) + ".");
        speed = std::copysign(kMaxSpeed, speed);
    }
    auto* background = new ElevatorBackground(speed, upper, lower, pipeSpread, pipeFreq, timeout);
    background->freeFirstDoor = FreeFirstDoor;
    return background;
}

// "spread" is read whether or not it is there: 0 puts both emitters in the
// middle.
Entity* BuildEmitterFrame(EntityProperties& bag) {
    float spread = 0.0f;
    ReadFloatKey(bag, "EMITTER_FRAME", "spread", spread);
    return new EmitterFrame(spread);
}

}  // namespace

void RegisterDecorativeRecords() {
    RegisterEntityBuilder(EnumDefinitions::TWINKLE_VOLUME, BuildTwinkleVolume);
    RegisterEntityBuilder(EnumDefinitions::OUTDOOR_DISPLAY, BuildOutdoorDisplay);
    RegisterEntityBuilder(EnumDefinitions::STATIC_WIRE, BuildStaticWire);
    RegisterEntityBuilder(EnumDefinitions::LEAF_GOBO, BuildLeafGobo);
    RegisterEntityBuilder(EnumDefinitions::BETAWEB, BuildBetaWeb);
    RegisterEntityBuilder(EnumDefinitions::BLUE_COLONY, BuildBlueColony);
    RegisterEntityBuilder(EnumDefinitions::BLUE_DISTRIBUTOR, BuildBlueDistributor);
    RegisterEntityBuilder(EnumDefinitions::MORPH_COLONY, BuildMorphColony);
    RegisterEntityBuilder(EnumDefinitions::METABALL_PLANE, BuildMetaballPlane);
    RegisterEntityBuilder(EnumDefinitions::SCANOBJECT, BuildScanObject);
    RegisterEntityBuilder(EnumDefinitions::SCANDISPLACEOBJECT, BuildScanDisplaceObject);
    RegisterEntityBuilder(EnumDefinitions::NOISE_SCREEN, BuildNoiseScreen);
    RegisterEntityBuilder(EnumDefinitions::NOISE_SKY, BuildNoiseSky);
    RegisterEntityBuilder(EnumDefinitions::NOISETUBE, BuildNoiseTube);
    RegisterEntityBuilder(EnumDefinitions::ROTATING_SPIRAL_SECTION, BuildRotatingSpiralSection);
    RegisterEntityBuilder(EnumDefinitions::PULSAR_SPIRAL_SECTION, BuildPulsarSpiralSection);
    RegisterEntityBuilder(EnumDefinitions::SPIRAL_PULSAR, BuildSpiralPulsar);
    RegisterEntityBuilder(EnumDefinitions::SPIRAL_TOP_SECTION, BuildSpiralTopSection);
    RegisterEntityBuilder(EnumDefinitions::ROTATINGDEBRIS, BuildRotatingDebris);
    RegisterEntityBuilder(EnumDefinitions::PLUME, BuildPlume);
    RegisterEntityBuilder(EnumDefinitions::BANNER_DISPLAY, BuildBannerDisplay);
    // @register-lights
    RegisterEntityBuilder(EnumDefinitions::LIGHT_CUBE, BuildLightCube);
    RegisterEntityBuilder(EnumDefinitions::LIGHT_SNAKE, BuildLightSnake);
    // @register-tubes-and-ribbons
    RegisterEntityBuilder(EnumDefinitions::PATHTUBE, BuildPathTube);
    RegisterEntityBuilder(EnumDefinitions::RAINBOWRIBBON, BuildRainbowRibbon);
    RegisterEntityBuilder(EnumDefinitions::ROAD, BuildRoad);
    // @register-perturb-fog-fan
    RegisterEntityBuilder(EnumDefinitions::PERTURBENTITY, BuildPerturbEntity);
    RegisterEntityBuilder(EnumDefinitions::PERTURBDISPLACEENTITY, BuildPerturbDisplaceEntity);
    RegisterEntityBuilder(EnumDefinitions::FOGVOLUME, BuildFogVolume);
    RegisterEntityBuilder(EnumDefinitions::WALL_FAN, BuildWallFan);
    // @register-twinkles-and-rings
    RegisterEntityBuilder(EnumDefinitions::HORIZON_RING, BuildHorizonRing);
    // @register-swirls-and-props
    RegisterEntityBuilder(EnumDefinitions::ROCKSWIRL, BuildRockSwirl);
    RegisterEntityBuilder(EnumDefinitions::ALPHASWIRL, BuildAlphaSwirl);
    RegisterEntityBuilder(EnumDefinitions::SLIDESHOWPLANE, BuildSlideshowPlane);
    RegisterEntityBuilder(EnumDefinitions::SPINCLIFF, BuildSpinCliff);
    // @register-elevator-and-frame
    RegisterEntityBuilder(EnumDefinitions::ELEVATORBACKGROUND, BuildElevatorBackground);
    RegisterEntityBuilder(EnumDefinitions::EMITTER_FRAME, BuildEmitterFrame);
}
