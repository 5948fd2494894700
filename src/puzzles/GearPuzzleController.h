#pragma once
#include <vector>

#include "puzzles/GearRule.h"
#include "scene/Entity3D.h"

class InteractiveCog;
class Light;

// The judge of a room's gear puzzle: an unseen object that watches some of
// the room's gears and shows its verdict with the room's two lamps, a spot
// light with a glowing tube on each side of x -30. The first rule lights the
// right side, the second the left, the third both. Only the controller
// with id 1 judges; others stand idle. It saves nothing (the gears hold the
// puzzle's state) and owns nothing: the gears, lights and tubes are the
// room's.
class GearPuzzleController : public Entity3D {
public:
    GearPuzzleController(int id, std::vector<int> cogIds);
    ~GearPuzzleController() override;

    // Judges only: the controller has no looks to update.
    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    void AddCog(InteractiveCog* cog);
    // The room loader drops a gear that leaves the room before it goes.
    void RemoveCog(const InteractiveCog* cog);
    void AddRule(int cogId, int type);
    // A rule of no known type never holds.
    bool CheckRule(int cogId, int type) const;
    // The last watched gear of that id turns: by its own motor, driven by a
    // neighbour, or on a wire's power. False when no gear has the id.
    bool IsCogTurning(int cogId) const;
    // Its signed speed (above 0 clockwise); 0 when no gear has the id.
    float GetCogSpeed(int cogId) const;

    int GetID() const { return id; }
    const std::vector<int>& GetCogIDs() const { return cogIds; }
    const std::vector<InteractiveCog*>& GetCogs() const { return cogs; }
    const std::vector<GearRule>& GetRules() const { return rules; }

    static constexpr float kSideX = -30.0f;
    static constexpr float kLit = 1.15f;

private:
    const InteractiveCog* Find(int cogId) const;
    // Rule number index holds; a room file with fewer rules has none there.
    bool RuleHolds(std::size_t index) const;
    void FindLamps(Light*& left, Light*& right, Entity3D*& leftTube, Entity3D*& rightTube) const;
    void Lamp(Light* light, Entity3D* tube, bool on);

    int id;
    std::vector<int> cogIds;
    std::vector<InteractiveCog*> cogs;  // not owned; the room's children
    std::vector<GearRule> rules;
};
