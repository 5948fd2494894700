#pragma once
#include <set>
#include <string>

#include "scene/Entity3D.h"

// An invisible object that carries behaviour belonging to one room only,
// chosen by its id and run only in the room it was made for: 0 lights the
// dome of the hex factory's d2 room when power reaches it; 1 mirrors the
// wall switch of the triangle factory's b1 room onto b2's wires, banner and
// power splitter. Everything it drives is looked up afresh each frame among the
// room's children and lights; it owns nothing and saves nothing.
class Dummy : public Entity3D {
public:
    explicit Dummy(int id);
    ~Dummy() override;

    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;
    // The controller ignores its own transform, so a file written back
    // without one still loads the same.
    void UpdateMatrix() override;
    void WriteJSON(JsonWriter& writer) override;
    // Kept in the entity's powered flag; wires call it every frame.
    void OnPowered(bool on) override;

    // The rooms lie above the puzzles, so the world gives the two things the
    // controller needs of them: the name of a room, and another room of the
    // same factory by name (null when there is none).
    using RoomName = std::string (*)(const Entity* room);
    using FactoryRoom = Entity* (*)(const Entity* room, const std::string& name);
    static RoomName roomNameOf;
    static FactoryRoom factoryRoomOf;

    // Whether a controller of this id does anything anywhere.
    static bool HasBehaviour(int id);

    int id;

private:
    void UpdateDomeLight(Entity* room);
    void UpdateSwitchMirror(Entity* room);
    // Each missing thing is logged once per controller.
    void Missing(const std::string& what);

    std::set<std::string> reported;
};
