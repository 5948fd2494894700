#pragma once
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "puzzles/LinearConstraint.h"
#include "scene/Entity3D.h"

class InteractiveCog;
class RoomHost;

// A straight rail on a room wall with a gear the player slides along it;
// where the gear stops it may mesh with the room's gears. Power that
// reaches the slide over a wire goes to its gear. The gear's place is saved
// when the room is left and put back when it is entered. The gear rides on
// the embedded constraint, a damped slider without gravity whose far point
// keeps within half the rail of the centre.
//
// Owns its parts (children) and its constraint; the room state is only
// pointed at.
class CogSlide : public Entity3D {
public:
    // A length that is no number above 0 up to 1000 is 10, logged.
    CogSlide(const std::string& cogModel, float length);
    ~CogSlide() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void OnPowered(bool on) override;
    // The room is left: the gear's place along the rail is saved, and a
    // hand on the gear lets go.
    void SaveState() override;
    // The room is entered: the saved place, when there is one, is taken.
    void LoadState() override;

    // The room name + "_COGSLIDE_" + id; the room name is "NULL" while the
    // slide stands in no room.
    std::string SaveKey() const;
    // The gear's place: particle B and its previous position at particle
    // A + (offset, 0, 0).
    void SetLinearPosition(float offset);

    InteractiveCog* GetCog() const { return armCog; }
    Entity3D* GetRail() const { return armModel; }
    Entity3D* GetCogCap() const { return capModel; }
    Entity3D* GetEndCapA() const { return endCapA; }
    Entity3D* GetEndCapB() const { return endCapB; }
    float GetLength() const { return length; }
    const glm::vec3& GetCapOffset() const { return capOffset; }
    bool IsHovered() const { return hovered; }

    static constexpr float kLongest = 1000.0f;
    // Where the room's name for the save key comes from; the puzzles do not
    // know rooms. Null, or an empty name, gives "NULL".
    using RoomNamer = std::string (*)(const Entity* room);
    static RoomNamer roomNameOf;

    RoomHost* navigationState = nullptr;  // not owned
    LinearConstraint constraint;
    int id = -1;
    bool grabbing = false;
    glm::vec2 grabStart{0.0f};
    glm::vec3 grabEndPosition{0.0f};

private:
    void Drag(float dt);
    void UpdateHover();

    float length;
    bool hovered = false;
    glm::vec3 capOffset{0.0f};
    InteractiveCog* armCog = nullptr;  // owned child
    Entity3D* armModel = nullptr;      // owned child
    Entity3D* capModel = nullptr;      // owned child
    Entity3D* endCapA = nullptr;       // owned child
    Entity3D* endCapB = nullptr;       // owned child
};
