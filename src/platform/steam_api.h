#pragma once
#include <cstdint>

// Our stand-in for the Steamworks calls the game makes. The calls go to a
// replaceable backend; the default one has no Steam client behind it, so
// SteamAPI_Init fails, every interface accessor gives null and the game
// runs without achievements. Main thread only.

// The results the game tells apart.
enum SteamResult {
    STEAM_RESULT_OK = 1,
    STEAM_RESULT_FAIL = 2,
    STEAM_RESULT_INVALID_PARAM = 8,  // some values failed validation
};

// Callback records, delivered by SteamAPI_RunCallbacks to the registrations
// for their id.
struct UserStatsReceived_t {
    static constexpr int CallbackId = 1101;
    uint64_t gameId = 0;
    int result = 0;
};

struct UserStatsStored_t {
    static constexpr int CallbackId = 1102;
    uint64_t gameId = 0;
    int result = 0;
};

struct UserAchievementStored_t {
    static constexpr int CallbackId = 1103;
    uint64_t gameId = 0;
    bool groupAchievement = false;
    char achievementName[128] = {};
    uint32_t currentProgress = 0;
    uint32_t maxProgress = 0;
};

class ISteamUtils {
public:
    virtual ~ISteamUtils() = default;
    virtual uint32_t GetAppID() = 0;
};

// The game only needs to know that a logged-on user exists.
class ISteamUser {
public:
    virtual ~ISteamUser() = default;
};

class ISteamUserStats {
public:
    virtual ~ISteamUserStats() = default;
    // True when the request was sent; the answer comes as UserStatsReceived_t.
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    // True when the store was sent; the answer comes as UserStatsStored_t.
    virtual bool StoreStats() = 0;
    // key is "name" or "desc"; may give null.
    virtual const char* GetAchievementDisplayAttribute(const char* name, const char* key) = 0;
};

// What stands behind the SteamAPI_ calls. The interfaces it hands out are
// reached only while it is initialised.
class SteamBackend {
public:
    virtual ~SteamBackend() = default;
    virtual bool Init() = 0;
    virtual void Shutdown() {}
    // Delivers pending callback records through SteamAPI_DispatchCallback.
    virtual void RunCallbacks() {}
    virtual void WriteMiniDump(unsigned int exceptionCode, void* exceptionInfo, unsigned int buildId) {}
    virtual ISteamUtils* Utils() { return nullptr; }
    virtual ISteamUser* User() { return nullptr; }
    virtual ISteamUserStats* UserStats() { return nullptr; }
};

// Puts a backend in place (not owned; it must outlive its use); null brings
// back the default one. Leaves the API uninitialised.
void SteamAPI_SetBackend(SteamBackend* backend);

bool SteamAPI_Init();
void SteamAPI_RunCallbacks();
void SteamAPI_Shutdown();
void SteamAPI_WriteMiniDump(unsigned int exceptionCode, void* exceptionInfo, unsigned int buildId);

ISteamUtils* SteamUtils();
ISteamUser* SteamUser();
ISteamUserStats* SteamUserStats();

// One registration for one callback id.
class SteamCallbackBase {
public:
    virtual ~SteamCallbackBase() = default;
    virtual void Run(void* record) = 0;
};

void SteamAPI_RegisterCallback(SteamCallbackBase* callback, int callbackId);
void SteamAPI_UnregisterCallback(SteamCallbackBase* callback);
// Hands the record to every registration for the id. A handler may
// unregister itself or others meanwhile; those are not called afterwards.
void SteamAPI_DispatchCallback(int callbackId, void* record);

// Binds a member function of owner to the record type's callback id for the
// lifetime of this object, so a deleted owner is never called.
template <class Owner, class Record>
class SteamCallback : public SteamCallbackBase {
public:
    using Handler = void (Owner::*)(Record*);

    SteamCallback(Owner* owner, Handler handler) : owner(owner), handler(handler) {
        SteamAPI_RegisterCallback(this, Record::CallbackId);
    }
    ~SteamCallback() override { SteamAPI_UnregisterCallback(this); }
    SteamCallback(const SteamCallback&) = delete;
    SteamCallback& operator=(const SteamCallback&) = delete;

    void Run(void* record) override { (owner->*handler)(static_cast<Record*>(record)); }

private:
    Owner* owner;
    Handler handler;
};
