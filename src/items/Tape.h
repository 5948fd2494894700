#pragma once
#include <memory>
#include <string>

#include "app/EnumDefinitions.h"
#include "items/Pickup.h"

class Callback;
class RoomHost;

// One cassette. It lies in a room as a collectable item (spinning, growing
// under the cursor); collected, it is recorded as owned, the deck rises into
// view and 1.5 s later the deck takes it and plays its world. Afterwards it
// lives on the tape shelf, from which it can be played again. Its name is
// the name of its world: "res/json/tapes/" + name + ".json" gives its skin.
class TapeCollection;

class Tape : public Pickup {
public:
    // owner: the room state whose deck and shelf the tape uses; every
    // caller passes null, the room state is found at collection.
    Tape(RoomHost* owner, const std::string& name);
    ~Tape() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void OnPickedUp() override;

    std::string GetName() const { return name; }
    // "TAPE_" + the name upper-cased + "_STATE": below 0 (or absent) not
    // owned, 0 owned, k >= 1 warped by the magnetic field k - 1.
    static std::string StateKeyOf(const std::string& tapeName);
    // Writes 0 to the tape's state key, saved at once, unless it already
    // holds 0 or more.
    static void MarkOwned(const std::string& tapeName);
    // The skin named by the world file's "skin", or null (logged) when the
    // name is not plain or the file, its "skin" or the texture is missing.
    static Texture2D* LoadSkin(const std::string& tapeName);

    // How a tape finds what it needs of the room it lies in, which it cannot
    // name: the room's state, and the room's own reaction to the collection.
    // The world connects both; unset, a tape has no room.
    static RoomHost* (*roomHostOf)(Entity* parent);
    static void (*onCollectedInRoom)(Entity* parent);

    std::string name;
    RoomHost* owner = nullptr;  // not owned
    EnumDefinitions::TapeLocation location = EnumDefinitions::IN_WORLD;
    // A tape shown rather than offered (the orientation's): its spin eases
    // out and the pointer neither grows nor collects it.
    bool holdStill = false;
    // The shelf that keeps this tape's place, and whether it still lives: a
    // tape lent to the deck can be deleted with it, and the shelf must then
    // forget it rather than read it.
    TapeCollection* shelf = nullptr;
    std::weak_ptr<char> shelfAlive;

private:
    // The room state that the cursor answers to: the owner once collected,
    // before that the parent room's state.
    RoomHost* ViewHost() const;

    Callback* pendingCallback = nullptr;  // made by tweenOwner
};

// The tape name of a tape id ("forest" for TAPE_FOREST); empty for any
// other number.
std::string TapeNameOf(int tapeId);
