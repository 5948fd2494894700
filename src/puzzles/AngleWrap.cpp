/*
 * Reduces an angle to a single turn, computing in double and rounding to float once at the end.
 */
#include "puzzles/AngleWrap.h"

#include <cmath>
#include <string>

#include "app/Log.h"

float WrapTurns(float angle, const char* what) {
    const double turn = 6.283185307179586;
    if (!std::isfinite(angle)) {
        Log::Write(std::string(what) + " was not a finite number; it is set to 0.");
        return 0.0f;
    }
    double wrapped = std::fmod(static_cast<double>(angle), turn);
    // fmod keeps the sign of its first argument: -1 stays -1 and becomes about 5.283 here.
    if (wrapped < 0.0) wrapped += turn;
    float result = static_cast<float>(wrapped);
    // Rounding to float may land exactly on a whole turn.
    if (result >= static_cast<float>(turn)) result = 0.0f;
    return result;
}
