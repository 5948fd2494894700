// Every shipped tape played as a player plays it, without a window: found in
// its room of its factory, clicked, carried by the deck into its world, left
// with Space and put back on the shelf; then, warped as each of its factory's
// magnetic fields leaves it, played again from the shelf into each warp that
// has a world. One save plays them all, so the last world visited raises the
// achievement for seeing every world.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CStatsAndAchievements.h"
#include "app/GameIO.h"
#include "app/InputState.h"
#include "items/TapesTestSupport.h"
#include "platform/steam_api.h"
#include "states/TapeWorldState.h"
#include "world/Factory.h"
#include "world/Room.h"

namespace {

namespace fs = std::filesystem;

using ShippedTapeWorldsTest = TapesTest;

// The shipped visit list: every world and warp the achievement asks for.
const size_t kVisitListSize = 39;

void Play(StateManager& stack, float seconds) {
    for (int frames = static_cast<int>(seconds / 0.02f + 0.5f); frames > 0; --frames) {
        AdvanceTweenClock(0.02);
        stack.Update(0.02f);
    }
}

// Runs until the test holds, at most the given time; whether it came to hold.
template <class Test>
bool RunUntil(StateManager& stack, float seconds, Test holds) {
    for (float t = 0.0f; t < seconds; t += 0.02f) {
        if (holds()) return true;
        Play(stack, 0.02f);
    }
    return holds();
}

void PressSpace(StateManager& stack) {
    InputState* input = InputState::GetInstance();
    input->keysNow[SDL_SCANCODE_SPACE] = 1;
    input->keysBefore[SDL_SCANCODE_SPACE] = 0;
    stack.Update(0.02f);
    input->keysNow[SDL_SCANCODE_SPACE] = input->keysBefore[SDL_SCANCODE_SPACE] = 0;
}

// One click on the tape's picking colour, as the room's picking pass reports it.
void ClickOn(StateManager& stack, SceneManager* scene, Tape* tape) {
    scene->pickedColors = {tape->pickingColor};
    SetClick(true);
    stack.Update(0.02f);
    SetClick(false);
    scene->pickedColors.clear();
}

const TapeWorldState* WorldOnTop(const StateManager& stack) {
    return dynamic_cast<const TapeWorldState*>(stack.GetTop());
}

Tape* TapeIn(Room* room) {
    for (Entity* child : room->children)
        if (auto* tape = dynamic_cast<Tape*>(child)) return tape;
    return nullptr;
}

bool WorldFileExists(const std::string& world) { return fs::exists("res/json/tapes/" + world + ".json"); }

// Plays the world the tape names now; the deck carries it in within
// seconds. Leaves it with Space and waits until the tape lies on the shelf
// and the shelf has closed. The world's name, or a failure.
::testing::AssertionResult PlayAndReturn(StateManager& stack, RoomNavigationState* room, Tape* tape,
                                         std::string& opened) {
    if (!RunUntil(stack, 12.0f, [&] { return WorldOnTop(stack) != nullptr; }))
        return ::testing::AssertionFailure() << tape->GetName() << ": no world opened";
    opened = WorldOnTop(stack)->GetWorldName();
    Play(stack, 0.5f);
    PressSpace(stack);
    if (!RunUntil(stack, 3.0f, [&] { return stack.GetTop() == room; }))
        return ::testing::AssertionFailure() << opened << ": Space never ended it";
    TapeCollection* shelf = room->GetTapeShelf();
    const bool shelved = RunUntil(stack, 8.0f, [&] {
        return tape->location == EnumDefinitions::IN_COLLECTION && tape->parent == shelf &&
               shelf->state == EnumDefinitions::COLLECTION_CLOSED && !room->IsDeckShown();
    });
    if (!shelved)
        return ::testing::AssertionFailure() << opened << ": the tape never came back to the closed shelf (location "
                                             << tape->location << ", shelf state " << shelf->state << ")";
    return ::testing::AssertionSuccess();
}

TEST_F(ShippedTapeWorldsTest, EveryTapeOpensEachOfItsWorldsFromItsRoomAndReturnsToTheShelf) {
    struct SteamThatStarts : SteamBackend {
        bool Init() override { return true; }
    } steam;
    SteamAPI_SetBackend(&steam);
    ASSERT_TRUE(CStatsAndAchievements::Initialize());
    GameIO* io = GameIO::GetInstance();

    std::vector<std::string> factoryFiles;
    for (const auto& entry : fs::directory_iterator("res/json/factories"))
        if (entry.path().extension() == ".json") factoryFiles.push_back(entry.path().string());
    std::sort(factoryFiles.begin(), factoryFiles.end());
    ASSERT_EQ(factoryFiles.size(), 5u);

    std::set<std::string> opened;
    for (const std::string& file : factoryFiles) {
        SCOPED_TRACE(file);
        std::unique_ptr<Factory> factory(Factory::Load(file, true));
        ASSERT_NE(factory, nullptr);
        for (Room* room : factory->GetRooms()) {
            Tape* tape = TapeIn(room);
            if (!tape) continue;
            SCOPED_TRACE(room->GetName() + "'s " + tape->GetName());
            StateManager stack;
            auto* state = new RoomNavigationState(factory.get(), "", nullptr, room->GetName());
            stack.PushState(state);
            Play(stack, 0.1f);
            ASSERT_EQ(TapeIn(room), tape) << "the room lost its tape on entry";

            // Clicked where it lies, once the room has faded in and takes clicks.
            ASSERT_TRUE(RunUntil(stack, 5.0f, [&] {
                ClickOn(stack, state->GetScene(), tape);
                return tape->collected;
            }));
            const std::string first = TapeWorldName(tape->GetName());
            std::string world;
            ASSERT_TRUE(PlayAndReturn(stack, state, tape, world));
            EXPECT_EQ(world, first);
            opened.insert(world);

            // Each warp a field leaves it at, played from the shelf.
            for (int warped = 1;; ++warped) {
                io->SetInt(Tape::StateKeyOf(tape->GetName()), warped, false);
                const std::string next = TapeWorldName(tape->GetName());
                if (!WorldFileExists(next)) break;
                PressSpace(stack);
                ASSERT_TRUE(RunUntil(stack, 3.0f, [&] {
                    return state->GetTapeShelf()->state == EnumDefinitions::COLLECTION_OPEN;
                })) << "the shelf never opened for " << next;
                ClickOn(stack, state->GetScene(), tape);
                ASSERT_TRUE(PlayAndReturn(stack, state, tape, world));
                EXPECT_EQ(world, next);
                opened.insert(world);
            }
            stack.Clear();
        }
    }

    // Each a world of the visit list, with its file: none is missing.
    EXPECT_EQ(opened.size(), kVisitListSize);
    for (const std::string& world : opened) {
        EXPECT_TRUE(io->GetBool(world + "_VISITED")) << world;
        EXPECT_TRUE(WorldFileExists(world)) << world;
    }
    EXPECT_FALSE(log.Contains("is missing")) << log.Text();
    EXPECT_TRUE(StatsClient && StatsClient->IsFlagRaised(ACH_SEENITALL));

    SteamAPI_Shutdown();
    CStatsAndAchievements::Shutdown();
    SteamAPI_SetBackend(nullptr);
}

}  // namespace
