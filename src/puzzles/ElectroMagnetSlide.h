#pragma once
#include "puzzles/GrowSlide.h"

class ElectroMagnet;

// The grow slide's rail without its lights, carrying a magnet that hangs
// from the unit: the unit travels as the slide's does, and the magnet's
// rope is held at the unit, so the head swings after it. The magnet is
// lowered from the start and has no other offset to go to; the lever of
// its room energises it.
//
// The magnet is a child of the unit, placed in world space.
class ElectroMagnetSlide : public GrowSlide {
public:
    ElectroMagnetSlide(float ropeLength, float length, float startProgress);
    ~ElectroMagnetSlide() override;

    // The slide's update, then the rope held at the unit; the first time
    // the whole rope is brought there at rest.
    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    ElectroMagnet* GetMagnet() const { return magnet; }
    bool IsRopePlaced() const { return ropePlaced; }

private:
    ElectroMagnet* magnet = nullptr;  // a child of the unit
    bool ropePlaced = false;
};
