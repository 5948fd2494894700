#include "world/NatureRecords.h"

#include <cmath>
#include <string>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "nature/Cloth.h"
#include "nature/Drain.h"
#include "nature/Flag.h"
#include "nature/Rope.h"
#include "nature/Vine.h"
#include "nature/WaterVolume.h"
#include "nature/Waterfall.h"
#include "nature/Wire.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"

namespace {

std::string Number(float value) {
    std::string text = std::to_string(value);
    // "12.700000" reads as the file wrote it: "12.7".
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// A float key read only when present; anything but a number leaves the
// default, logged.
void ReadFloat(const EntityProperties& bag, const char* tag, const char* key, float& value) {
    if (!bag.Has(key)) return;
    if (!bag.HasNumber(key)) {
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not a number; it stays " + Number(value) + ".");
        return;
    }
    value = bag.GetFloat(key);
}

// A grid side: a number cut to a whole one toward zero, within the cloth's
// sides; the cut is made in floats, where a huge or negative value is still
// what the file said.
void ReadSide(const EntityProperties& bag, const char* tag, const char* key, unsigned& side) {
    if (!bag.Has(key)) return;
    if (!bag.HasNumber(key)) {
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not a number; it stays " + std::to_string(side) +
                   ".");
        return;
    }
    const float value = bag.GetFloat(key);
    const float whole = std::trunc(value);
    if (whole >= Cloth::kMinSide && whole <= Cloth::kMaxSide) {
        side = static_cast<unsigned>(whole);
        return;
    }
    side = whole < Cloth::kMinSide ? Cloth::kMinSide : Cloth::kMaxSide;
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" " + Number(value) + " is outside " +
               std::to_string(Cloth::kMinSide) + " to " + std::to_string(Cloth::kMaxSide) + "; it is made " +
               std::to_string(side) + ".");
}

// The keys a cloth and a flag share, with their defaults.
struct ClothKeys {
    unsigned width = 9, height = 5;
    float swayMagnitude = 0.005f, swayTurnSpeed = 0.001f, gravityMagnitude = 0.1f;

    ClothKeys(const EntityProperties& bag, const char* tag) {
        ReadSide(bag, tag, "width", width);
        ReadSide(bag, tag, "height", height);
        ReadFloat(bag, tag, "swayMagnitude", swayMagnitude);
        ReadFloat(bag, tag, "swayTurnSpeed", swayTurnSpeed);
        ReadFloat(bag, tag, "gravityMagnitude", gravityMagnitude);
    }
};

Entity* BuildCloth(EntityProperties& bag) {
    const ClothKeys keys(bag, "CLOTH");
    auto* cloth = new Cloth();
    cloth->SetParameters(keys.swayMagnitude, keys.width, keys.height, keys.swayTurnSpeed, keys.gravityMagnitude);
    return cloth;
}

void ReadSwitch(const EntityProperties& bag, const char* key, bool& value) {
    if (bag.Has(key)) value = bag.GetBool(key);
}

Entity* BuildFlag(EntityProperties& bag) {
    const ClothKeys keys(bag, "FLAG");
    bool allCorners = false;
    ReadSwitch(bag, "anchorAllCorners", allCorners);
    auto* flag = new Flag();
    flag->SetParameters(keys.swayMagnitude, keys.width, keys.height, keys.swayTurnSpeed, keys.gravityMagnitude,
                        allCorners);
    return flag;
}

glm::vec3 Vector(const EntityProperties& bag, const std::string& name) {
    return glm::vec3(bag.GetFloat(name + "X"), bag.GetFloat(name + "Y"), bag.GetFloat(name + "Z"));
}

void ReadZLimit(const EntityProperties& bag, Rope& rope) {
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
    params.color = Color(bag.GetFloat("colorR"), bag.GetFloat("colorG"), bag.GetFloat("colorB"), 1.0f);
    rope->Setup(bag.GetFloat("length"), bag.GetFloat("connectionLength"), params);
    ReadZLimit(bag, *rope);
    return rope;
}

void ReadIndex(const EntityProperties& bag, const char* key, int& value) {
    if (!bag.Has(key)) return;
    if (bag.HasNumber(key) && bag.GetInt(key) == -1 && bag.GetFloat(key) != -1.0f) {
        Log::Write(std::string("A WIRE's \"") + key + "\" is not a whole number; the end stays loose.");
        return;
    }
    value = bag.GetInt(key);
}

Entity* BuildWire(EntityProperties& bag) {
    float length = 30.0f, connectionLength = 1.0f;
    RopeParameters params;
    params.thickness = 0.5f;
    params.swayMagnitude = 0.001f;
    params.swayTurnSpeed = 2.0f;
    params.gravityMagnitude = 1.0f;
    params.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    ReadFloat(bag, "WIRE", "length", length);
    ReadFloat(bag, "WIRE", "connectionLength", connectionLength);
    if (bag.Has("startX")) params.start = Vector(bag, "start");
    if (bag.Has("endX")) params.end = Vector(bag, "end");
    ReadFloat(bag, "WIRE", "thickness", params.thickness);
    ReadSwitch(bag, "startAnchor", params.startAnchor);
    ReadSwitch(bag, "endAnchor", params.endAnchor);
    ReadFloat(bag, "WIRE", "swayMag", params.swayMagnitude);
    ReadFloat(bag, "WIRE", "swayTurn", params.swayTurnSpeed);
    ReadFloat(bag, "WIRE", "gravity", params.gravityMagnitude);
    auto* wire = new Wire();
    wire->Setup(length, connectionLength, params);
    if (bag.Has("middleAnchorPositionX")) wire->SetMiddleAnchor(Vector(bag, "middleAnchorPosition"));
    ReadIndex(bag, "sourceIndex", wire->sourceIndex);
    ReadIndex(bag, "destinationIndex", wire->destinationIndex);
    ReadFloat(bag, "WIRE", "speed", wire->speed);
    if (!std::isfinite(wire->speed)) {
        Log::Write("A WIRE's \"speed\" is no number; it is made 1.");
        wire->speed = 1.0f;
    }
    ReadSwitch(bag, "useLights", wire->useLights);
    ReadSwitch(bag, "normalizeLights", wire->normalizeLights);
    ReadZLimit(bag, *wire);
    return wire;
}

// The box and the starting level; the look's keys wait for the real water.
Entity* BuildWaterVolume(EntityProperties& bag) {
    glm::vec3 size(5.0f, 5.0f, 5.0f);
    if (bag.Has("dimensionX")) size = Vector(bag, "dimension");
    float start = 1.0f;
    ReadFloat(bag, "WATERVOLUME", "startFilledAmount", start);
    if (!std::isfinite(start) || start < 0.0f || start > 1.0f) {
        Log::Write("A WATERVOLUME's \"startFilledAmount\" is not a number from 0 to 1; it starts full.");
        start = 1.0f;
    }
    return new WaterVolume(size, start);
}

Entity* BuildDrain(EntityProperties& bag) { return new Drain(bag.GetBool("state")); }
Entity* BuildWaterfall(EntityProperties&) { return new Waterfall(); }
Entity* BuildVine(EntityProperties&) { return new Vine(); }

}  // namespace

// The records of the nature kinds.
void RegisterNatureRecords() {
    RegisterEntityBuilder(EnumDefinitions::CLOTH, BuildCloth);
    RegisterEntityBuilder(EnumDefinitions::FLAG, BuildFlag);
    RegisterEntityBuilder(EnumDefinitions::ROPE, BuildRope);
    RegisterEntityBuilder(EnumDefinitions::WIRE, BuildWire);
    RegisterEntityBuilder(EnumDefinitions::WATERVOLUME, BuildWaterVolume);
    RegisterEntityBuilder(EnumDefinitions::DRAIN, BuildDrain);
    RegisterEntityBuilder(EnumDefinitions::WATERFALL, BuildWaterfall);
    RegisterEntityBuilder(EnumDefinitions::VINE, BuildVine);
}
