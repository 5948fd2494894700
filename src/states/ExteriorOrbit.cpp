/*
 * Plain arithmetic and lookups for the factory's outside view, with no state kept between calls.
 * An input angle from a drag or the stick goes through Bound, which finds the arc of unlocked
 * sides with SideAngle and hands back a wrapped angle. The label lookups answer an unknown label
 * with an empty string or a negative length, which callers have to test before using the result.
 */
#include "states/ExteriorOrbit.h"

#include <algorithm>
#include <cmath>

#include "world/Factory.h"

// A direction holding a NaN would make the angle NaN too, so it is replaced by 0 before it can
// reach Bound's loops.
float ExteriorOrbit::SideAngle(const FactoryNormal& side, float normalOffset) {
    const float angle = std::atan2(side.z, side.x) - normalOffset;
    return std::isfinite(angle) ? angle : 0.0f;
}

float ExteriorOrbit::Wrap(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    float a = std::fmod(angle, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    // fmod of a value just under a whole turn can round up to it.
    if (a >= kTwoPi) a = 0.0f;
    return a;
}

// The drag is measured from the press, not from the last frame. With 4 sides a step is about
// 1.571, so 200 pixels turn the view by 0.785, while 800 pixels would give 3.142 and are held to
// 1.555.
float ExteriorOrbit::DragAngle(float startAngle, float dx, size_t sideCount) {
    if (sideCount == 0 || !std::isfinite(dx)) return startAngle;
    const float step = kTwoPi / static_cast<float>(sideCount);
    const float d = dx / kDragPerTurn * kTwoPi;
    const float sign = d < 0.0f ? -1.0f : 1.0f;
    return startAngle + sign * std::min(std::fabs(d), 0.99f * step);
}

float ExteriorOrbit::StickAngle(float angle, float stickX, float dt) {
    // Written as a negated comparison so that a NaN stick value also leaves the angle alone.
    if (!(std::fabs(stickX) > 0.5f)) return angle;
    return angle - stickX * dt;
}

float ExteriorOrbit::Bound(float angle, const std::vector<FactoryNormal>& sides, float normalOffset) {
    float a = Wrap(angle);
    const size_t count = sides.size();
    bool anyLocked = false;
    for (const FactoryNormal& side : sides) anyLocked = anyLocked || !side.unlocked;
    if (count == 0 || !anyLocked) return a;

    float s = 0.0f, e = 0.0f;
    bool previousLocked = !sides[count - 1].unlocked;
    // Runs one index past the end, so the change between the last side and side 0 is seen as well.
    // If there are several unlocked arcs, the last start and the last end found are the ones used.
    for (size_t i = 0; i <= count; ++i) {
        const size_t index = i % count;
        const bool locked = !sides[index].unlocked;
        if (locked && !previousLocked) {
            const size_t before = index == 0 ? count - 1 : index - 1;
            e = SideAngle(sides[before], normalOffset);
        } else if (!locked && previousLocked) {
            s = SideAngle(sides[index], normalOffset);
        }
        previousLocked = locked;
    }
    while (s > e) s -= kTwoPi;
    // An angle inside the arc stays, also where the arc runs over the wrap
    // (the stored angle is always in [0, 2 pi), the arc may start below 0).
    float inside = a;
    while (inside >= s + kTwoPi) inside -= kTwoPi;
    while (inside < s) inside += kTwoPi;
    if (inside >= s + 0.1f && inside <= e) return Wrap(inside);
    while (std::fabs(s - a) > kTwoPi) a += s > a ? kTwoPi : -kTwoPi;
    if (a < s + 0.1f) a = s + 0.1f;
    while (std::fabs(e - a) > kTwoPi) a += e > a ? kTwoPi : -kTwoPi;
    // The end is applied after the start and so wins. With a single unlocked side s equals e, the
    // arc with its 0.1 margin is empty, and the view comes to rest on e.
    if (a > e) a = e;
    return Wrap(a);
}

int ExteriorOrbit::SideToUnlock(bool hex, bool elevator, int portSide, int sideCount) {
    if (sideCount <= 0 || elevator) return -1;
    if (portSide < 0 || portSide >= sideCount) return -1;
    // The outer remainder keeps side 0 at 0: of 6 sides, port side 2 gives 4 and port side 0 gives
    // 6 % 6 = 0.
    if (hex) return (sideCount - portSide) % sideCount;
    return portSide;
}

std::string ExteriorOrbit::UnlockKey(const std::string& label, int side) {
    return label + "_NORMAL_" + std::to_string(side) + "_UNLOCKED";
}

std::string ExteriorOrbit::EndDestination(const std::string& label) {
    if (label == "FACTORY0") return "triangleFactory";
    if (label == "FACTORY1") return "hexFactory";
    if (label == "FACTORY2") return "cylinderFactory";
    if (label == "FACTORY3") return "spiralFactory";
    return "";
}

std::string ExteriorOrbit::DepartureDestination(const std::string& label) {
    if (label == "FACTORY0") return "triangleFactory";
    if (label == "FACTORY1") return "hexFactory";
    return "";
}

std::string ExteriorOrbit::ReturnDestination(const std::string& label) {
    return label == "FACTORY1" ? "SquareFactory" : "";
}

unsigned ExteriorOrbit::HubIndex(const std::string& destination) {
    if (destination == "hexFactory") return 1;
    if (destination == "cylinderFactory") return 2;
    if (destination == "spiralFactory") return 3;
    return 0;
}

float ExteriorOrbit::ChainLength(const std::string& label) {
    if (label == "FACTORY0") return 25.0f;
    if (label == "FACTORY1") return 21.0f;
    if (label == "FACTORY2") return 22.0f;
    if (label == "FACTORY3") return 25.0f;
    return -1.0f;
}

float ExteriorOrbit::IntroLength(const std::string& label) {
    if (label == "FACTORY0") return 19.0f;
    if (label == "FACTORY1") return 13.0f;
    if (label == "FACTORY2" || label == "FACTORY3" || label == "FACTORY4") return 15.0f;
    return -1.0f;
}

float ExteriorOrbit::AdvanceMusic(float position, float dt, float length) {
    float p = position + dt;
    if (!std::isfinite(p)) return 0.0f;
    // The overshoot is carried over: 9.9 plus 0.2 on a 10 second track gives 0.1.
    if (length > 0.0f && std::isfinite(length) && p >= length) p = std::fmod(p, length);
    return p;
}

float ExteriorOrbit::SafeDt(float dt) {
    if (!(dt > 0.0f)) return 0.0f;
    return std::min(dt, 0.25f);
}
