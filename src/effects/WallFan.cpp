/*
 * Builds a wall fan out of child entities and turns its blades. The constructor makes the parts
 * and hands them to AddChild, Update spins the blades and repaints frame and blades from the fan's
 * own material, and WriteJSON stores the constructor's one choice with the material and transform.
 */
#include "effects/WallFan.h"

#include <cmath>

#include "app/Log.h"
#include "render/ResourceManager.h"

namespace {

constexpr float kHalfTurn = 3.14159265f;

}  // namespace

WallFan::WallFan(bool bladesOnly) : bladesOnly(bladesOnly) {
    typeName = "WALL_FAN";
    ResourceManager* resources = ResourceManager::GetInstance();
    if (!bladesOnly) {
        blackout = new Entity3D();
        blackout->SetModel(resources->GetModel("doorBlackout"));
        blackout->material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
        blackout->material.SetUnlit(true);
        blackout->SetScale(0.025f, 0.0135f, 1.0f);
        blackout->SetPosition(0.0f, -1.75f, 0.0f);
        blackout->pickingColor = pickingColor;
        AddChild(blackout);

        fanFrame = new Entity3D();
        fanFrame->SetModel(resources->GetModel("fanFrame"));
        fanFrame->SetRotation(0.0f, kHalfTurn, 0.0f);
        fanFrame->pickingColor = pickingColor;
        AddChild(fanFrame);
    }
    blades = new Entity3D();
    blades->SetModel(resources->GetModel("fanBlades"));
    blades->SetRotation(0.0f, kHalfTurn, 0.0f);
    blades->pickingColor = pickingColor;
    AddChild(blades);
}

WallFan::~WallFan() = default;

void WallFan::Update(float dt) {
    // A NaN added to the angle would stay there for good, so such a frame is skipped, and logged
    // once per fan. A frame of 0.016 s turns the blades by 4 x 0.016 = 0.064 radians.
    if (std::isfinite(dt)) {
        // Kept within a turn, so the angle keeps its precision however long
        // the fan runs.
        blades->rotation.z = std::fmod(blades->rotation.z + kBladeSpeed * dt, 2.0f * kHalfTurn);
    } else if (!badTimeReported) {
        badTimeReported = true;
        Log::Write("A WALL_FAN was given a frame time of " + LogNumber(dt) + "; its blades stand still for it.");
    }
    // fanFrame is null with bladesOnly. The blackout is left out so that it keeps its unlit black.
    if (fanFrame) fanFrame->SetMaterial(material);
    blades->SetMaterial(material);
}

void WallFan::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("WALL_FAN");
    writer.Key("bladesOnly");
    writer.Bool(bladesOnly);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
