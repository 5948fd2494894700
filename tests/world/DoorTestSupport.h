#pragma once
// The door tests' world without a window: a recording GL backend under the
// game's resource manager, run in a temporary working directory whose res/
// is the shipped one (so the save store writes there, not into the tree),
// the shared tween clock, and every door sound recorded instead of played.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scene/InteractionOwner.h"
#include "app/EnumDefinitions.h"
#include "audio/AudioManager.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "render/ResourceManager.h"
#include "scene/ParticleTestSupport.h"
#include "scene/SceneManager.h"
#include "states/RoomNavigationState.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"
#include "world/Door.h"
#include "world/Factory.h"
#include "world/Room.h"

struct PlayedSound {
    std::string name;
    float volume;
    float pan;
};

inline std::vector<PlayedSound>& PlayedSounds() {
    static std::vector<PlayedSound> sounds;
    return sounds;
}

inline bool WasPlayed(const std::string& name) {
    for (const PlayedSound& s : PlayedSounds())
        if (s.name == name) return true;
    return false;
}

inline SoundHandle RecordSound(const std::string& name, int, float volume, float pan) {
    PlayedSounds().push_back({name, volume, pan});
    return nullptr;
}

// The mouse button as the bindings see it this frame.
inline void SetClick(bool down) {
    InputState* input = InputState::GetInstance();
    input->leftRaw = input->leftNow = down;
    input->leftBefore = false;
}

// A temporary directory that sees the shipped res/ through a link.
struct LinkedResources {
    LinkedResources() {
        std::filesystem::create_directory_symlink(std::string(HARROWTONE_SOURCE_DIR) + "/res", dir.File("res"));
    }
    TempDir dir;
};

class DoorWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnumDefinitions::Register();
        LoadInputBindings();
        GameIO::GetInstance()->Erase();
        PlayedSounds().clear();
        Door::playSound = &RecordSound;
        InteractionOwner::Clear();
        InputState::GetInstance()->inputMode = 0;
    }
    void TearDown() override {
        Door::playSound = &AudioManager::PlaySound;
        InteractionOwner::Clear();
        SetClick(false);
        GameIO::GetInstance()->Erase();
        ResourceManager::GetInstance()->Release();
    }

    // Runs the tween engine on in steps of a frame.
    static void Advance(float seconds) {
        const int frames = static_cast<int>(seconds / 0.01f + 0.5f);
        for (int i = 0; i < frames; ++i) AdvanceTweenClock(0.01);
    }

    LinkedResources resources;
    ScopedWorkingDirectory cwd{resources.dir.Path()};
    RecordingGL gl;
    TweenClockSync clock;
    LogCapture log;
};

// Two rooms of one factory, a door in each leading to the other, and the
// stand-in room state showing the first. The rooms outlive the state, as
// the factory's rooms do.
struct TwoRooms {
    explicit TwoRooms(EnumDefinitions::HingeType kind) {
        first->name = "room_a";
        second->name = "room_b";
        for (Room* r : {first.get(), second.get()}) {
            r->factory = &factory;
            factory.rooms.push_back(r);
        }
        door = AddDoor(*first, kind, 1, "room_b", 0);
        arrival = AddDoor(*second, EnumDefinitions::SWING_RIGHT_IN, 0, "room_a", 1);
        // The state starts in the other room, so this room's door is as
        // built when the test enters.
        state = std::make_unique<RoomNavigationState>(&factory, "", nullptr, "room_b");
        state->EnterRoom(first.get(), nullptr);
        // The start walked in through room_b's door, which holds the view for
        // half a second; the tests begin after that.
        state->busy = false;
    }
    ~TwoRooms() {
        state.reset();
        factory.rooms.clear();  // the rooms are the test's
    }

    static Door* AddDoor(Room& room, EnumDefinitions::HingeType kind, int id, const std::string& to, int toDoor) {
        auto* d = new Door("");
        d->Setup(kind, id, &room, toDoor, 0.0f, 0.0f, 0.0f, to);
        d->parentRoom = &room;
        room.AddChild(d);
        room.doors.push_back(d);
        return d;
    }

    SceneManager* Scene() const { return state->GetScene(); }

    // Puts the colour under the cursor and clicks on it with one update.
    void ClickOn(Entity3D* part, Door* which = nullptr) {
        Scene()->pickedColors = {part->pickingColor};
        InteractionOwner::Clear();
        SetClick(true);
        (which ? which : door)->Update(0.01f);
        SetClick(false);
    }

    Factory factory;
    std::unique_ptr<Room> first = std::make_unique<Room>();
    std::unique_ptr<Room> second = std::make_unique<Room>();
    Door* door;
    Door* arrival;
    std::unique_ptr<RoomNavigationState> state;
};
