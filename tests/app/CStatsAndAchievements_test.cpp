/*
 * Runs the achievement client against a Steam backend held in memory and checks which requests,
 * sets and stores it makes and which debug texts it writes. A test raises flags on the client,
 * then runs frames in which the client updates first and the callbacks are delivered after it. The
 * fake logs each request, set and store, and queues its answers as records that reach the client
 * through SteamAPI_DispatchCallback. Counters and result queues on the fake choose which calls are
 * refused or fail. The fixture installs the backend and a debug sink before each test, and takes
 * both away again once the client is gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/CStatsAndAchievements.h"
#include "platform/DebugOutput.h"
#include "platform/steam_api.h"

namespace {

// A Steam client in memory. Accepted requests and stores answer through
// callback records delivered on the next SteamAPI_RunCallbacks, as the real
// client does; achievements set but not yet stored are kept apart, so a store
// that fails validation loses them.
class FakeSteam : public SteamBackend,
                  public ISteamUtils,
                  public ISteamUser,
                  public ISteamUserStats {
public:
    bool Init() override { return true; }
    // The queue is swapped out before delivery, so a record posted by a handler waits for the next
    // run and cannot disturb the loop.
    void RunCallbacks() override {
        std::deque<std::function<void()>> due;
        due.swap(pending);
        for (auto& deliver : due) deliver();
    }
    ISteamUtils* Utils() override { return this; }
    ISteamUser* User() override { return hasUser ? this : nullptr; }
    ISteamUserStats* UserStats() override { return this; }

    uint32_t GetAppID() override { return appId; }

    // A refusal returns false and posts nothing. An accepted request always posts an answer, which
    // may itself carry a failure from statsResult.
    bool RequestCurrentStats() override {
        calls.push_back("Request");
        if (refuseRequests > 0) {
            --refuseRequests;
            return false;
        }
        UserStatsReceived_t record;
        record.gameId = GameId();
        record.result = statsResult;
        Post(record);
        return true;
    }
    // Answers from stored only, so an achievement that was set but not yet stored still reads as
    // not achieved.
    bool GetAchievement(const char* name, bool* achieved) override {
        *achieved = stored.count(name) > 0;
        ++achievementReads;
        return true;
    }
    bool SetAchievement(const char* name) override {
        calls.push_back(std::string("Set ") + name);
        unstored.insert(name);
        return true;
    }
    // Returning true means only that the store was accepted; whether it worked comes later in the
    // record. A refused store leaves both unstored and storeResults untouched, so a later attempt
    // can still save the same achievements.
    bool StoreStats() override {
        calls.push_back("Store");
        if (refuseStores > 0) {
            --refuseStores;
            return false;
        }
        // Each accepted store takes the next planned result; with none planned it succeeds.
        const int result = storeResults.empty() ? STEAM_RESULT_OK : storeResults.front();
        if (!storeResults.empty()) storeResults.pop_front();
        if (result == STEAM_RESULT_OK) stored.insert(unstored.begin(), unstored.end());
        unstored.clear();
        UserStatsStored_t record;
        record.gameId = GameId();
        record.result = result;
        Post(record);
        return true;
    }
    const char* GetAchievementDisplayAttribute(const char* name, const char* key) override {
        // Held in a member because the caller gets a bare pointer, which stays good until the next
        // call overwrites the text.
        attributeText = std::string(key) + ":" + name + attributeSuffix;
        return attributeText.c_str();
    }

    // The low 24 bits of the app id: 0x7A0C0DE gives 0xA0C0DE.
    uint64_t GameId() const { return appId & 0xFFFFFF; }

    template <class Record>
    void Post(Record record) {
        // The record is captured by value, as the caller's copy is gone when the queue runs. The
        // lambda is mutable so that the address of its copy is not a pointer to const.
        pending.push_back([record]() mutable { SteamAPI_DispatchCallback(Record::CallbackId, &record); });
    }

    uint32_t appId = 0x7A0C0DE;  // wider than 24 bits on purpose
    bool hasUser = true;
    int refuseRequests = 0;
    int refuseStores = 0;
    int statsResult = STEAM_RESULT_OK;
    // Results for the coming accepted stores, front first.
    std::deque<int> storeResults;
    std::set<std::string> stored;
    std::set<std::string> unstored;
    std::string attributeSuffix;
    std::string attributeText;
    std::vector<std::string> calls;
    int achievementReads = 0;
    std::deque<std::function<void()>> pending;
};

class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSink = DebugOutput::Sink;
        DebugOutput::Sink = [this](const char* text) { debugTexts.push_back(text); };
        SteamAPI_SetBackend(&steam);
    }
    // Steam is shut down before the client is deleted, the order that
    // DeletedClientIsNeverCalledBack also follows. The backend pointer and the sink both lead into
    // this fixture, so they are undone before its members are destroyed.
    void TearDown() override {
        SteamAPI_Shutdown();
        CStatsAndAchievements::Shutdown();
        SteamAPI_SetBackend(nullptr);
        DebugOutput::Sink = savedSink;
    }

    CStatsAndAchievements* Start() {
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns
        // void. The result may therefore be null when start-up fails.
        EXPECT_TRUE(CStatsAndAchievements::Initialize());
        return StatsClient;
    }
    // One frame as the frame loop runs it.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Updating before the callbacks means a request made in a frame is answered in that
            // same frame, while the flags that wait for those stats are acted on in the next one.
            if (StatsClient) StatsClient->Update();
            SteamAPI_RunCallbacks();
        }
    }
    // Empties the log as it reads it, so each expectation covers only what happened since the last
    // take.
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> calls;
        calls.swap(steam.calls);
        return calls;
    }
    std::vector<std::string> TakeDebugTexts() {
        std::vector<std::string> texts;
        texts.swap(debugTexts);
        return texts;
    }

    FakeSteam steam;
    std::vector<std::string> debugTexts;
    std::function<void(const char*)> savedSink;
};

using Calls = std::vector<std::string>;

// A plain TEST, because the fixture would install a backend. Without one, the start fails, the
// interfaces are null, and the remaining calls must still be harmless to make.
TEST(AchievementsWithoutSteam, ClientIsNotMadeAndNothingHappens) {
    SteamAPI_SetBackend(nullptr);
    EXPECT_FALSE(CStatsAndAchievements::Initialize());
    EXPECT_EQ(StatsClient, nullptr);
    EXPECT_EQ(SteamUtils(), nullptr);
    EXPECT_EQ(SteamUser(), nullptr);
    EXPECT_EQ(SteamUserStats(), nullptr);
    SteamAPI_RunCallbacks();
    SteamAPI_WriteMiniDump(11, nullptr, 0);
    SteamAPI_Shutdown();
    CStatsAndAchievements::Shutdown();
    EXPECT_EQ(StatsClient, nullptr);
}

TEST_F(AchievementsTest, StartsWithTheTableAndOurGameId) {
    CStatsAndAchievements* client = Start();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetGameId(), 0xA0C0DEu);
    struct Row { const char* apiName; const char* displayName; };
    // These are the names held before any stats arrive; the answer from Steam replaces them, as
    // the next test shows.
    const Row rows[ACHIEVEMENT_COUNT] = {
        {"ACH_SQUARE", "SQUARE"}, {"ACH_TRIANGLE", "TRIANGLE"}, {"ACH_HEX", "HEXAGON"},
        {"ACH_CIRCLE", "CIRCLE"}, {"ACH_SPIRAL", "VERTICAL"}, {"ACH_LENSFIND", "OPTICS"},
        {"ACH_REWIND", "REWIND"}, {"ACH_CONSTRUCT", "CONSTRUCT"}, {"ACH_SEENITALL", "SEEN IT ALL"},
    };
    for (int id = 0; id < ACHIEVEMENT_COUNT; ++id) {
        const Achievement& a = client->GetAchievementEntry(id);
        EXPECT_EQ(a.id, id);
        EXPECT_STREQ(a.apiName, rows[id].apiName);
        EXPECT_STREQ(a.displayName, rows[id].displayName);
        EXPECT_STREQ(a.description, "");
        EXPECT_FALSE(a.achieved);
        EXPECT_FALSE(client->IsFlagRaised(id));
    }
    // Ids outside the table are not flags.
    client->RaiseFlag(-1);
    client->RaiseFlag(ACHIEVEMENT_COUNT);
    EXPECT_FALSE(client->IsFlagRaised(ACHIEVEMENT_COUNT));
    EXPECT_TRUE(debugTexts.empty());
}

TEST_F(AchievementsTest, RefusedRequestIsAskedAgainUntilTheStatsArrive) {
    // Frames one and two are refused and leave no text; frame three is accepted and its answer
    // arrives within that frame.
    steam.refuseRequests = 2;
    steam.attributeSuffix = std::string(300, 'x');  // longer than both fields
    CStatsAndAchievements* client = Start();
    Frame(2);
    EXPECT_EQ(TakeCalls(), (Calls{"Request", "Request"}));
    EXPECT_TRUE(debugTexts.empty());
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"Request"}));
    EXPECT_EQ(TakeDebugTexts(), (Calls{"Received stats and achievements from Steam\n"}));
    const Achievement& lens = client->GetAchievementEntry(ACH_LENSFIND);
    // The fake's text is 17 characters of key and name plus 300 of suffix, 317 in all. It is cut
    // to 127 for the name and 255 for the description, and both stay terminated.
    EXPECT_EQ(std::strlen(lens.displayName), 127u);
    EXPECT_EQ(std::strncmp(lens.displayName, "name:ACH_LENSFIND", 17), 0);
    EXPECT_EQ(std::strlen(lens.description), 255u);
    EXPECT_EQ(std::strncmp(lens.description, "desc:ACH_LENSFIND", 17), 0);
    Frame(3);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(AchievementsTest, WithoutAUserNothingIsEverAsked) {
    steam.hasUser = false;
    // The client is still made without a user; it just never sends the request, so the flag raised
    // below has no stats to act on.
    CStatsAndAchievements* client = Start();
    client->RaiseFlag(ACH_SQUARE);
    Frame(3);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(client->GetAchievementEntry(ACH_SQUARE).achieved);
}

TEST_F(AchievementsTest, FlagsBecomeAchievementsWithOneStorePerFrame) {
    steam.stored = {"ACH_HEX"};
    CStatsAndAchievements* client = Start();
    // Raised before the stats arrive: honoured once they do.
    client->RaiseFlag(ACH_SEENITALL);
    client->RaiseFlag(ACH_HEX);
    client->RaiseFlag(ACH_LENSFIND);
    Frame();  // request; the stats arrive in this frame's callbacks
    EXPECT_EQ(TakeCalls(), (Calls{"Request"}));
    EXPECT_TRUE(client->GetAchievementEntry(ACH_HEX).achieved);
    // The sets follow the order of the table, not the order of raising: ACH_LENSFIND comes before
    // ACH_SEENITALL although it was raised last. Both share a single store.
    Frame();
    // Already achieved on Steam: no call for the hexagon.
    EXPECT_EQ(TakeCalls(), (Calls{"Set ACH_LENSFIND", "Set ACH_SEENITALL", "Store"}));
    EXPECT_EQ(TakeDebugTexts(), (Calls{"Received stats and achievements from Steam\n",
                                       "StoreStats - success\n"}));
    Frame(3);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(steam.stored, (std::set<std::string>{"ACH_HEX", "ACH_LENSFIND", "ACH_SEENITALL"}));

    // A flag raised later is set and stored on the next frame.
    client->RaiseFlag(ACH_REWIND);
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"Set ACH_REWIND", "Store"}));
}

TEST_F(AchievementsTest, RefusedStoreIsRepeatedEveryFrameUntilAccepted) {
    CStatsAndAchievements* client = Start();
    Frame();
    TakeCalls();
    steam.refuseStores = 2;
    client->RaiseFlag(ACH_CONSTRUCT);
    // Frame one sets and is refused, frame two is refused, frame three is accepted and frame four
    // has nothing left to do. The set is not repeated, because the fake keeps unstored
    // achievements through a refusal.
    Frame(4);
    EXPECT_EQ(TakeCalls(), (Calls{"Set ACH_CONSTRUCT", "Store", "Store", "Store"}));
    EXPECT_EQ(steam.stored.count("ACH_CONSTRUCT"), 1u);
}

TEST_F(AchievementsTest, StoreThatFailsValidationRereadsAndSetsAgain) {
    CStatsAndAchievements* client = Start();
    Frame();
    TakeCalls();
    TakeDebugTexts();
    // A baseline, so that the reread after the failed store can be counted apart from the first
    // read.
    const int readsAfterStats = steam.achievementReads;
    steam.storeResults = {STEAM_RESULT_INVALID_PARAM, STEAM_RESULT_OK};
    client->RaiseFlag(ACH_SPIRAL);
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"Set ACH_SPIRAL", "Store"}));
    EXPECT_EQ(TakeDebugTexts(), (Calls{"StoreStats - some failed to validate\n",
                                       "Received stats and achievements from Steam\n"}));
    // The failed store makes the client read every achievement once more. The calls above hold no
    // second "Request", so this happens without asking Steam again.
    EXPECT_EQ(steam.achievementReads, readsAfterStats + ACHIEVEMENT_COUNT);
    // The fake dropped the unstored achievement when validation failed, so the reread clears it
    // here. The flag is still raised, which is why the next frame sets and stores it again.
    EXPECT_FALSE(client->GetAchievementEntry(ACH_SPIRAL).achieved);
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"Set ACH_SPIRAL", "Store"}));
    EXPECT_EQ(TakeDebugTexts(), (Calls{"StoreStats - success\n"}));
    Frame();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(AchievementsTest, FailedStoreAndFailedStatsAreReported) {
    steam.statsResult = STEAM_RESULT_FAIL;
    CStatsAndAchievements* client = Start();
    client->RaiseFlag(ACH_CIRCLE);
    Frame(3);
    // The request is not repeated after a failed answer, so nothing unlocks.
    EXPECT_EQ(TakeCalls(), (Calls{"Request"}));
    EXPECT_EQ(TakeDebugTexts(), (Calls{"RequestStats - failed, 2\n"}));

    // Dispatched by hand, since a client without stats never gets as far as a store. The text
    // carries the result code as it stands.
    UserStatsStored_t stored;
    stored.gameId = steam.GameId();
    stored.result = 17;
    SteamAPI_DispatchCallback(UserStatsStored_t::CallbackId, &stored);
    EXPECT_EQ(TakeDebugTexts(), (Calls{"StoreStats - failed, 17\n"}));
}

TEST_F(AchievementsTest, CallbacksForAnotherGameAreIgnored) {
    CStatsAndAchievements* client = Start();
    steam.refuseRequests = 1000;  // only the records below can bring the stats
    client->RaiseFlag(ACH_TRIANGLE);
    Frame();
    TakeCalls();

    const uint64_t otherGame = steam.GameId() + 1;
    UserStatsReceived_t received;
    received.gameId = otherGame;
    received.result = STEAM_RESULT_OK;
    UserStatsStored_t stored;
    stored.gameId = otherGame;
    // For our own game this result would set off a reread, so achievementReads staying at zero
    // shows that the record was ignored.
    stored.result = STEAM_RESULT_INVALID_PARAM;
    UserAchievementStored_t achievement;
    achievement.gameId = otherGame;
    std::strcpy(achievement.achievementName, "ACH_TRIANGLE");
    SteamAPI_DispatchCallback(UserStatsReceived_t::CallbackId, &received);
    SteamAPI_DispatchCallback(UserStatsStored_t::CallbackId, &stored);
    SteamAPI_DispatchCallback(UserAchievementStored_t::CallbackId, &achievement);
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"Request"}));  // still waiting for the stats
    EXPECT_TRUE(debugTexts.empty());
    EXPECT_EQ(steam.achievementReads, 0);
    EXPECT_FALSE(client->GetAchievementEntry(ACH_TRIANGLE).achieved);

    // The same record with only the game id changed is now accepted, which shows that the id alone
    // held it back.
    received.gameId = steam.GameId();
    SteamAPI_DispatchCallback(UserStatsReceived_t::CallbackId, &received);
    // Every request so far was refused, so the client still asks in this frame; but it now holds
    // stats, and goes on to set and store in the same update.
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"Request", "Set ACH_TRIANGLE", "Store"}));
}

TEST_F(AchievementsTest, AchievementStoredTexts) {
    Start();
    // Zero for both current and max gives the unlocked text; the other case, 3 of 10, gives the
    // progress text.
    struct Case {
        std::string name;
        uint32_t current, max;
        std::string text;
    };
    // With no terminator in the field, the client must not read past its end. The opening
    // "Achievement '" takes 13 characters, so 114 of the N's fit into the 127 that are kept, and
    // the closing words are lost.
    const std::string unterminated(128, 'N');  // fills the record's field
    const Case cases[] = {
        {"ACH_REWIND", 0, 0, "Achievement 'ACH_REWIND' unlocked!"},
        {"ACH_SEENITALL", 3, 10, "Achievement 'ACH_SEENITALL' progress callback, (3,10)\n"},
        // Cut to the 128-character buffer.
        {unterminated, 0, 0, ("Achievement '" + unterminated).substr(0, 127)},
    };
    for (const Case& c : cases) {
        UserAchievementStored_t record;
        record.gameId = steam.GameId();
        // A bounded memcpy, because the long name has to fill the field to its last byte, which a
        // string copy would overrun with its terminator.
        std::memcpy(record.achievementName, c.name.data(),
                    std::min(c.name.size(), sizeof record.achievementName));
        record.currentProgress = c.current;
        record.maxProgress = c.max;
        SteamAPI_DispatchCallback(UserAchievementStored_t::CallbackId, &record);
        EXPECT_EQ(TakeDebugTexts(), (Calls{c.text})) << c.name;
    }
}

TEST_F(AchievementsTest, DeletedClientIsNeverCalledBack) {
    CStatsAndAchievements* client = Start();
    client->RaiseFlag(ACH_SQUARE);
    // Update alone, without a frame, leaves the answer queued in the fake while the client is
    // deleted.
    client->Update();  // the stats answer is now waiting in the client
    SteamAPI_Shutdown();
    CStatsAndAchievements::Shutdown();
    EXPECT_EQ(StatsClient, nullptr);
    // Called on the fake directly, because the API has been shut down and the queued record must
    // still be sent.
    steam.RunCallbacks();  // delivered to nobody
    UserStatsReceived_t received;
    received.gameId = steam.GameId();
    received.result = STEAM_RESULT_OK;
    // A second record, sent straight to the dispatcher, must find no handler left from the deleted
    // client. No text and no achievement read below show that neither record reached it.
    SteamAPI_DispatchCallback(UserStatsReceived_t::CallbackId, &received);
    EXPECT_TRUE(debugTexts.empty());
    EXPECT_EQ(steam.achievementReads, 0);
}

}  // namespace
