#pragma once

// The seed rule shared by the noise screen and the noise sky: the timer runs
// down by the frame time and, each time it reaches 0, is wound up again by
// one period while a new seed is drawn, so a long frame draws several seeds
// in a row and only the last stays.
//
// A period that is not a finite number above 0 would never let the timer get
// back above 0: such a period draws one seed per update instead, and says so
// once (through reported, which the caller keeps). A period so small against
// the time owed that it would take more than kMaxSeedsPerUpdate draws to
// catch up starts the timer afresh after that many.
struct NoiseSeedClock {
    static constexpr int kMaxSeedsPerUpdate = 1024;
    // tag names the kind in the log line ("NOISE_SCREEN").
    static void Step(float dt, float period, float& timer, float& seed, bool& reported, const char* tag);
};
