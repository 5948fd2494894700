#pragma once
#include <string>
#include <vector>

struct FactoryNormal;

// The rules of the factory exterior that need no scene: where the orbit may
// turn, what a drag or the stick makes of the view angle, which side a port
// unlocks, where the end of a factory leads and how long its steps take.
// Every function takes what it needs and keeps nothing.
class ExteriorOrbit {
public:
    static constexpr float kRadius = 600.0f;
    static constexpr float kTwoPi = 6.28318530718f;
    // Pixels of drag that turn the view once round.
    static constexpr float kDragPerTurn = 1600.0f;

    // The angle of side i: atan2(z, x) of its direction less the offset.
    static float SideAngle(const FactoryNormal& side, float normalOffset);
    // The whole-turn wrap into [0, 2 pi); anything not finite gives 0.
    static float Wrap(float angle);
    // A drag dx pixels long from the press turns the view from startAngle by
    // at most 0.99 of a side step, either way.
    static float DragAngle(float startAngle, float dx, size_t sideCount);
    // The left stick turns the view only past half its throw.
    static float StickAngle(float angle, float stickX, float dt);
    // The angle held within the arc of unlocked sides [S + 0.1, E]; with
    // every side unlocked (or none there) only wrapped.
    static float Bound(float angle, const std::vector<FactoryNormal>& sides, float normalOffset);

    // The side a port arrival unlocks: the opposite index for a hex port,
    // none (-1) for an elevator, else its own; -1 when there are no sides.
    static int SideToUnlock(bool hex, bool elevator, int portSide, int sideCount);
    // The save key of an unlocked side.
    static std::string UnlockKey(const std::string& label, int side);

    // Where the end of a factory leads: "" for a label with no end.
    static std::string EndDestination(const std::string& label);
    // Where a vehicle trip leads: "" when the label has no such trip.
    static std::string DepartureDestination(const std::string& label);
    static std::string ReturnDestination(const std::string& label);
    // The hub index for a destination; 0 for any other name.
    static unsigned HubIndex(const std::string& destination);
    // Seconds from the start of a label's end chain to FinishFactory; a
    // negative value: no chain.
    static float ChainLength(const std::string& label);
    // Seconds of the label's intro; negative: no intro.
    static float IntroLength(const std::string& label);

    // The track position after dt, wrapped by the track's length only when
    // that is positive and finite.
    static float AdvanceMusic(float position, float dt, float length);
    // A frame time fit to use: NaN and negative give 0, huge ones are capped.
    static float SafeDt(float dt);
};
