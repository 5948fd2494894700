#pragma once
#include "nature/WavingObject.h"

// A tuft of grass that sways and flutters sideways near its top; the player
// can drag it over, and letting go throws off a burst of leaves. Scene
// files make it with "WAVING_GRASS".
class WavingGrass : public WavingObject {
public:
    WavingGrass();
    ~WavingGrass() override;

    void WriteJSON(JsonWriter& writer) override;
    void OnRelease() override;
};
