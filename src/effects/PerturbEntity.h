#pragma once
#include "effects/PerturbedModel.h"

// A model that wobbles: its vertices are pulled towards force points that
// drift over a sphere about its origin, and it is drawn as any lit model.
class PerturbEntity : public PerturbedModel {
public:
    PerturbEntity(float speed, float globalRadius, int forceCount, float globalStrength, float globalOffset);
    ~PerturbEntity() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
};
