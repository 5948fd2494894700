#pragma once
#include <set>
#include <string>
#include <vector>

#include "audio/SoundHandle.h"
#include "puzzles/KeyedAngle.h"
#include "scene/Entity3D.h"

class ValveWheel;

// The judge of one room's valve puzzle: every frame it checks whether the
// keys of its wheels meet as its rule wants and drives the room's water
// (volumes, drains, drips, a waterfall, a light, doors) to match. What it
// drives is fixed by its id, 1 to 7, one room each; 7 reads the five
// cylinder flags instead of wheels. It owns nothing: the wheels and the
// water are its room's children, found again every frame, so a room short
// of them only loses those steps (each logged once).
class ValvePuzzleController : public Entity3D {
public:
    ValvePuzzleController(int id, std::vector<int> ids);
    ~ValvePuzzleController() override;

    // Runs the puzzle only; the controller has no looks to update.
    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    void RunPuzzle(float dt);
    bool IsWheelSatisfied(const ValveWheel* wheel) const;
    // Whether key k of wheel w and key j of wheel o point at each other:
    // the wheels in line within 1.0, each key within 45 degrees of the
    // other wheel. Keys or angles that are no finite numbers never meet.
    static bool KeysMeet(const glm::vec3& wPosition, float wAngle, const KeyedAngle& k, const glm::vec3& oPosition,
                         float oAngle, const KeyedAngle& j);

    void AddWheel(ValveWheel* wheel);
    // The room loader drops a wheel that leaves the room before it goes.
    void RemoveWheel(const ValveWheel* wheel);
    const std::vector<int>& GetWheelIDs() const { return wheelIDs; }
    const std::vector<ValveWheel*>& GetWheels() const { return wheels; }

    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    int id;

private:
    // Wheels first to last solved, tested in order; false, logged once,
    // when the controller has fewer wheels.
    bool Solved(std::size_t last);
    void Missing(const std::string& what);

    std::vector<int> wheelIDs;
    std::vector<ValveWheel*> wheels;  // not owned; the room's children
    std::set<std::string> reported;
};
