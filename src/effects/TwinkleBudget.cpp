/*
 * Shares one count among volumes: with 300 left and 500 wanted, 300 are made, none remain, and
 * only the first shortfall is logged.
 */
#include "effects/TwinkleBudget.h"

#include <string>

#include "app/Log.h"
#include "effects/TwinkleVolume.h"

void TwinkleBudget::Generate(TwinkleVolume& volume) {
    const int made = volume.GenerateAtMost(left);
    left -= made;
    if (volume.WantedTwinkles() > made && !reported) {
        reported = true;
        Log::Write("The scene's twinkle volumes ask for more than " + std::to_string(kPerSceneFile) +
                   " twinkles in all; the rest are not made.");
    }
}
