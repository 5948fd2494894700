#pragma once
// The tapes' world without a window: the items' fixture (recording GL, the
// shipped res/, the driven tween clock, recorded sounds, a stand-in room
// state) with the deck's sounds recorded too, and a room state of the game
// in a stack of its own, showing one room with a tape in it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "items/Deck.h"
#include "items/ItemsTestSupport.h"
#include "items/Tape.h"
#include "items/TapeCollection.h"
#include "states/RoomNavigationState.h"
#include "ui/StateManager.h"
#include "world/ItemRecords.h"

class TapesTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        Deck::playSound = &RecordSound;
        ConnectTapesToRooms();
    }
    void TearDown() override {
        Deck::playSound = &AudioManager::PlaySound;
        ItemsTest::TearDown();
    }

    static size_t CountPlayed(const std::string& name) {
        size_t n = 0;
        for (const PlayedSound& s : PlayedSounds())
            if (s.name == name) ++n;
        return n;
    }
    // A deck of the stand-in room state, in the fixture's scene.
    Deck* AddDeck() {
        auto* deck = new Deck();
        deck->BuildModel(&room);
        scene.AddEntity3D(deck);
        room.deck = deck;
        return deck;
    }
    TapeCollection* AddShelf() {
        auto* shelf = new TapeCollection();
        shelf->Setup(&room, room.factoryLabel);
        scene.AddEntity3D(shelf);
        room.shelf = shelf;
        return shelf;
    }
};

// A factory of one room, "room_tapes", holding the forest tape, shown by the
// game's room state in a stack of its own. The room outlives the state, as
// a factory's rooms do.
struct TapeRoom {
    TapeRoom() {
        room->name = "room_tapes";
        room->factory = &factory;
        factory.rooms.push_back(room.get());
        factory.GetLabel() = "FACTORY0";
        tape = new Tape(nullptr, "forest");
        tape->position = glm::vec3(-10.0f, -20.0f, -3.0f);
        room->AddChild(tape);
        state = new RoomNavigationState(&factory, "", nullptr, "room_tapes");
        stack.PushState(state);
    }
    ~TapeRoom() {
        stack.Clear();
        factory.rooms.clear();  // the room is the test's
    }

    SceneManager* Scene() const { return state->GetScene(); }
    // Collects the tape with one click on its colour.
    void ClickTape() {
        Scene()->pickedColors = {tape->pickingColor};
        SetClick(true);
        tape->Update(0.01f);
        SetClick(false);
        Scene()->pickedColors.clear();
    }

    Factory factory;
    std::unique_ptr<Room> room = std::make_unique<Room>();
    Tape* tape;  // the room's, then the deck's, then the shelf's
    StateManager stack;
    RoomNavigationState* state;  // the stack's
};
