/*
 * Carries two meters as children and on each Update places them, hands them the two values as
 * targets and passes its power state on.
 */
#include "puzzles/PowerSplitter.h"

#include "puzzles/PowerIndicator.h"

PowerSplitter::PowerSplitter() {
    typeName = "POWER_SPLITTER";
    wantedModelName = "powerBox";
    lowerIndicator = new PowerIndicator();
    AddChild(lowerIndicator);
    upperIndicator = new PowerIndicator();
    AddChild(upperIndicator);
}

PowerSplitter::~PowerSplitter() = default;

void PowerSplitter::Update(float dt) {
    Entity3D::Update(dt);
    // Pushed every frame, so poweredOut is the field to change; a SetPowered call from elsewhere
    // lasts only until the next Update.
    SetPowered(poweredOut);
    lowerIndicator->position = glm::vec3(0.5f, -1.35f, 3.0f);
    upperIndicator->position = glm::vec3(0.5f, 1.35f, 3.0f);
    upperIndicator->target = upperValue;
    lowerIndicator->target = lowerValue;
}

void PowerSplitter::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("POWER_SPLITTER");
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
