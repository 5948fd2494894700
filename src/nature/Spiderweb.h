#pragma once
#include "nature/Cloth.h"

// A textured cloth square stretched in a corner: held along its top edge
// and its right edge, sagging under a weak gravity and trembling in a faint
// sway. Its links only pull, so it hangs slack where nothing stretches it.
// Scene files make it with "SPIDERWEB"; it has no keys of its own.
class Spiderweb : public Cloth {
public:
    static constexpr unsigned kSide = 6;

    Spiderweb();
    ~Spiderweb() override;

    // The fixed size and sway, the cloth's grid and mesh through the
    // virtual table, then the pins moved to the top row and the right
    // column.
    void Setup();

    // Only the kind and the place: the look comes from the constructor.
    void WriteJSON(JsonWriter& writer) override;
    // One sweep; a link shorter than its rest length is left alone.
    void RelaxConstraints(float dt) override;

    // Whether the particle of a side x side grid is held.
    static bool Held(unsigned index, unsigned side);
};
