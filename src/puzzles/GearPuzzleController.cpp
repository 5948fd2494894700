/*
 * Turns the state of the watched gears into the brightness of two lamps, afresh on each frame.
 * Update finds the lamps and tubes in the scene, asks RuleHolds about rule slots 0 to 2 and hands
 * each verdict to Lamp, which eases the light towards it. Lights and tubes are not remembered
 * between frames; the gear pointers are, so a gear has to be taken out with RemoveCog before it is
 * deleted.
 */
#include "puzzles/GearPuzzleController.h"

#include <algorithm>
#include <utility>

#include "puzzles/InteractiveCog.h"
#include "scene/Light.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"

namespace {

const char* RuleName(GearRuleType type) {
    switch (type) {
        case MOVINGCW: return "MOVINGCW";
        case MOVINGCCW: return "MOVINGCCW";
        case NOTMOVING: return "NOTMOVING";
        default: return "MOVINGANY";
    }
}

}  // namespace

GearPuzzleController::GearPuzzleController(int controllerId, std::vector<int> ids)
    : id(controllerId), cogIds(std::move(ids)) {
    typeName = "GEAR_PUZZLE_CONTROLLER";
    visible = false;
    drawnInPickingPass = false;
}

GearPuzzleController::~GearPuzzleController() = default;

void GearPuzzleController::AddCog(InteractiveCog* cog) {
    if (cog) cogs.push_back(cog);
}

void GearPuzzleController::RemoveCog(const InteractiveCog* cog) {
    // Takes out every entry for the gear, so one that was added twice leaves no pointer behind.
    cogs.erase(std::remove(cogs.begin(), cogs.end(), cog), cogs.end());
}

void GearPuzzleController::AddRule(int cogId, int type) {
    rules.push_back({cogId, static_cast<GearRuleType>(type)});
}

const InteractiveCog* GearPuzzleController::Find(int cogId) const {
    // Searched from the back, so that of two gears with one id the one added later answers.
    for (auto it = cogs.rbegin(); it != cogs.rend(); ++it)
        if (*it && (*it)->GetID() == cogId) return *it;
    return nullptr;
}

bool GearPuzzleController::IsCogTurning(int cogId) const {
    const InteractiveCog* cog = Find(cogId);
    return cog && cog->IsTurning();
}

float GearPuzzleController::GetCogSpeed(int cogId) const {
    const InteractiveCog* cog = Find(cogId);
    return cog ? cog->speed : 0.0f;
}

bool GearPuzzleController::CheckRule(int cogId, int type) const {
    switch (type) {
        case MOVINGANY: return IsCogTurning(cogId);
        // The sign of the speed counts only while the gear turns. One that turns at speed 0 meets
        // MOVINGANY but neither direction.
        case MOVINGCW: return IsCogTurning(cogId) && GetCogSpeed(cogId) > 0.0f;
        case MOVINGCCW: return IsCogTurning(cogId) && GetCogSpeed(cogId) < 0.0f;
        // An id without a gear counts as not turning, so this rule holds for it.
        case NOTMOVING: return !IsCogTurning(cogId);
        default: return false;
    }
}

bool GearPuzzleController::RuleHolds(std::size_t index) const {
    return index < rules.size() && CheckRule(rules[index].id, rules[index].type);
}

// The outputs are written only on a find, so the caller must pass them in as null. Until both
// sides are filled, a later light replaces an earlier one on its side: with x -50, -40 and -10 in
// that order, the left is the one at -40.
void GearPuzzleController::FindLamps(Light*& left, Light*& right, Entity3D*& leftTube,
                                     Entity3D*& rightTube) const {
    if (SceneManager* held = AttachedScene())
        for (SpotLight* light : held->spotLights) {
            if (!light) continue;
            (light->position.x < kSideX ? left : right) = light;
            if (left && right) break;
        }
    if (!parent) return;
    for (Entity* child : parent->children) {
        auto* tube = dynamic_cast<Entity3D*>(child);
        if (!tube || tube->wantedModelName != "fluorescentEmissive") continue;
        (tube->position.x < kSideX ? leftTube : rightTube) = tube;
        if (leftTube && rightTube) break;
    }
}

void GearPuzzleController::Lamp(Light* light, Entity3D* tube, bool on) {
    if (!light) return;
    const float current = light->GetCurrentIntensity();
    // The flash belongs to a lamp that comes on from dark; one still fading out is relit without
    // it.
    if (on && current < 0.001f)
        if (SceneManager* held = AttachedScene()) held->FlashBrightness(2.0f, 1.0f);
    // Closes a tenth of the remaining gap on each call: lit from 0, the first step gives 0.115.
    light->intensity = current + 0.1f * ((on ? kLit : 0.0f) - current);
    if (!tube) return;
    // Read again after the write, so that the tube's grey follows the light's new intensity.
    const float glow = light->GetCurrentIntensity();
    tube->material.unlit = on;
    tube->material.SetColor(Color(glow, glow, glow, 1.0f));
}

void GearPuzzleController::Update(float) {
    if (id != 1) return;
    Light *left = nullptr, *right = nullptr;
    Entity3D *leftTube = nullptr, *rightTube = nullptr;
    FindLamps(left, right, leftTube, rightTube);
    // The third rule comes first and returns, so that the other two cannot dim a lamp it has lit.
    if (RuleHolds(2)) {
        Lamp(left, leftTube, true);
        Lamp(right, rightTube, true);
        return;
    }
    Lamp(right, rightTube, RuleHolds(0));
    Lamp(left, leftTube, RuleHolds(1));
}

void GearPuzzleController::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("GEAR_PUZZLE_CONTROLLER");
    writer.Key("id");
    writer.Int(id);
    writer.Key("ids");
    writer.StartArray();
    for (int cogId : cogIds) writer.Int(cogId);
    writer.EndArray();
    writer.Key("rules");
    writer.StartArray();
    for (const GearRule& rule : rules) {
        writer.StartObject();
        writer.Key("id");
        writer.Int(rule.id);
        writer.Key("type");
        writer.String(RuleName(rule.type));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}
