#include "world/DecorativeRecords.h"

#include <algorithm>
#include <cmath>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "effects/BetaWeb.h"
#include "effects/BlueColony.h"
#include "effects/BlueDistributor.h"
#include "effects/BannerDisplay.h"
#include "effects/FactoryPlume.h"
#include "effects/LeafGobo.h"
#include "effects/MetaballPlane.h"
#include "effects/MorphColony.h"
#include "effects/NoiseScreen.h"
#include "effects/NoiseSky.h"
#include "effects/NoiseTube.h"
#include "effects/OutdoorDisplay.h"
#include "effects/PulsarSpiralSection.h"
#include "effects/RotatingDebris.h"
#include "effects/RotatingSpiralSection.h"
#include "effects/ScanDisplaceObject.h"
#include "effects/ScanObject.h"
#include "effects/SpiralPulsar.h"
#include "effects/SpiralTopSection.h"
#include "effects/StaticWire.h"
#include "effects/TwinkleVolume.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/RecordKeys.h"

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

Entity* BuildScanDisplaceObject(EntityProperties& bag) {
    const char* const tag = "SCANDISPLACEOBJECT";
    const ScanKeys keys = ReadScanKeys(bag, tag);
    float magnitude = 18.0f, uvScale = 60.0f, scrollX = 1.0f, scrollY = 1.0f, waveSpeed = 1.0f;
    ReadFloatKey(bag, tag, "displaceMagnitude", magnitude);
    ReadFloatKey(bag, tag, "uvScale", uvScale);
    // The texture coordinates are divided by it.
    if (uvScale == 0.0f) {
        Log::Write("A SCANDISPLACEOBJECT's \"uvScale\" is 0; it stays 60.");
        uvScale = 60.0f;
    }
    std::string texture = "waterfall_displace";
    if (bag.Has("displaceTexture")) {
        if (!bag.GetString("displaceTexture").empty())
            texture = bag.GetString("displaceTexture");
        else
            Log::Write("A SCANDISPLACEOBJECT's \"displaceTexture\" is no name; it stays \"waterfall_displace\".");
    }
    if (bag.Has("scrollSpeedX")) {
        scrollY = 0.0f;
        ReadFloatKey(bag, tag, "scrollSpeedX", scrollX);
        ReadFloatKey(bag, tag, "scrollSpeedY", scrollY);
    }
    glm::vec3 wavelength(1.0f), waveamplitude(1.0f);
    ReadScanVectorGroup(bag, tag, "wavelength", wavelength);
    ReadScanVectorGroup(bag, tag, "waveamplitude", waveamplitude);
    ReadFloatKey(bag, tag, "waveSpeed", waveSpeed);

    auto* scan = new ScanDisplaceObject(magnitude, uvScale, texture, scrollX, scrollY);
    ApplyScanKeys(scan, keys);
    scan->waveSpeed = waveSpeed;
    scan->SetWavelength(wavelength.x, wavelength.y, wavelength.z);
    scan->SetWaveAmplitude(waveamplitude.x, waveamplitude.y, waveamplitude.z);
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
}
