/*
 * Turns saved flags and strings into menu choices without touching any widget. ProgressLevel gives
 * the number that LookFor and OffsetRate take, while ButtonsFor and ButtonX describe the buttons.
 * PlanResume checks the saved location and falls back to a new game when it cannot be used.
 */
#include "menus/MainMenuRules.h"

#include "app/GameIO.h"
#include "app/Log.h"

namespace MainMenuRules {

int ProgressLevel(bool hasSave, const GameIO& save) {
    if (!hasSave) return 0;
    // Searched from the top, so gaps do not matter: with only factory 4 finished the level is 5.
    for (int factory = 4; factory >= 0; --factory)
        if (save.GetBool("FACTORY" + std::to_string(factory) + "_FINISHED")) return factory + 1;
    return 0;
}

const Look& LookFor(int level) {
    // Indexed by level, with levels 4 and 5 alike. The table is static because a reference into it
    // is returned.
    static const Look looks[] = {
        {4, 100.0f, 2.0f, -1.0f, -1.0f, -1.0f, 100.0f, 1.0f, true, 0.025f, false},
        {42, 4.3f, 4.3f, 2.0f, 1.25f, -1.0f, 0.0f, 1.0f, true, 0.09f, false},
        {43, 6.0f, 6.0f, 1.0f, 0.75f, 1.15f, 0.0f, 0.5f, false, 0.0f, false},
        {44, 8.0f, 8.0f, 2.0f, 1.0f, 0.88f, 0.0f, 4.0f, true, 0.07f, false},
        {45, 2.0f, 2.0f, 4.0f, 2.0f, 0.74f, 0.0f, 1.0f, true, 0.17f, true},
        {45, 2.0f, 2.0f, 4.0f, 2.0f, 0.74f, 0.0f, 1.0f, true, 0.17f, true},
    };
    if (level < 0 || level > 5) level = 0;
    return looks[level];
}

void OffsetRate(int level, float& x, float& y) {
    x = 0.0f;
    y = 0.0f;
    switch (level) {
        case 2: y = 1.0f; break;
        case 3: x = 0.5f; y = 0.75f; break;
        case 4:
        case 5: x = 1.5f; break;
        // Covers levels 0 and 1 as well as values out of range.
        default: x = 0.1f; break;
    }
}

std::vector<ButtonSpec> ButtonsFor(bool revisitUnlocked) {
    std::vector<ButtonSpec> specs;
    specs.push_back({Slot::START, "STARTOVER_BUTTON", "play_icon", false, -154.0f});
    if (revisitUnlocked)
        specs.push_back({Slot::REVISIT, "REVISIT_BUTTON", "revisit_icon", true, 0.0f});
    else
        specs.push_back({Slot::CONTINUE, "CONTINUE_BUTTON", "continue_icon", true, 0.0f});
    specs.push_back({Slot::OPTIONS, "OPTIONS_BUTTON", "options_icon", false, 154.0f});
    specs.push_back({Slot::EXIT, "EXIT_BUTTON", "deny_icon", false, 308.0f});
    return specs;
}

float ButtonX(int index, int count, float s) {
    // Also avoids dividing by zero for a single item.
    if (count < 2) return 0.0f;
    const float w = 400.0f * s;
    // Centred on 0: with four items and s = 1, index 1 lies at 400 / 3 - 200, about -66.7.
    return static_cast<float>(index) * w / static_cast<float>(count - 1) - w / 2.0f;
}

namespace {

// An empty reason means a normal start and logs nothing.
ResumePlan NewGame(const std::string& reason) {
    if (!reason.empty()) Log::Write(reason + ", so a new game starts.");
    return ResumePlan();
}

bool Acceptable(const std::string& section, const std::function<bool(const std::string&)>& sectionExists) {
    // Without a checking function no name is accepted, since calling an empty std::function would
    // throw.
    return !section.empty() && sectionExists && sectionExists(section);
}

}  // namespace

ResumePlan PlanResume(bool newGame, const GameIO& save,
                      const std::function<bool(const std::string&)>& sectionExists) {
    if (newGame) return NewGame("");
    const std::string state = save.GetString("lastState");
    if (state.empty()) return NewGame("");
    const std::string section = save.GetString("lastStateSection");
    const std::string id = save.GetString("lastStateID");

    ResumePlan plan;
    if (state == "FactoryState") {
        // The saved exterior's id names its factory file and its section.
        if (!Acceptable(id, sectionExists))
            return NewGame("The saved factory \"" + LogValue(id) + "\" is not a section of the game");
        plan.kind = ResumePlan::FACTORY;
        plan.factory = id;
        // A bad section is not fatal here, because the id has already passed the same check.
        plan.section = Acceptable(section, sectionExists) ? section : id;
        return plan;
    }
    if (state != "RoomNavigationState" && state != "FirstPersonState")
        return NewGame("The saved state \"" + LogValue(state) + "\" cannot be resumed");
    if (!Acceptable(section, sectionExists))
        return NewGame("The saved section \"" + LogValue(section) + "\" is not a section of the game");
    plan.section = section;
    if (state == "FirstPersonState") {
        plan.kind = ResumePlan::FIRST_PERSON;
        return plan;
    }
    plan.kind = ResumePlan::ROOM;
    // The section becomes part of a path, so it must have passed the check above first.
    plan.factoryFile = "res/json/factories/" + section + ".json";
    plan.room = id;
    return plan;
}

}  // namespace MainMenuRules
