#pragma once
#include "nature/WavingObject.h"

// A tree whose crown sways above its trunk; the player can drag it over,
// and letting go throws off a burst of leaves. Scene files make it with
// "WAVING_TREE".
class WavingTree : public WavingObject {
public:
    WavingTree();
    ~WavingTree() override;

    // Its model, its three wave keys, its look and its place.
    void WriteJSON(JsonWriter& writer) override;
    void OnRelease() override;
};
