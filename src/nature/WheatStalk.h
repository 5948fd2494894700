#pragma once
#include "nature/WavingObject.h"

// One stalk of wheat, lit per vertex and swaying slowly each its own way;
// it cannot be grabbed. Scene files make it with "WHEAT_STALK", and a wheat
// spiral makes many and draws them itself.
class WheatStalk : public WavingObject {
public:
    // Not waving, it stands still and draws with its material's shader.
    explicit WheatStalk(bool waving);
    ~WheatStalk() override;

    // Its tag and place only.
    void WriteJSON(JsonWriter& writer) override;
};
