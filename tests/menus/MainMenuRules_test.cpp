// The main menu's decisions without a window: progress, its look, the
// buttons a save gives and where a saved game resumes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/GameIO.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "menus/MainMenuRules.h"

using namespace MainMenuRules;

namespace {

// Calls the menu's rules as plain functions on a save store in a temporary directory, so no window
// or game state is needed. The tests fill the store key by key, then ask for the progress level or
// the resume plan and compare the answer; the looks and the buttons come from a level or a flag
// alone. KnownSection is the section lookup handed to PlanResume, so the tests decide which names
// count as real.
bool KnownSection(const std::string& name) {
    static const std::set<std::string> known = {"squareFactory", "hexFactory", "spiralFactory"};
    return known.count(name) > 0;
}

TEST(MainMenuRulesTest, ProgressIsTheHighestFinishedFactoryAndNeedsASavedLocation) {
    TempDir dir;
    GameIO save(dir.Path() + "/", "save");
    EXPECT_EQ(ProgressLevel(true, save), 0);
    save.SetBool("FACTORY0_FINISHED", true, false);
    EXPECT_EQ(ProgressLevel(true, save), 1);
    save.SetBool("FACTORY2_FINISHED", true, false);
    // The highest finished index plus one: factory 1 has no flag, yet factory 2 alone gives 3, so
    // gaps do not lower the level.
    EXPECT_EQ(ProgressLevel(true, save), 3);
    EXPECT_EQ(ProgressLevel(false, save), 0) << "without a saved location the flags do not count";
    save.SetBool("FACTORY4_FINISHED", true, false);
    EXPECT_EQ(ProgressLevel(true, save), 5);
    // The key stays in the store with the value false, so looking for its presence would still
    // give 5. The level falls back to factory 2's.
    save.SetBool("FACTORY4_FINISHED", false, false);
    EXPECT_EQ(ProgressLevel(true, save), 3) << "a false flag is not a finished factory";
}

TEST(MainMenuRulesTest, EachLevelHasItsMusicAndLook) {
    struct Case { int level, music; float chroma, noiseAlpha; bool noise; };
    // Level 5 shares the values of level 4, and 9, which lies past the last level, gets those of
    // level 0.
    const Case cases[] = {{0, 4, 100.0f, 0.025f, true}, {1, 42, 4.3f, 0.09f, true}, {2, 43, 6.0f, 0.0f, false},
                          {3, 44, 8.0f, 0.07f, true},   {4, 45, 2.0f, 0.17f, true}, {5, 45, 2.0f, 0.17f, true},
                          {9, 4, 100.0f, 0.025f, true}};
    for (const Case& c : cases) {
        const Look& look = LookFor(c.level);
        EXPECT_EQ(look.musicState, c.music) << c.level;
        EXPECT_FLOAT_EQ(look.chromaStart, c.chroma) << c.level;
        EXPECT_FLOAT_EQ(look.noiseAlpha, c.noiseAlpha) << c.level;
        EXPECT_EQ(look.noiseOn, c.noise) << c.level;
    }
    EXPECT_FLOAT_EQ(LookFor(0).strengthStart, 100.0f);
    EXPECT_FLOAT_EQ(LookFor(3).strengthEnd, 4.0f);
    EXPECT_TRUE(LookFor(4).scanlinesCleared);
    EXPECT_FALSE(LookFor(3).scanlinesCleared);
}

TEST(MainMenuRulesTest, ButtonsByRevisitFlagAndTheirLayout) {
    const auto normal = ButtonsFor(false);
    ASSERT_EQ(normal.size(), 4u);
    EXPECT_EQ(normal[0].slot, Slot::START);
    EXPECT_STREQ(normal[0].label, "STARTOVER_BUTTON");
    EXPECT_EQ(normal[1].slot, Slot::CONTINUE);
    // Continue stands second in this list, but the flag puts it at the front of the menu's items,
    // so a controller starts on it.
    EXPECT_TRUE(normal[1].insertedFirst);
    EXPECT_STREQ(normal[3].icon, "deny_icon");

    const auto revisit = ButtonsFor(true);
    EXPECT_EQ(revisit[1].slot, Slot::REVISIT);
    EXPECT_STREQ(revisit[1].label, "REVISIT_BUTTON");
    EXPECT_STREQ(revisit[1].icon, "revisit_icon");

    // Four buttons share a span of 400, so the step is 400 / 3 = 133.333 and index 1 lands at
    // -66.667. The scale multiplies the result: 66.667 * 1.5 = 100. A lone button sits in the
    // centre, where a step over count - 1 would divide by zero.
    EXPECT_FLOAT_EQ(ButtonX(0, 4, 1.0f), -200.0f);
    EXPECT_NEAR(ButtonX(1, 4, 1.0f), -66.667f, 1e-3f);
    EXPECT_NEAR(ButtonX(2, 4, 1.5f), 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ButtonX(3, 4, 1.0f), 200.0f);
    EXPECT_FLOAT_EQ(ButtonX(0, 1, 1.0f), 0.0f);
}

TEST(MainMenuRulesTest, SavedLocationsResumeAsTheTableSays) {
    TempDir dir;
    struct Case {
        const char* what;
        bool newGame;
        const char* state;
        const char* id;
        const char* section;
        ResumePlan::Kind kind;
        const char* loaded;
        bool logged;
    };
    // An empty save starts a new game silently, while a save that has to be turned down starts the
    // same game and leaves a log line. The section becomes part of a file path, so one that
    // KnownSection refuses is not used; an exterior's id is held back in the same way even when
    // its section is a known one.
    const Case cases[] = {
        {"new game", true, "RoomNavigationState", "room_factory2_a0", "hexFactory", ResumePlan::NEW_GAME,
         "squareFactory", false},
        {"nothing saved", false, "", "", "", ResumePlan::NEW_GAME, "squareFactory", false},
        {"exterior", false, "FactoryState", "hexFactory", "hexFactory", ResumePlan::FACTORY, "hexFactory", false},
        {"room", false, "RoomNavigationState", "room_factory2_a0", "hexFactory", ResumePlan::ROOM, "hexFactory",
         false},
        {"first person", false, "FirstPersonState", "", "spiralFactory", ResumePlan::FIRST_PERSON, "spiralFactory",
         false},
        {"unknown state", false, "TapeWorldState", "x", "hexFactory", ResumePlan::NEW_GAME, "squareFactory", true},
        {"room without section", false, "RoomNavigationState", "room_a", "", ResumePlan::NEW_GAME,
         "squareFactory", true},
        {"section leaving res/", false, "RoomNavigationState", "room_a", "../../etc/passwd", ResumePlan::NEW_GAME,
         "squareFactory", true},
        {"exterior leaving res/", false, "FactoryState", "../../x", "hexFactory", ResumePlan::NEW_GAME,
         "squareFactory", true},
    };
    for (const Case& c : cases) {
        GameIO save(dir.Path() + "/", "save");
        save.SetString("lastState", c.state, false);
        save.SetString("lastStateID", c.id, false);
        save.SetString("lastStateSection", c.section, false);
        // Made after the store is filled, so the lines it holds come from PlanResume.
        LogCapture log;
        const ResumePlan plan = PlanResume(c.newGame, save, KnownSection);
        EXPECT_EQ(plan.kind, c.kind) << c.what;
        EXPECT_EQ(plan.section, c.loaded) << c.what;
        EXPECT_EQ(log.Contains("so a new game starts."), c.logged) << c.what;
        if (plan.kind == ResumePlan::NEW_GAME) {
            EXPECT_EQ(plan.factory, "squareFactory") << c.what;
        }
    }

    GameIO save(dir.Path() + "/", "save");
    save.SetString("lastState", "RoomNavigationState", false);
    save.SetString("lastStateID", "room_factory2_a0", false);
    save.SetString("lastStateSection", "hexFactory", false);
    const ResumePlan room = PlanResume(false, save, KnownSection);
    // The file is named after the section, since a room's id does not tell which factory it
    // belongs to.
    EXPECT_EQ(room.factoryFile, "res/json/factories/hexFactory.json");
    EXPECT_EQ(room.room, "room_factory2_a0");
}

// A saved value of any size is quoted short in the line that turns it down.
TEST(MainMenuRulesTest, AHugeSavedValueIsQuotedShort) {
    TempDir dir;
    const std::string huge(1 << 20, 'x');
    for (const char* key : {"lastState", "lastStateID", "lastStateSection"}) {
        GameIO save(dir.Path() + "/", "save");
        // A save that would resume is the starting point, and one key is then overwritten, so the
        // huge value is what turns it down. For the section the state is switched to a room,
        // because it is the room case that leans on the section.
        save.SetString("lastState", "FactoryState", false);
        save.SetString("lastStateID", "hexFactory", false);
        save.SetString(key, huge, false);
        if (std::string(key) == "lastStateSection") save.SetString("lastState", "RoomNavigationState", false);
        LogCapture log;
        EXPECT_EQ(PlanResume(false, save, KnownSection).kind, ResumePlan::NEW_GAME) << key;
        const std::vector<std::string> lines = log.Messages();
        ASSERT_EQ(lines.size(), 1u) << key;
        EXPECT_LT(lines[0].size(), 400u) << key;
        // The cut value ends in three dots inside its closing quote, and the final full stop shows
        // that the sentence after it was not cut as well. With a value of 1 << 20 characters, a
        // line below 400 cannot hold it whole.
        EXPECT_NE(lines[0].find("xxx...\""), std::string::npos) << lines[0].substr(0, 400);
        EXPECT_EQ(lines[0].back(), '.');
    }
}

}  // namespace
