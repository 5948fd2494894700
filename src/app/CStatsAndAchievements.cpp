/*
 * Turns unlock flags raised by the game into Steam achievements. A flag only marks an entry of
 * unlockFlags; Update first gets a stats request accepted, then does nothing until
 * OnUserStatsReceived sets statsValid, and from there compares flags with the achievement table
 * each frame. A newly unlocked entry sets storeNeeded, which stays up until StoreStats accepts the
 * call. The Steam callbacks write to the same table, and drop results that carry another game id.
 */
#include "app/CStatsAndAchievements.h"

#include <cstdio>
#include <cstring>

#include "app/AppGlobals.h"
#include "platform/DebugOutput.h"

namespace {

struct AchievementName {
    const char* apiName;
    const char* displayName;
};

// Row i becomes the entry with id i, so the rows must keep the order of AchievementId. The display
// names stand in until Steam's own replace them.
const AchievementName kAchievementNames[ACHIEVEMENT_COUNT] = {
    {"ACH_SQUARE", "SQUARE"},       {"ACH_TRIANGLE", "TRIANGLE"},
    {"ACH_HEX", "HEXAGON"},         {"ACH_CIRCLE", "CIRCLE"},
    {"ACH_SPIRAL", "VERTICAL"},     {"ACH_LENSFIND", "OPTICS"},
    {"ACH_REWIND", "REWIND"},       {"ACH_CONSTRUCT", "CONSTRUCT"},
    {"ACH_SEENITALL", "SEEN IT ALL"},
};

// The game id carries the application id in its low 24 bits.
constexpr uint64_t kAppIdMask = 0xFFFFFF;

// N is deduced from the array, so longer text is cut to fit and still terminated; a null text
// becomes an empty one.
template <size_t N>
void CopyText(char (&target)[N], const char* text) {
    std::snprintf(target, N, "%s", text ? text : "");
}

}  // namespace

bool CStatsAndAchievements::Initialize() {
    const bool ok = SteamAPI_Init();
    if (ok) {
        // A repeated successful call replaces the client, and flags raised on the old one go with
        // it.
        delete StatsClient;
        StatsClient = new CStatsAndAchievements();
    }
    return ok;
}

void CStatsAndAchievements::Shutdown() {
    delete StatsClient;
    StatsClient = nullptr;
}

CStatsAndAchievements::CStatsAndAchievements()
    : statsReceivedCallback(this, &CStatsAndAchievements::OnUserStatsReceived),
      statsStoredCallback(this, &CStatsAndAchievements::OnUserStatsStored),
      achievementStoredCallback(this, &CStatsAndAchievements::OnAchievementStored) {
    for (int i = 0; i < ACHIEVEMENT_COUNT; ++i) {
        Achievement& a = achievements[i];
        a.id = i;
        a.apiName = kAchievementNames[i].apiName;
        CopyText(a.displayName, kAchievementNames[i].displayName);
        CopyText(a.description, "");
        a.achieved = false;
        a.icon = 0;
    }
    // Without the utils interface gameId stays 0. The callbacks compare their records with this
    // masked value.
    if (ISteamUtils* utils = SteamUtils()) gameId = utils->GetAppID() & kAppIdMask;
    user = SteamUser();
    userStats = SteamUserStats();
}

void CStatsAndAchievements::RaiseFlag(int id) {
    if (id >= 0 && id < ACHIEVEMENT_COUNT) unlockFlags[id] = true;
}

bool CStatsAndAchievements::IsFlagRaised(int id) const {
    return id >= 0 && id < ACHIEVEMENT_COUNT && unlockFlags[id];
}

void CStatsAndAchievements::Update() {
    if (!requested) {
        // statsValid then stays false too, so later updates stop at the check below.
        if (!userStats || !user) {
            // Nobody to ask, now or later.
            requested = true;
            return;
        }
        // A refused request is asked again next frame.
        requested = userStats->RequestCurrentStats();
    }
    // Only OnUserStatsReceived sets this, and it returns early when userStats is null, so the
    // pointer can be used below without another test.
    if (!statsValid) return;

    for (Achievement& a : achievements) EvaluateAchievement(a);

    // A refused store leaves the flag up, and the next frame tries again.
    if (storeNeeded) storeNeeded = !userStats->StoreStats();
}

void CStatsAndAchievements::EvaluateAchievement(Achievement& achievement) {
    // Flags stay raised for good, so this test is what keeps an unlocked entry from being set and
    // stored again every frame.
    if (achievement.achieved) return;
    if (achievement.id < 0 || achievement.id >= ACHIEVEMENT_COUNT) return;
    if (!unlockFlags[achievement.id]) return;
    achievement.achieved = true;
    achievement.icon = 0;
    if (userStats) userStats->SetAchievement(achievement.apiName);
    storeNeeded = true;
}

void CStatsAndAchievements::OnUserStatsReceived(UserStatsReceived_t* callback) {
    if (!userStats || !callback || callback->gameId != gameId) return;
    char text[128];
    if (callback->result != STEAM_RESULT_OK) {
        std::snprintf(text, sizeof text, "RequestStats - failed, %d\n", callback->result);
        DebugOutput::Write(text);
        return;
    }
    DebugOutput::Write("Received stats and achievements from Steam\n");
    statsValid = true;
    for (Achievement& a : achievements) {
        // Steam's answer replaces the local mark. If an unlock comes back as not achieved while
        // its flag is raised, EvaluateAchievement sets it once more.
        userStats->GetAchievement(a.apiName, &a.achieved);
        CopyText(a.displayName, userStats->GetAchievementDisplayAttribute(a.apiName, "name"));
        CopyText(a.description, userStats->GetAchievementDisplayAttribute(a.apiName, "desc"));
    }
}

void CStatsAndAchievements::OnUserStatsStored(UserStatsStored_t* callback) {
    if (!callback || callback->gameId != gameId) return;
    char text[128];
    if (callback->result == STEAM_RESULT_OK) {
        DebugOutput::Write("StoreStats - success\n");
    } else if (callback->result == STEAM_RESULT_INVALID_PARAM) {
        DebugOutput::Write("StoreStats - some failed to validate\n");
        // Read back what Steam kept; flagged ones it lost are set again on
        // the next update.
        UserStatsReceived_t reread;
        // The made-up record needs our own game id and an OK result to pass both checks in
        // OnUserStatsReceived.
        reread.gameId = gameId;
        reread.result = STEAM_RESULT_OK;
        OnUserStatsReceived(&reread);
    } else {
        std::snprintf(text, sizeof text, "StoreStats - failed, %d\n", callback->result);
        DebugOutput::Write(text);
    }
}

void CStatsAndAchievements::OnAchievementStored(UserAchievementStored_t* callback) {
    if (!callback || callback->gameId != gameId) return;
    // The record's name need not be terminated.
    const int nameLength =
        static_cast<int>(strnlen(callback->achievementName, sizeof callback->achievementName));
    char text[128];
    // A maximum of 0 is reported as an outright unlock, anything else as a step such as (3,10).
    if (callback->maxProgress == 0) {
        // The precision nameLength keeps the formatter from reading past the end of an
        // unterminated name.
        std::snprintf(text, sizeof text, "Achievement '%.*s' unlocked!", nameLength,
                      callback->achievementName);
    } else {
        std::snprintf(text, sizeof text, "Achievement '%.*s' progress callback, (%d,%d)\n",
                      nameLength, callback->achievementName,
                      static_cast<int>(callback->currentProgress),
                      static_cast<int>(callback->maxProgress));
    }
    DebugOutput::Write(text);
}
