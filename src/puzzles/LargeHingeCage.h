#pragma once
#include "puzzles/HingeCage.h"

// The two-hinged cage: it takes two magnets at once to open. Under one it
// hangs tilted on the other hinge and shakes; under none, or once both
// open it, it eases back to hanging straight, a tenth of the way a frame.
class LargeHingeCage : public HingeCage {
public:
    // How near in x an arrived head must hang to bear on the cage.
    static constexpr float kReach = 8.0f;
    // The tilt of a cage held by one magnet, about 1.1 half turns.
    static constexpr float kTilt = 3.455752f;

    LargeHingeCage();
    ~LargeHingeCage() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void UpdateAttraction(float dt) override;

    void SetSecondMagnet(ElectroMagnet* newMagnet) { secondMagnet = newMagnet; }

    bool held = false;
    Entity3D* secondHinge = nullptr;        // owned as a child
    ElectroMagnet* secondMagnet = nullptr;  // not owned
};
