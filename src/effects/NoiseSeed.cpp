/*
 * Runs a timer down by the frame time and picks a random seed whenever it is used up.
 */
#include "effects/NoiseSeed.h"

#include <cmath>
#include <string>

#include "app/Log.h"
#include "app/Random.h"

void NoiseSeedClock::Step(float dt, float period, float& timer, float& seed, bool& reported, const char* tag) {
    // Written as a negation so that a NaN period, which fails every comparison, lands here too.
    if (!(period > 0.0f) || !std::isfinite(period)) {
        if (!reported) {
            Log::Write(std::string("A ") + tag + "'s seed period is " + LogNumber(period) +
                       ", not a number above 0; it draws a new seed every frame.");
            reported = true;
        }
        seed = RandomFloat(0.0f, 1.0f);
        return;
    }
    timer -= dt;
    // A frame time that is no number would leave the timer none for good.
    if (!std::isfinite(timer)) timer = 0.0f;
    // With period 0.5 and a timer at -1.1, three draws bring it to 0.4.
    for (int draws = 0; timer <= 0.0f; ++draws) {
        if (draws == kMaxSeedsPerUpdate) {
            timer = period;
            break;
        }
        timer += period;
        seed = RandomFloat(0.0f, 1.0f);
    }
}
