#pragma once

#include "nature/WavingObject.h"

class Callback;

// A large head with separate eyes and teeth. It stands still; the waving
// object's bend serves it only to glitch: while glitched, now and then the
// head jerks sideways and eases back in half a second. The eyes and teeth
// are plain children and do not bend with it.
class HumanHead : public WavingObject {
public:
    HumanHead();
    ~HumanHead() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    void SetGlitched(bool on) { glitched = on; }
    // The glitch's tween has eased the bend back to nothing.
    void EndGlitch() { glitching = false; }

    // The chance, drawn each calm frame, that a glitched head jerks.
    static constexpr float kGlitchChance = 0.01f;
    static constexpr float kGlitchSeconds = 0.5f;

    bool glitching = false;
    bool glitched = false;
    Entity3D* eyes = nullptr;   // a child
    Entity3D* teeth = nullptr;  // a child
    Callback* glitchCallback = nullptr;  // held by the tween owner
};
