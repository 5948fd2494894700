/*
 * Builds a clock face with two black hands made from scaled cubes and turns them a little on each
 * Update. The hands are children, so they follow the clock's own transform.
 */
#include "puzzles/Clock.h"

#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "render/ResourceManager.h"

namespace {

Entity3D* MakeHand(float width, float length) {
    auto* hand = new Entity3D();
    hand->SetModel(ResourceManager::GetInstance()->GetModel("cube"));
    hand->material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    hand->SetScale(width, length, 0.024f);
    hand->SetPosition(0.0f, 0.0f, 0.1f);
    return hand;
}

}  // namespace

Clock::Clock() {
    typeName = "CLOCK";
    ResourceManager* resources = ResourceManager::GetInstance();
    ModelData* face = resources->GetModel("clock");
    // A missing face is only logged; the hands are still made and turn.
    if (!face) Log::Write("The clock's model \"clock\" is missing; its face shows none.");
    SetModel(face);
    material.diffuseTexture = resources->GetTexture("clock_texture", true);
    shortHand = MakeHand(0.048f, 0.84f);
    longHand = MakeHand(0.028f, 1.023f);
    AddChild(shortHand);
    AddChild(longHand);
}

Clock::~Clock() = default;

void Clock::Update(float dt) {
    Entity3D::Update(dt);
    longHand->rotation.z += -rate * dt;
    // The short hand makes one turn for 24 of the long one; the minus sign turns both the same
    // way.
    shortHand->rotation.z += -rate * dt / 24.0f;
}

// The angles of the hands are not written.
void Clock::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("CLOCK");
    WriteTransformJSON(writer);
    writer.EndObject();
}
