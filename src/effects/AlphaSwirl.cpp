/*
 * Leaves building, tinting, orbiting and saving the chunks to SwirlChunks; the object keeps the
 * scale and a phase that starts at random and is handed to Orbit on each update.
 */
#include "effects/AlphaSwirl.h"

#include "effects/SwirlChunks.h"

AlphaSwirl::AlphaSwirl(float scaleOfChunks) : swirlScale(scaleOfChunks), phase(SwirlChunks::RandomPhase()) {
    typeName = "ALPHASWIRL";
    SwirlChunks::Build(*this, swirlScale);
}

AlphaSwirl::~AlphaSwirl() = default;

void AlphaSwirl::Update(float dt) {
    Entity3D::Update(dt);
    SwirlChunks::Tint(*this);
    SwirlChunks::Orbit(*this, phase, dt);
}

void AlphaSwirl::WriteJSON(JsonWriter& writer) { SwirlChunks::WriteRecord(writer, *this, "ALPHASWIRL", swirlScale); }
