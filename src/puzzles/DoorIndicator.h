#pragma once
#include <string>

#include "audio/AudioManager.h"
#include "puzzles/DoorLock.h"

// A door lock opened by power through a wire rather than by a gem. Its id
// is a random one, so it is keyed by the number of the door it guards.
// Losing power relocks it; its saved key stays.
class DoorIndicator : public DoorLock {
public:
    DoorIndicator();
    ~DoorIndicator() override;

    // Not the lock's: no hover, no focus, no clicks; the lock's two lights
    // sit either side of it.
    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    // On: unlocks and opens its door; the key is saved and the sound played
    // when it turns unlocked, not on every powered frame. Off: relocks.
    void OnPowered(bool on) override;
    // Power opens it, never a gem.
    bool CanUse(Entity3D* item) override;
    void InsertGem(Entity3D* item, bool instant, bool openDoor) override;
    // "LOCK_" + room + "_" + door index + "_UNLOCKED".
    std::string DoorUnlockedKey() const;

    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;
};
