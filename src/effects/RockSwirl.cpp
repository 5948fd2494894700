/*
 * Hands its work to the shared SwirlChunks helpers: the constructor builds the chunks once, and
 * each update tints them before moving them with this object's phase.
 */
#include "effects/RockSwirl.h"

#include "effects/SwirlChunks.h"

RockSwirl::RockSwirl(float scaleOfChunks) : swirlScale(scaleOfChunks), phase(SwirlChunks::RandomPhase()) {
    typeName = "ROCKSWIRL";
    SwirlChunks::Build(*this, swirlScale);
}

RockSwirl::~RockSwirl() = default;

void RockSwirl::Update(float dt) {
    Entity3D::Update(dt);
    SwirlChunks::Tint(*this);
    SwirlChunks::Orbit(*this, phase, dt);
}

void RockSwirl::WriteJSON(JsonWriter& writer) { SwirlChunks::WriteRecord(writer, *this, "ROCKSWIRL", swirlScale); }
