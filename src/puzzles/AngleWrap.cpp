#include "puzzles/AngleWrap.h"

#include <cmath>
#include <string>

#include "app/Log.h"

namespace {

// The float turn, as counting down by turns subtracts it: fmod by it is exact,
// so whole turns of it come out as whole turns.
const double kTurn = static_cast<double>(6.2831853f);

bool Finite(float angle, const char* what) {
    if (std::isfinite(angle)) return true;
    Log::Write(std::string(what) + " was not a finite number; it is set to 0.");
    return false;
}

}  // namespace

float WrapTurns(float angle, const char* what) {
    if (!Finite(angle, what)) return 0.0f;
    double wrapped = std::fmod(static_cast<double>(angle), kTurn);
    if (wrapped < 0.0) wrapped += kTurn;
    if (wrapped == 0.0) wrapped = 0.0;  // never -0
    float result = static_cast<float>(wrapped);
    // Rounding to float may land exactly on a whole turn.
    if (result >= static_cast<float>(kTurn)) result = 0.0f;
    return result;
}

float WrapTurnsUpToOne(float angle, const char* what) {
    if (!Finite(angle, what)) return 0.0f;
    if (angle >= 0.0f && angle <= static_cast<float>(kTurn)) return angle;
    if (angle < 0.0f) return WrapTurns(angle, what);
    const float wrapped = WrapTurns(angle, what);
    return wrapped == 0.0f ? static_cast<float>(kTurn) : wrapped;
}
