#include "world/NatureRecords.h"

#include <cmath>
#include <string>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "nature/Cloth.h"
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

Entity* BuildCloth(EntityProperties& bag) {
    unsigned width = 9, height = 5;
    float swayMagnitude = 0.005f, swayTurnSpeed = 0.001f, gravityMagnitude = 0.1f;
    ReadSide(bag, "CLOTH", "width", width);
    ReadSide(bag, "CLOTH", "height", height);
    ReadFloat(bag, "CLOTH", "swayMagnitude", swayMagnitude);
    ReadFloat(bag, "CLOTH", "swayTurnSpeed", swayTurnSpeed);
    ReadFloat(bag, "CLOTH", "gravityMagnitude", gravityMagnitude);
    auto* cloth = new Cloth();
    cloth->SetParameters(swayMagnitude, width, height, swayTurnSpeed, gravityMagnitude);
    return cloth;
}

}  // namespace

void RegisterNatureRecords() { RegisterEntityBuilder(EnumDefinitions::CLOTH, BuildCloth); }
