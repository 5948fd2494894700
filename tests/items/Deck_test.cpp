// The deck as an object: its parts, states, buttons, tray and sounds, the
// seated tape, the world a tape opens, its insertions and ejects, and what
// it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "items/TapesTestSupport.h"
#include "nature/DeckWire.h"
#include "scene/EntityTestSupport.h"

namespace {

using DeckTest = TapesTest;

const float kPi = 3.14159265f;

TEST_F(DeckTest, TheModelIsBuiltFromItsPartsAtAnEighthOfTheSize) {
    Deck* deck = AddDeck();
    EXPECT_EQ(deck->scale, glm::vec3(0.125f));
    EXPECT_EQ(deck->GetOwner(), &room);
    ASSERT_EQ(deck->children.size(), 18u);
    struct Part {
        Entity3D* part;
        const char* model;
        glm::vec3 at;
    } parts[] = {
        {deck->basePart, "deck_base", {0, 0, 0}},
        {deck->spindleA, "deck_spindle", {19.46f, 7.201f, -6}},
        {deck->spindleB, "deck_spindle", {-2.669f, 7.201f, -6}},
        {deck->trayPart, "deck_tray", {8.417f, -11.205f, -12.036f}},
        {deck->buttons[0], "deck_button", {32.155f, -27.721f, -12.463f}},
        {deck->buttons[5], "deck_button", {32.155f - 5 * 9.533f, -27.721f, -12.463f}},
        {deck->rollers[2], "deck_roller", {-38, -5.3f, -2.9f}},
        {deck->lightPart, "deck_light", {0, 0, 0}},
        {deck->resetPart, "deck_reset", {0, 0, 0}},
        {deck->vuPart, "deck_vu", {0, 0, 0}},
        {deck->needlePart, "cube", {-33.9f, 10.8f, -13}},
    };
    for (const Part& p : parts) {
        ASSERT_NE(p.part, nullptr) << p.model;
        EXPECT_EQ(p.part->wantedModelName, p.model);
        EXPECT_NEAR(glm::length(p.part->position - p.at), 0.0f, 1e-4f) << p.model;
        EXPECT_EQ(p.part->parent, deck);
    }
    EXPECT_TRUE(deck->basePart->pickingColor.Matches(deck->pickingColor));
    EXPECT_FLOAT_EQ(deck->trayPart->rotation.y, kPi);
    EXPECT_EQ(deck->needlePart->scale, glm::vec3(0.125f, 6.0f, 0.125f));
    EXPECT_TRUE(deck->needlePart->material.unlit);
    for (Entity3D* roller : deck->rollers) {
        EXPECT_GE(roller->rotation.x, 0.0f);
        EXPECT_LT(roller->rotation.x, 2.0f * kPi);
    }
    // The cable comes last, shown on a room's deck: ten particles from its
    // far end, (90, 11.25, 0), back to the body, ten times its own size.
    ASSERT_NE(deck->wire, nullptr);
    EXPECT_EQ(deck->children.back(), deck->wire);
    EXPECT_EQ(deck->wire->parent, deck);
    EXPECT_EQ(deck->wire->position, glm::vec3(90.0f, 11.25f, 0.0f));
    EXPECT_EQ(deck->wire->rotation, glm::vec3(0.0f));
    EXPECT_EQ(deck->wire->scale, glm::vec3(10.0f));
    EXPECT_EQ(deck->wire->particles.size(), 10u);
    EXPECT_TRUE(deck->wire->visible);
    EXPECT_TRUE(deck->wire->bobEnabled);
}

// Only idle, playing and eject are states of the game; a request for the
// one held does nothing, not even a sound.
TEST_F(DeckTest, StateChangesMoveButtonsAndTrayAndRefuseTheRest) {
    Deck* deck = AddDeck();
    deck->SetState(EnumDefinitions::DECK_EJECT);
    EXPECT_EQ(CountPlayed("deck/deck_button_hit"), 1u);
    EXPECT_EQ(CountPlayed("deck/deck_tray_open"), 1u);
    EXPECT_FLOAT_EQ(deck->buttons[5]->rotation.x, Deck::kButtonDownAngle);
    Advance(0.6f);
    EXPECT_FALSE(deck->IsTrayClosed());
    EXPECT_NEAR(deck->buttons[5]->rotation.x, 0.0f, 1e-5f);  // sprang back

    PlayedSounds().clear();
    deck->SetState(EnumDefinitions::DECK_EJECT);
    EXPECT_TRUE(PlayedSounds().empty());

    for (int refused : {4, 5, 6, 99, -1}) {
        deck->SetState(refused);
        EXPECT_EQ(deck->GetState(), EnumDefinitions::DECK_EJECT) << refused;
    }
    EXPECT_TRUE(PlayedSounds().empty());
    EXPECT_TRUE(log.Contains("The deck has no state 99; it stays as it is."));

    // Playing with the tray open: it closes over 0.75 s, flagged and heard
    // only at the end; the play button goes down with its sound.
    deck->SetState(EnumDefinitions::DECK_PLAYING);
    EXPECT_EQ(CountPlayed("deck/deck_button_push"), 1u);
    Advance(0.7f);
    EXPECT_FALSE(deck->IsTrayClosed());
    EXPECT_FALSE(Played("deck/deck_tray_close"));
    Advance(0.1f);
    EXPECT_TRUE(deck->IsTrayClosed());
    EXPECT_TRUE(Played("deck/deck_tray_close"));
    EXPECT_FLOAT_EQ(deck->buttons[1]->rotation.x, Deck::kButtonDownAngle);

    // Buttons at rest make no sound.
    PlayedSounds().clear();
    deck->SetButtonPressed(deck->buttons[1], true);
    deck->SetButtonPressed(deck->buttons[0], false);
    EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(DeckTest, WhilePlayingTheLightGlowsTheSpindlesTurnAndTheNeedleWaits) {
    Deck* deck = AddDeck();
    deck->SetState(EnumDefinitions::DECK_PLAYING);
    deck->Update(0.25f);
    EXPECT_TRUE(deck->lightPart->material.color.Matches(Color(1.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(deck->lightPart->material.unlit);
    EXPECT_FLOAT_EQ(deck->spindleA->rotation.z, 0.25f);
    EXPECT_FLOAT_EQ(deck->needlePart->rotation.z, -0.8f);
    deck->Update(0.3f);
    deck->Update(0.01f);
    EXPECT_GE(deck->needlePart->rotation.z, 0.0f);
    EXPECT_LT(deck->needlePart->rotation.z, 0.5f);
    deck->SetState(EnumDefinitions::DECK_EJECT);
    deck->Update(0.01f);
    EXPECT_TRUE(deck->lightPart->material.color.Matches(Color(0.5f, 0.0f, 0.0f, 1.0f)));
    EXPECT_FLOAT_EQ(deck->vuDelay, 0.5f);

    // A broken clock gives no broken part.
    deck->SetState(EnumDefinitions::DECK_PLAYING);
    for (float dt : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f, -5.0f}) {
        deck->Update(dt);
        for (Entity3D* part : {deck->spindleA, deck->spindleB, deck->rollers[2], deck->needlePart})
            EXPECT_TRUE(std::isfinite(part->rotation.x) && std::isfinite(part->rotation.z)) << dt;
        EXPECT_TRUE(std::isfinite(deck->vuDelay)) << dt;
    }
}

// The seated tape follows the tray: z -8.5 closed, -17 open, -12.75 half.
TEST_F(DeckTest, ASeatedTapeFollowsTheTray) {
    Deck* deck = AddDeck();
    auto* tape = new Tape(nullptr, "forest");
    ASSERT_TRUE(deck->InsertTape(tape, true, true));
    for (float angle : {0.0f, -0.2356f, Deck::kTrayOpenAngle}) {
        deck->trayPart->rotation.x = angle;
        deck->Update(0.0f);
        EXPECT_NEAR(tape->position.z, -8.5f - (angle / Deck::kTrayOpenAngle) * 8.5f, 1e-4f);
        EXPECT_FLOAT_EQ(tape->position.x, 8.5f);
        EXPECT_FLOAT_EQ(tape->rotation.x, angle);
        EXPECT_EQ(tape->scale, glm::vec3(Deck::kTapeScale));
    }
    deck->trayPart->rotation.x = -0.2356f;
    deck->Update(0.0f);
    EXPECT_NEAR(tape->position.z, -12.75f, 1e-3f);
}

TEST_F(DeckTest, TheWorldOfATapeFollowsItsWarp) {
    struct Case {
        int stored;  // -2: absent
        const char* world;
    } cases[] = {{-2, "arboretum"}, {-1, "arboretum"},          {0, "arboretum"},
                 {1, "arboretum_warp_0"}, {2, "arboretum_warp_1"}, {2147483647, "arboretum_warp_2147483646"}};
    for (const Case& c : cases) {
        GameIO::GetInstance()->Erase();
        if (c.stored != -2) GameIO::GetInstance()->SetInt("TAPE_ARBORETUM_STATE", c.stored, false);
        EXPECT_EQ(TapeWorldName("arboretum"), c.world) << c.stored;
    }
}

// Instant: seated at once, the tray shut without a sound, the state kept;
// no-play: seated and shut after the animation, still ejecting, never
// playing.
TEST_F(DeckTest, InstantAndNoPlayInsertionsSeatTheTapeWithoutPlaying) {
    Deck* deck = AddDeck();
    deck->SetTrayClosed(false, true);
    PlayedSounds().clear();
    scene.dofFocusStart = 20.0f;
    auto* tape = new Tape(nullptr, "forest");
    ASSERT_TRUE(deck->InsertTape(tape, true, true));
    EXPECT_TRUE(deck->IsTapeSeated());
    EXPECT_TRUE(deck->IsTrayClosed());
    EXPECT_FLOAT_EQ(deck->trayPart->rotation.x, 0.0f);
    EXPECT_EQ(deck->GetState(), EnumDefinitions::DECK_IDLE);
    EXPECT_EQ(tape->location, EnumDefinitions::IN_DECK);
    EXPECT_FLOAT_EQ(scene.dofFocusStart, 2.0f);
    EXPECT_TRUE(PlayedSounds().empty());

    auto* second = new Deck();
    second->BuildModel(nullptr);
    scene.AddEntity3D(second);
    auto* other = new Tape(nullptr, "road");
    ASSERT_TRUE(second->InsertTape(other, false, true));
    Advance(4.0f);
    EXPECT_TRUE(second->IsTapeSeated());
    EXPECT_TRUE(second->IsTrayClosed());
    EXPECT_EQ(second->GetState(), EnumDefinitions::DECK_EJECT);
    Advance(3.0f);
    EXPECT_EQ(second->GetState(), EnumDefinitions::DECK_EJECT);
    EXPECT_FALSE(Played("interior/tape_intro"));
}

// Outside a scene there is no focus to tween: the tape is taken in all the
// same.
TEST_F(DeckTest, ADeckOutsideASceneTakesATapeWithoutAFocusTween) {
    Deck deck;
    deck.BuildModel(nullptr);
    auto* tape = new Tape(nullptr, "forest");
    ASSERT_TRUE(deck.InsertTape(tape, false, true));
    Advance(3.1f);
    EXPECT_TRUE(deck.IsTapeSeated());
    EXPECT_EQ(tape->parent, &deck);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(tape->position[i]));
}

// A deck already holding a tape refuses the next, logged: the offered tape
// stays where it is (its ownership already saved), the held one stays held.
TEST_F(DeckTest, AFullDeckRefusesTheNextTapeAndKeepsBoth) {
    Deck* deck = AddDeck();
    auto* held = new Tape(nullptr, "forest");
    ASSERT_TRUE(deck->InsertTape(held, true, true));

    auto* holder = new Entity3D();
    scene.AddEntity3D(holder);
    auto* offered = new Tape(nullptr, "road");
    holder->AddChild(offered);
    EXPECT_FALSE(deck->InsertTape(offered, false, false));
    EXPECT_EQ(deck->GetTape(), held);
    EXPECT_EQ(offered->parent, holder);
    ASSERT_EQ(holder->children.size(), 1u);
    EXPECT_EQ(holder->children[0], offered);
    EXPECT_TRUE(log.Contains("The deck already holds the tape \"forest\"; it does not take \"road\"."));

    EXPECT_FALSE(deck->InsertTape(nullptr, false, false));
    EXPECT_TRUE(log.Contains("The deck was given no tape to take in."));
}

// A collected tape reaching a full deck stays in its room, owned.
RoomHost* gRoomOfTapes = nullptr;

TEST_F(DeckTest, ACollectedTapeThatFindsTheDeckFullStaysOwned) {
    Deck* deck = AddDeck();
    ASSERT_TRUE(deck->InsertTape(new Tape(nullptr, "forest"), true, true));
    auto* holder = new Entity3D();
    scene.AddEntity3D(holder);
    auto* tape = new Tape(nullptr, "coast");
    holder->AddChild(tape);
    gRoomOfTapes = &room;
    Tape::roomHostOf = [](Entity*) { return gRoomOfTapes; };
    tape->OnPickedUp();
    EXPECT_EQ(room.cameraTweens, 1);
    Advance(1.6f);
    EXPECT_EQ(deck->GetTape()->GetName(), "forest");
    EXPECT_EQ(tape->parent, holder);
    EXPECT_EQ(holder->children.size(), 1u);
    EXPECT_FALSE(GameIO::GetInstance()->GetBool("room_test_TAPEPICKUP_coast_PRESENT"));
    EXPECT_EQ(GameIO::GetInstance()->GetInt("TAPE_COAST_STATE"), 0);
    ConnectTapesToRooms();
}

// Without an owner, or empty, the deck ejects nothing; a second eject while
// the tape rises starts the rise again, one after the hand-over nothing.
TEST_F(DeckTest, EjectNeedsATapeAndAnOwner) {
    auto* ownerless = new Deck();
    ownerless->BuildModel(nullptr);
    scene.AddEntity3D(ownerless);
    auto* tape = new Tape(nullptr, "forest");
    ASSERT_TRUE(ownerless->InsertTape(tape, true, true));
    ownerless->Eject();
    EXPECT_TRUE(ownerless->IsTapeSeated());

    Deck* deck = AddDeck();
    TapeCollection* shelf = AddShelf();
    PlayedSounds().clear();
    deck->Eject();
    EXPECT_TRUE(PlayedSounds().empty());
    EXPECT_FALSE(room.shelfOpen);

    auto* played = new Tape(nullptr, "forest");
    ASSERT_TRUE(deck->InsertTape(played, true, true));
    deck->SetState(EnumDefinitions::DECK_PLAYING);
    ASSERT_TRUE(deck->IsTrayClosed());
    PlayedSounds().clear();
    deck->Eject();
    EXPECT_TRUE(room.shelfOpen);
    EXPECT_EQ(shelf->state, EnumDefinitions::COLLECTION_OPENING);
    EXPECT_FALSE(deck->IsTrayClosed());  // at once, unheard
    EXPECT_FLOAT_EQ(deck->trayPart->rotation.x, Deck::kTrayOpenAngle);
    EXPECT_FALSE(Played("deck/deck_tray_open"));
    EXPECT_TRUE(Played("deck/deck_button_hit"));
    EXPECT_FALSE(deck->IsTapeSeated());

    Advance(1.0f);
    deck->Eject();  // rising: starts again, 0.5 s from now
    Advance(1.4f);
    EXPECT_EQ(deck->GetTape(), played);
    Advance(0.2f);
    EXPECT_EQ(deck->GetTape(), nullptr);
    EXPECT_EQ(played->parent, shelf);
    PlayedSounds().clear();
    deck->Eject();
    EXPECT_TRUE(PlayedSounds().empty());
    Advance(1.5f);
    EXPECT_EQ(room.cameraRestores, 1);
}

// The deck goes at any step of its sequences: nothing scheduled reaches it,
// its tape or its parts afterwards.
TEST_F(DeckTest, DeletingTheDeckAtAnyStepIsClean) {
    for (float at : {0.1f, 1.0f, 2.5f, 3.2f, 4.2f, 5.2f, 6.2f, 7.0f}) {
        for (bool ejecting : {false, true}) {
            SCOPED_TRACE(std::to_string(at) + (ejecting ? " eject" : " insert"));
            Deck* deck = AddDeck();
            AddShelf();
            auto* holder = new Entity3D();
            scene.AddEntity3D(holder);
            auto* tape = new Tape(nullptr, "forest");
            holder->AddChild(tape);
            if (ejecting) {
                ASSERT_TRUE(deck->InsertTape(tape, true, true));
                deck->Eject();
            } else {
                ASSERT_TRUE(deck->InsertTape(tape, false, false));
            }
            Advance(at);
            scene.RemoveEntity3D(deck);
            delete deck;
            room.deck = nullptr;
            Advance(10.0f);
            scene.RemoveEntity3D(holder);
            delete holder;
            TapeCollection* shelf = room.shelf;
            scene.RemoveEntity3D(shelf);
            delete shelf;
            room.shelf = nullptr;
        }
    }
}

TEST_F(DeckTest, TheDeckWritesOnlyItsNameAndTransform) {
    Deck* deck = AddDeck();
    deck->position = glm::vec3(1, 2, 3);
    const std::string text = RecordOf(*deck);
    rapidjson::Document d;
    d.Parse(text.c_str());
    ASSERT_TRUE(d.IsObject());
    EXPECT_STREQ(d["name"].GetString(), "DECK");
    for (auto it = d.MemberBegin(); it != d.MemberEnd(); ++it) {
        const std::string key = it->name.GetString();
        EXPECT_TRUE(key == "name" || key == "position" || key == "scale" || key == "rotation" || key == "origin")
            << key;
    }
}

}  // namespace
