#pragma once
#include <string>

#include "app/EnumDefinitions.h"
#include "items/UsableEntity.h"

class Callback;
class InteractiveCog;
class RoomHost;

// A peg onto which the player puts a gear, dragged from the inventory or
// carried in the first-person area. The gear is animated onto the peg;
// seated, it gives way to a turning cog that meshes with the room's (or
// the area's cog group's) other cogs, and from then on the peg passes that
// cog's power on to its own wires every frame. Which gear sits on the peg
// is saved under its room and id.
//
// Owns its peg model (a child), the gear put on it and the cog that stands
// in for the gear. The cog is a child of the peg, never of the room, so no
// list the room hands out (a gear puzzle's cogs) ever holds it; in the
// first-person area it is also entered in the cog group's list, which it
// leaves before it is deleted.
class CogPeg : public UsableEntity {
public:
    explicit CogPeg(int id);
    ~CogPeg() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    // Only while empty: a gear of an accepted size, or a carried cog of any.
    bool CanUse(Entity3D* item) override;
    void Use(Entity3D* item) override;

    // Takes the gear (and owns it): instant seats it at once and silently.
    // The key is saved with the gear's size whenever the peg has a room
    // state, whatever save says.
    virtual void InsertCog(Entity3D* cog, bool instant, bool save);
    // Nothing while a gear is going in. toInventory hands the gear back to
    // the room state's inventory; without one it is deleted, as it is
    // otherwise. save writes "NULL" to the key.
    virtual void RemoveCog(bool toInventory, bool save);
    virtual void SetCanUnsolve(bool on);
    // Reaching UNLOCKED builds the turning cog; save has no effect here.
    virtual void SetLockState(EnumDefinitions::LockState state, bool save);

    void SetAccepts(bool small, bool medium, bool large);
    // The room the peg stands in: the turning cog's neighbours, and the
    // room's own slot of its room state, which a gear released later reads.
    void SetRoom(Entity* newRoom, const std::string& name, RoomHost* const* host);
    // room + "_COGPEG" + id + "_SOLVEDWITH".
    static std::string SolvedWithKey(const std::string& room, int id);
    // The size of the gear on the peg (the gear's, else the cog's model);
    // empty while the peg is empty.
    std::string SolvedWith() const;
    int GetID() const { return id; }
    Entity3D* GetInsertedCog() const { return insertedCog; }
    InteractiveCog* GetActiveCog() const { return activeCog; }
    EnumDefinitions::LockState GetLockState() const { return lockState; }

    Entity3D* pegModel = nullptr;  // a child
    bool acceptsSmall = true;
    bool acceptsMedium = true;
    bool acceptsLarge = true;
    bool canUnsolve = true;
    Callback* pendingCallback = nullptr;  // the tween owner's
    EnumDefinitions::LockState lockState = EnumDefinitions::LOCKED;
    Entity3D* insertedCog = nullptr;      // owned; a child until seated
    InteractiveCog* activeCog = nullptr;  // owned; a child
    Entity* room = nullptr;               // not owned
    std::string roomName;
    RoomHost* const* roomHost = nullptr;  // the room's slot
    int id;

private:
    // Out of the cog group's list, out of the scene and the peg's children,
    // then deleted.
    void DiscardActiveCog();
    // Out of the peg's children (and the scene's roots), not deleted.
    void Detach(Entity* child);
    void SaveSolvedWith(const std::string& value);
};
