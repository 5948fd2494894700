// The deck's tape sequences on the driven tween clock, with the game's room
// state: a collected tape plays into its world, comes back onto the shelf
// and plays again; and deleting any of the parts at any step is clean.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <functional>
#include <string>
#include <vector>

#include "items/TapesTestSupport.h"
#include "states/TapeWorldState.h"
#include "support/PlaceholderState.h"

namespace {

using DeckTapeHandlingTest = TapesTest;

// Frames of 10 ms: the tween clock and the stack together.
void RunFor(TapeRoom& world, float seconds) {
    const int frames = static_cast<int>(seconds / 0.01f + 0.5f);
    for (int i = 0; i < frames; ++i) {
        AdvanceTweenClock(0.01);
        world.stack.Update(0.01f);
    }
}

std::string TopName(const TapeRoom& world) {
    const State* top = world.stack.GetTop();
    return top ? top->GetName() : std::string();
}

// One press of a key as the bindings see it this frame.
struct KeyPress {
    explicit KeyPress(int scancode) : code(scancode) {
        InputState* input = InputState::GetInstance();
        input->keysNow[code] = 1;
        input->keysBefore[code] = 0;
    }
    ~KeyPress() {
        InputState* input = InputState::GetInstance();
        input->keysNow[code] = input->keysBefore[code] = 0;
    }
    int code;
};

// What happens when, seconds from the click, on the timeline of the deck.
struct Step {
    float at;  // seconds from the click
    const char* what;
    std::function<bool(TapeRoom&)> holds;
};

// A collected tape: deck up at once, taken in at 1.5 s, lowered at 3.5 s,
// seated at 4.5 s, the tray shut (its sound) at 5.25 s, playing at 5.5 s,
// the intro at 6.0 s and the world at 8.5 s; its keys saved at the click.
TEST_F(DeckTapeHandlingTest, ACollectedTapePlaysIntoItsWorldOnTheTimeline) {
    TapeRoom world;
    Deck* deck = world.state->GetDeck();
    ASSERT_NE(deck, nullptr);
    ASSERT_NE(world.state->GetTapeShelf(), nullptr);
    RunFor(world, 0.1f);
    world.ClickTape();
    ASSERT_TRUE(world.tape->collected);
    EXPECT_FALSE(InputState::GetInstance()->leftNow);  // consumed
    EXPECT_TRUE(world.state->deckShown);
    GameIO* io = GameIO::GetInstance();
    EXPECT_TRUE(io->HasBool("room_tapes_TAPEPICKUP_forest_PRESENT"));
    EXPECT_FALSE(io->GetBool("room_tapes_TAPEPICKUP_forest_PRESENT"));
    EXPECT_EQ(io->GetInt("TAPE_FOREST_STATE"), 0);
    EXPECT_TRUE(Played("interior/tape_find"));

    const Step steps[] = {
        {1.45f, "not yet taken", [](TapeRoom& w) { return w.state->GetDeck()->GetTape() == nullptr; }},
        {1.55f, "taken, tray opening",
         [](TapeRoom& w) {
             Deck* d = w.state->GetDeck();
             return d->GetTape() == w.tape && d->GetState() == EnumDefinitions::DECK_EJECT &&
                    Played("deck/deck_button_hit") && Played("deck/deck_tray_open") && w.tape->parent == d;
         }},
        {3.45f, "still flying", [](TapeRoom& w) { return w.tape->location == EnumDefinitions::IN_WORLD; }},
        {4.45f, "still lowering", [](TapeRoom& w) { return !w.state->GetDeck()->IsTapeSeated(); }},
        {4.55f, "seated",
         [](TapeRoom& w) {
             return w.state->GetDeck()->IsTapeSeated() && w.tape->location == EnumDefinitions::IN_DECK;
         }},
        {5.2f, "tray still closing", [](TapeRoom&) { return !Played("deck/deck_tray_close"); }},
        {5.3f, "tray shut", [](TapeRoom& w) { return Played("deck/deck_tray_close") && w.state->GetDeck()->IsTrayClosed(); }},
        {5.45f, "not playing yet", [](TapeRoom& w) { return w.state->GetDeck()->GetState() == EnumDefinitions::DECK_EJECT; }},
        {5.55f, "playing",
         [](TapeRoom& w) {
             return w.state->GetDeck()->GetState() == EnumDefinitions::DECK_PLAYING && Played("deck/deck_button_push");
         }},
        {5.95f, "no intro yet", [](TapeRoom&) { return !Played("interior/tape_intro"); }},
        {6.05f, "intro and warp", [](TapeRoom& w) { return Played("interior/tape_intro") && w.state->warpActive; }},
        {8.45f, "still in the room", [](TapeRoom& w) { return TopName(w) == "RoomNavigationState"; }},
        {8.55f, "in the world", [](TapeRoom& w) { return TopName(w) == "TapeWorldState"; }},
    };
    float now = 0.0f;
    for (const Step& step : steps) {
        RunFor(world, step.at - now);
        now = step.at;
        EXPECT_TRUE(step.holds(world)) << step.what << " at " << step.at;
    }
    auto* tapeWorld = dynamic_cast<TapeWorldState*>(world.stack.GetTop());
    ASSERT_NE(tapeWorld, nullptr);
    EXPECT_EQ(tapeWorld->GetWorldName(), "forest");
    EXPECT_TRUE(log.Contains("TapeWorldState created."));
}

// Back from the world (its exit key): the shelf opens and the tape rises at
// once, it is the shelf's at 1.5 s, the deck drops out of view at 3.0 s and
// the shelf closes at 3.5 s. Then the shelf opens again and a click plays
// the tape once more.
TEST_F(DeckTapeHandlingTest, BackFromTheWorldTheTapeGoesToTheShelfAndPlaysAgain) {
    TapeRoom world;
    RunFor(world, 0.1f);
    world.ClickTape();
    RunFor(world, 8.6f);
    ASSERT_EQ(TopName(world), "TapeWorldState");
    Deck* deck = world.state->GetDeck();
    TapeCollection* shelf = world.state->GetTapeShelf();
    {
        KeyPress space(SDL_SCANCODE_SPACE);
        world.stack.Update(0.01f);
    }
    // The world darkens for half a second before it hands back.
    float leaving = 0.0f;
    for (; leaving < 1.0f && TopName(world) == "TapeWorldState"; leaving += 0.01f) RunFor(world, 0.01f);
    ASSERT_EQ(TopName(world), "RoomNavigationState");
    EXPECT_NEAR(leaving, 0.5f, 0.05f);
    EXPECT_FALSE(world.state->warpActive);
    EXPECT_TRUE(world.state->shelfOpen);
    EXPECT_EQ(shelf->state, EnumDefinitions::COLLECTION_OPENING);
    EXPECT_EQ(deck->GetState(), EnumDefinitions::DECK_EJECT);
    EXPECT_FALSE(deck->IsTrayClosed());

    RunFor(world, 1.45f);
    EXPECT_EQ(deck->GetTape(), world.tape);
    RunFor(world, 0.1f);  // 1.55
    EXPECT_EQ(deck->GetTape(), nullptr);
    EXPECT_EQ(world.tape->location, EnumDefinitions::IN_COLLECTION);
    ASSERT_EQ(shelf->tapes.size(), 1u);
    EXPECT_EQ(shelf->tapes[0], world.tape);
    EXPECT_EQ(world.tape->parent, shelf);
    EXPECT_TRUE(world.state->deckShown);
    RunFor(world, 1.4f);  // 2.95
    EXPECT_TRUE(world.state->deckShown);
    RunFor(world, 0.1f);  // 3.05
    EXPECT_FALSE(world.state->deckShown);
    EXPECT_TRUE(world.state->shelfOpen);
    RunFor(world, 0.5f);  // 3.55
    EXPECT_FALSE(world.state->shelfOpen);
    EXPECT_EQ(shelf->state, EnumDefinitions::COLLECTION_CLOSING);
    RunFor(world, 1.0f);
    EXPECT_EQ(shelf->state, EnumDefinitions::COLLECTION_CLOSED);
    EXPECT_TRUE(shelf->selectable);

    // Space opens the shelf; a click on the tape plays it again.
    {
        KeyPress space(SDL_SCANCODE_SPACE);
        world.stack.Update(0.01f);
    }
    EXPECT_TRUE(world.state->shelfOpen);
    RunFor(world, 1.0f);
    ASSERT_EQ(shelf->state, EnumDefinitions::COLLECTION_OPEN);
    world.Scene()->pickedColors = {world.tape->pickingColor};
    SetClick(true);
    world.stack.Update(0.01f);
    SetClick(false);
    EXPECT_TRUE(shelf->busy);
    EXPECT_TRUE(world.state->deckShown);
    RunFor(world, 1.6f);
    EXPECT_EQ(deck->GetTape(), world.tape);
    // Still on the shelf's list, in its slot, while in the deck.
    EXPECT_EQ(shelf->tapes[0], world.tape);
    RunFor(world, 7.0f);
    EXPECT_EQ(TopName(world), "TapeWorldState");
}

// A warp index far past any world names a world without a file: the world
// state opens, logs the missing file and shows nothing.
TEST_F(DeckTapeHandlingTest, AWarpPastEveryWorldOpensAnEmptyWorldAndLogsIt) {
    GameIO::GetInstance()->SetInt("TAPE_FOREST_STATE", 2147483647, false);
    TapeRoom world;
    RunFor(world, 0.1f);
    world.ClickTape();
    EXPECT_EQ(GameIO::GetInstance()->GetInt("TAPE_FOREST_STATE"), 2147483647);
    RunFor(world, 8.6f);
    auto* tapeWorld = dynamic_cast<TapeWorldState*>(world.stack.GetTop());
    ASSERT_NE(tapeWorld, nullptr);
    EXPECT_EQ(tapeWorld->GetWorldName(), "forest_warp_2147483646");
    EXPECT_TRUE(log.Contains("res/json/tapes/forest_warp_2147483646.json is missing or empty.")) << log.Text();
}

// A world started on its own has no room to hand back to: its exit (and so
// its gem) ends it into the main menu.
TEST_F(DeckTapeHandlingTest, AWorldWithNoRoomBelowEndsIntoTheMainMenu) {
    TapeWorldState::SetMainMenuMaker([](bool) -> State* { return new PlaceholderState("MainMenuState", 0, 0, 0); });
    StateManager stack;
    stack.ChangeState(new TapeWorldState("forest"));
    for (int i = 0; i < 2; ++i) {
        KeyPress space(SDL_SCANCODE_SPACE);
        stack.Update(0.01f);
    }
    for (int frame = 0; frame < 200 && stack.GetTop()->GetName() == "TapeWorldState"; ++frame) {
        AdvanceTweenClock(0.01);
        stack.Update(0.01f);
    }
    ASSERT_NE(stack.GetTop(), nullptr);
    EXPECT_EQ(stack.GetTop()->GetName(), "MainMenuState");
    EXPECT_TRUE(log.Contains("The tape world \"forest\" has no room below; the main menu is shown.")) << log.Text();
    TapeWorldState::SetMainMenuMaker(nullptr);
    stack.Clear();
}

// Deleting the room state, the tape's room (with the state gone first, as
// the factory outlives it), at any step of both sequences leaves nothing
// scheduled that reaches them: the clock runs on under the sanitizers.
TEST_F(DeckTapeHandlingTest, DeletingTheRoomStateOrTheRoomAtAnyStepIsClean) {
    const float steps[] = {0.5f, 1.6f, 3.6f, 4.6f, 5.3f, 5.6f, 6.1f, 8.6f, 9.0f, 10.3f, 11.8f, 12.2f};
    for (bool roomToo : {false, true}) {
        for (float at : steps) {
            SCOPED_TRACE(std::to_string(at) + (roomToo ? " room" : " state"));
            auto world = std::make_unique<TapeRoom>();
            RunFor(*world, 0.1f);
            world->ClickTape();
            RunFor(*world, std::min(at, 8.6f));
            if (at > 8.6f) {
                KeyPress space(SDL_SCANCODE_SPACE);
                world->stack.Update(0.01f);
                RunFor(*world, at - 8.6f);
            }
            world->stack.Clear();
            if (roomToo) world->room.reset();
            Advance(12.0f);
            world.reset();
            Advance(1.0f);
        }
    }
}

}  // namespace
