// The tape shelf: which owned tapes it shows and where, its opening and
// closing, its selection and guards, its place before the camera, and the
// tapes it takes back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "items/TapesTestSupport.h"

namespace {

using TapeCollectionTest = TapesTest;

const float kPi = 3.14159265f;

void Own(std::initializer_list<int> ids) {
    for (int id : ids) GameIO::GetInstance()->SetInt(GameIO::KeyName(id) + "_STATE", 0, false);
}

std::vector<std::string> Names(const TapeCollection& shelf) {
    std::vector<std::string> names;
    for (Tape* tape : shelf.tapes) names.push_back(tape->GetName());
    return names;
}

TEST_F(TapeCollectionTest, AFactoryShowsItsOwnedTapesAndOtherLabelsShowAllButTheLast) {
    struct Case {
        const char* label;
        std::vector<std::string> shown;
    } cases[] = {{"FACTORY0", {"forest", "coast"}},
                 {"FACTORY1", {"stream"}},
                 {"FACTORY9", {"forest", "coast", "stream"}},
                 {"", {"forest", "coast", "stream"}}};
    Own({0, 2, 5, 15});
    GameIO::GetInstance()->SetInt("TAPE_ROAD_STATE", -4, false);
    for (const Case& c : cases) {
        TapeCollection shelf;
        shelf.Setup(&room, c.label);
        EXPECT_EQ(Names(shelf), c.shown) << c.label;
        ASSERT_EQ(shelf.slots.size(), c.shown.size());
        for (size_t j = 0; j < shelf.tapes.size(); ++j) {
            Tape* tape = shelf.tapes[j];
            EXPECT_EQ(shelf.slots[j], glm::vec2(0.0f, -2.5f * j));
            EXPECT_EQ(tape->position, glm::vec3(0.0f, -2.5f * j, 0.0f));
            EXPECT_EQ(tape->parent, &shelf);
            EXPECT_EQ(tape->location, EnumDefinitions::IN_COLLECTION);
            EXPECT_EQ(tape->scale, glm::vec3(0.05f));
            EXPECT_FLOAT_EQ(tape->rotation.x, -kPi / 2.0f);
            EXPECT_EQ(shelf.GetSlotPosition(tape), shelf.slots[j]);
        }
        EXPECT_EQ(shelf.offset, shelf.closedOffset);
    }
    Tape stranger(nullptr, "forest");
    TapeCollection shelf;
    EXPECT_EQ(shelf.GetSlotPosition(&stranger), glm::vec2(0.0f));
}

// Open: 15 ahead of the eye, 10 to its right, 0.125 above the centre line,
// turned toward it; closed, 29.875 below.
TEST_F(TapeCollectionTest, TheShelfStandsBeforeTheCamera) {
    auto* shelf = AddShelf();
    scene.camera3D.Set(1.0f, glm::vec3(3.0f, 4.0f, -5.0f), glm::vec3(3.0f, 4.0f, 20.0f));
    const glm::mat4 view = scene.camera3D.GetViewMatrix();
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    const glm::vec3 forward(-view[0][2], -view[1][2], -view[2][2]);
    shelf->offset = shelf->openOffset;
    shelf->PlaceBeforeCamera();
    const glm::vec3 from = shelf->position - glm::vec3(3.0f, 4.0f, -5.0f);
    EXPECT_NEAR(glm::dot(from, forward), 15.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(from, right), 10.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(from, up), 0.125f, 1e-3f);
    EXPECT_TRUE(std::isfinite(shelf->rotation.x) && std::isfinite(shelf->rotation.y));
    shelf->offset = shelf->closedOffset;
    shelf->PlaceBeforeCamera();
    EXPECT_NEAR(glm::dot(shelf->position - glm::vec3(3.0f, 4.0f, -5.0f), up), -29.875f, 1e-3f);
}

TEST_F(TapeCollectionTest, OpeningAndClosingTweenTheOffsetAndSettle) {
    Own({0, 1});
    auto* shelf = AddShelf();
    scene.dofFocusStart = 20.0f;
    shelf->SetState(EnumDefinitions::COLLECTION_OPENING);
    EXPECT_FLOAT_EQ(shelf->tapes[0]->rotation.x, -0.4f * kPi);
    Advance(0.25f);
    shelf->SetState(EnumDefinitions::COLLECTION_OPENING);  // no restart
    Advance(0.3f);
    EXPECT_EQ(shelf->state, EnumDefinitions::COLLECTION_OPEN);
    EXPECT_NEAR(shelf->offset.y, -5.0f, 1e-3f);
    Advance(0.5f);
    EXPECT_NEAR(shelf->tapes[0]->rotation.x, -kPi / 2.0f, 1e-3f);
    EXPECT_NEAR(scene.dofFocusStart, 0.0f, 1e-3f);

    shelf->SetState(EnumDefinitions::COLLECTION_CLOSING);
    Advance(0.1f);
    const float partway = shelf->offset.y;
    EXPECT_GT(partway, -5.0f);
    // Reopened while closing: from where it is, toward open.
    shelf->SetState(EnumDefinitions::COLLECTION_OPENING);
    Advance(0.6f);
    EXPECT_EQ(shelf->state, EnumDefinitions::COLLECTION_OPEN);
    EXPECT_NEAR(shelf->offset.y, -5.0f, 1e-3f);
    shelf->SetState(EnumDefinitions::COLLECTION_CLOSING);
    Advance(0.3f);
    EXPECT_EQ(shelf->state, EnumDefinitions::COLLECTION_CLOSED);
    EXPECT_NEAR(shelf->offset.y, 25.0f, 1e-3f);
    Advance(0.6f);
    EXPECT_NEAR(scene.dofFocusStart, 20.0f, 1e-3f);
}

// The selection: only the first hovered tape, and never while the deck is
// shown, a tape is on its way, a tape sits in the deck or the shelf waits
// to close after a return.
TEST_F(TapeCollectionTest, SelectionGuards) {
    struct Case {
        const char* what;
        void (*set)(FakeRoomHost&, TapeCollection&, Deck&);
        bool selects;
    } cases[] = {
        {"free", [](FakeRoomHost&, TapeCollection&, Deck&) {}, true},
        {"deck shown", [](FakeRoomHost& r, TapeCollection&, Deck&) { r.deckShown = true; }, false},
        {"busy", [](FakeRoomHost&, TapeCollection& s, Deck&) { s.busy = true; }, false},
        {"after a return", [](FakeRoomHost&, TapeCollection& s, Deck&) { s.selectable = false; }, false},
        {"tape in the tray",
         [](FakeRoomHost&, TapeCollection&, Deck& d) { d.InsertTape(new Tape(nullptr, "druv"), true, true); },
         false},
        {"locked", [](FakeRoomHost&, TapeCollection& s, Deck&) { s.locked = true; }, false},
    };
    for (const Case& c : cases) {
        GameIO::GetInstance()->Erase();
        Own({0, 1});
        room.deckShown = false;
        room.cameraTweens = 0;
        Deck* deck = AddDeck();
        TapeCollection* shelf = AddShelf();
        shelf->SetState(EnumDefinitions::COLLECTION_OPENING);
        Advance(0.6f);
        ASSERT_EQ(shelf->state, EnumDefinitions::COLLECTION_OPEN);
        c.set(room, *shelf, *deck);
        // Both under the cursor: the first in the list wins.
        scene.pickedColors = {shelf->tapes[1]->pickingColor, shelf->tapes[0]->pickingColor};
        SetClick(true);
        shelf->Update(0.01f);
        SetClick(false);
        EXPECT_EQ(room.cameraTweens, c.selects ? 1 : 0) << c.what;
        if (c.selects) {
            EXPECT_TRUE(shelf->tapes[0]->outlineOn);
            EXPECT_FALSE(shelf->tapes[1]->outlineOn);
            EXPECT_FALSE(InputState::GetInstance()->leftNow);
            Advance(1.6f);
            EXPECT_EQ(deck->GetTape(), shelf->tapes[0]) << c.what;
            EXPECT_EQ(shelf->tapes.size(), 2u);  // keeps its place
        }
        scene.pickedColors.clear();
        scene.RemoveEntity3D(deck);
        delete deck;
        scene.RemoveEntity3D(shelf);
        delete shelf;
        room.deck = nullptr;
        room.shelf = nullptr;
        Advance(2.0f);
    }
}

// The gamepad walks the list within its ends; an empty list selects none.
TEST_F(TapeCollectionTest, ThePadSelectsWithinTheList) {
    Own({0, 1, 2});
    TapeCollection* shelf = AddShelf();
    InputState* input = InputState::GetInstance();
    input->inputMode = 2;
    // The index directly: the bindings are the input tests' to check.
    shelf->selectedIndex = 2;
    shelf->SetState(EnumDefinitions::COLLECTION_OPENING);
    Advance(0.6f);
    shelf->Update(0.01f);
    EXPECT_TRUE(shelf->tapes[2]->outlineOn);
    EXPECT_FALSE(shelf->tapes[0]->outlineOn);
    input->inputMode = 0;
}

// A tape seen for the first time goes on top and pushes the others down; a
// tape that was on the shelf keeps its slot; null and a second hand-over
// change nothing more. Either way the shelf closes 2 s later.
TEST_F(TapeCollectionTest, ReceivedTapesGoOnTopOrBackToTheirSlot) {
    Own({0});
    TapeCollection* shelf = AddShelf();
    ASSERT_EQ(shelf->tapes.size(), 1u);
    Tape* forest = shelf->tapes[0];
    // Handed over by a deck, whose space it was in.
    Entity3D deckSpace;
    deckSpace.SetScale(0.125f, 0.125f, 0.125f);
    auto* coast = new Tape(nullptr, "coast");
    coast->SetParent(&deckSpace);
    coast->SetScale(0.3315f, 0.3315f, 0.3315f);
    shelf->busy = true;
    shelf->ReceiveTape(coast);
    EXPECT_FALSE(shelf->busy);
    EXPECT_FALSE(shelf->selectable);
    ASSERT_EQ(shelf->tapes.size(), 2u);
    EXPECT_EQ(shelf->tapes[0], coast);
    EXPECT_EQ(shelf->slots[0], glm::vec2(0.0f));
    EXPECT_EQ(shelf->slots[1], glm::vec2(0.0f, -2.5f));
    EXPECT_EQ(coast->parent, shelf);
    EXPECT_NEAR(coast->scale.x, 0.125f * 0.3315f, 1e-6f);
    EXPECT_EQ(GameIO::GetInstance()->GetInt("TAPE_COAST_STATE"), 0);

    shelf->ReceiveTape(coast);  // again: still one entry, one child
    shelf->ReceiveTape(nullptr);
    EXPECT_TRUE(log.Contains("The tape shelf was handed no tape."));
    EXPECT_EQ(shelf->tapes.size(), 2u);
    size_t asChild = 0;
    for (Entity* child : shelf->children) asChild += child == coast;
    EXPECT_EQ(asChild, 1u);

    EXPECT_EQ(shelf->tapes[1], forest);
    Advance(1.9f);
    EXPECT_EQ(room.shelfCloses, 0);
    Advance(0.2f);
    EXPECT_EQ(room.shelfCloses, 1);
}

// The shelf goes at any step of a selection or a return: nothing scheduled
// reaches it or its tapes.
TEST_F(TapeCollectionTest, DeletingTheShelfAtAnyStepIsClean) {
    for (float at : {0.1f, 0.4f, 1.0f, 1.6f, 2.5f}) {
        GameIO::GetInstance()->Erase();
        Own({0});
        Deck* deck = AddDeck();
        TapeCollection* shelf = AddShelf();
        shelf->SetState(EnumDefinitions::COLLECTION_OPENING);
        scene.pickedColors = {shelf->tapes[0]->pickingColor};
        Advance(0.6f);
        SetClick(true);
        shelf->Update(0.01f);
        SetClick(false);
        auto* other = new Tape(nullptr, "road");
        shelf->ReceiveTape(other);
        Advance(at);
        scene.RemoveEntity3D(shelf);
        delete shelf;
        room.shelf = nullptr;
        Advance(5.0f);
        scene.RemoveEntity3D(deck);
        delete deck;
        room.deck = nullptr;
        scene.pickedColors.clear();
    }
}

// The deck goes on its own while it plays a tape it took from the shelf: the
// shelf keeps the tape's place, empty, and never reads the tape again.
TEST_F(TapeCollectionTest, ATapeDeletedWithTheDeckItWasLentToIsForgotten) {
    Own({0, 2});
    Deck* deck = AddDeck();
    TapeCollection* shelf = AddShelf();
    ASSERT_EQ(shelf->tapes.size(), 2u);
    Tape* lent = shelf->tapes[0];
    shelf->SetState(EnumDefinitions::COLLECTION_OPENING);
    scene.pickedColors = {lent->pickingColor};
    Advance(0.6f);
    SetClick(true);
    shelf->Update(0.01f);
    SetClick(false);
    scene.pickedColors.clear();
    Advance(2.0f);
    ASSERT_EQ(lent->parent, deck) << "the deck took the tape";
    scene.RemoveEntity3D(deck);
    delete deck;
    room.deck = nullptr;

    EXPECT_EQ(shelf->tapes[0], nullptr);
    EXPECT_NE(shelf->tapes[1], nullptr);
    shelf->busy = false;
    shelf->SetState(EnumDefinitions::COLLECTION_CLOSING);
    Advance(1.0f);
    shelf->SetState(EnumDefinitions::COLLECTION_OPENING);
    Advance(1.0f);
    shelf->Update(0.01f);
    EXPECT_EQ(shelf->tapes.size(), 2u);
}

}  // namespace
