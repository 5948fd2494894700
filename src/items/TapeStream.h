#pragma once
#include "nature/Rope.h"

// The loose ribbon of tape that spills from the deck of the final scene: a
// rope of forty particles pinned at both ends, from its origin down to
// (0, -5, 1), gathered at the origin until it is let go. Switched on, it
// shows, gets one small upward kick and waves its first twenty particles by
// a sine; the rest follow through the constraints. Switched off, it hides
// and the kick is armed again.
class TapeStream : public Rope {
public:
    TapeStream();
    ~TapeStream() override;

    void Update(float dt) override;
    void SetActive(bool on) { active = on; }
    // The same, as a completion holder runs it.
    void SetFlowing() { active = true; }

    // Particles 0 to kWaving - 1 wave; the far ones only follow.
    static constexpr int kWaving = 20;

    bool active = false;
    bool kicked = false;
    float wavePhase = 0.0f;
};
