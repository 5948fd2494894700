#pragma once
#include <cstdint>

#include "platform/steam_api.h"

// The achievements in table order; the number is the entry's id.
enum AchievementId {
    ACH_SQUARE = 0,
    ACH_TRIANGLE,
    ACH_HEX,
    ACH_CIRCLE,
    ACH_SPIRAL,
    ACH_LENSFIND,
    ACH_REWIND,
    ACH_CONSTRUCT,
    ACH_SEENITALL,
    ACHIEVEMENT_COUNT
};

struct Achievement {
    int id;
    const char* apiName;   // the name Steam knows it by
    char displayName[128]; // Steam's "name" attribute once the stats arrive
    char description[256]; // Steam's "desc" attribute
    bool achieved;
    int icon;
};

// The Steam achievements client. Game code never talks to Steam: it raises
// a flag here (when StatsClient exists) and the once-per-frame Update asks
// for the player's achievements once, unlocks every flagged one not yet
// unlocked and stores the stats, repeating the store until Steam takes it.
class CStatsAndAchievements {
public:
    // Connects to Steam; only when that works is the client made and put in
    // StatsClient. Returns what SteamAPI_Init answered. Logs nothing.
    static bool Initialize();
    // Deletes StatsClient (which unregisters its callbacks) and clears it.
    static void Shutdown();

    // Once per frame, before SteamAPI_RunCallbacks.
    void Update();

    // Flags are never cleared; one raised before the stats arrive is
    // honoured once they do. Ids outside the table are ignored.
    void RaiseFlag(int id);
    bool IsFlagRaised(int id) const;

    // The entry of an id in 0..ACHIEVEMENT_COUNT-1.
    const Achievement& GetAchievementEntry(int id) const { return achievements[id]; }
    uint64_t GetGameId() const { return gameId; }

    void EvaluateAchievement(Achievement& achievement);
    void OnUserStatsReceived(UserStatsReceived_t* callback);
    void OnUserStatsStored(UserStatsStored_t* callback);
    void OnAchievementStored(UserAchievementStored_t* callback);

private:
    CStatsAndAchievements();

    SteamCallback<CStatsAndAchievements, UserStatsReceived_t> statsReceivedCallback;
    SteamCallback<CStatsAndAchievements, UserStatsStored_t> statsStoredCallback;
    SteamCallback<CStatsAndAchievements, UserAchievementStored_t> achievementStoredCallback;

    Achievement achievements[ACHIEVEMENT_COUNT];
    bool unlockFlags[ACHIEVEMENT_COUNT] = {};
    uint64_t gameId = 0;
    ISteamUser* user = nullptr;
    ISteamUserStats* userStats = nullptr;
    bool requested = false;
    bool statsValid = false;
    bool storeNeeded = false;
};
