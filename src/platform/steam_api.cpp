/*
 * Forwards the game's Steam calls to one replaceable backend and keeps the list of callback
 * registrations. The flag g_initialised gates every backend call except Init: until SteamAPI_Init
 * succeeds, the accessors give null and the other forwarding calls do nothing. Registration and
 * dispatch work without it, so callbacks may be bound before Steam is up.
 */
#include "platform/steam_api.h"

#include <algorithm>
#include <vector>

namespace {

// No Steam client on this platform.
class AbsentSteam : public SteamBackend {
public:
    bool Init() override { return false; }
};

AbsentSteam g_absent;
SteamBackend* g_backend = &g_absent;
bool g_initialised = false;

struct Registration {
    SteamCallbackBase* callback;
    int callbackId;
};

// The list is built on first use, so a callback object constructed during static initialisation
// elsewhere can already register.
std::vector<Registration>& Registrations() {
    static std::vector<Registration> registrations;
    return registrations;
}

bool IsRegistered(SteamCallbackBase* callback, int callbackId) {
    for (const Registration& r : Registrations())
        if (r.callback == callback && r.callbackId == callbackId) return true;
    return false;
}

}  // namespace

// Clearing the flag also makes a later SteamAPI_Shutdown skip the backend, so shut the old one
// down before replacing it.
void SteamAPI_SetBackend(SteamBackend* backend) {
    g_backend = backend ? backend : &g_absent;
    g_initialised = false;
}

bool SteamAPI_Init() {
    g_initialised = g_backend->Init();
    return g_initialised;
}

void SteamAPI_RunCallbacks() {
    if (g_initialised) g_backend->RunCallbacks();
}

void SteamAPI_Shutdown() {
    if (g_initialised) g_backend->Shutdown();
    g_initialised = false;
}

void SteamAPI_WriteMiniDump(unsigned int exceptionCode, void* exceptionInfo, unsigned int buildId) {
    if (g_initialised) g_backend->WriteMiniDump(exceptionCode, exceptionInfo, buildId);
}

ISteamUtils* SteamUtils() { return g_initialised ? g_backend->Utils() : nullptr; }
ISteamUser* SteamUser() { return g_initialised ? g_backend->User() : nullptr; }
ISteamUserStats* SteamUserStats() { return g_initialised ? g_backend->UserStats() : nullptr; }

void SteamAPI_RegisterCallback(SteamCallbackBase* callback, int callbackId) {
    // A pair entered twice would get each record twice.
    if (!callback || IsRegistered(callback, callbackId)) return;
    Registrations().push_back({callback, callbackId});
}

// Removes the callback under every id it was registered for.
void SteamAPI_UnregisterCallback(SteamCallbackBase* callback) {
    std::vector<Registration>& list = Registrations();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [callback](const Registration& r) { return r.callback == callback; }),
               list.end());
}

void SteamAPI_DispatchCallback(int callbackId, void* record) {
    // A handler may delete its owner (and so unregister); walk a copy and
    // check each entry is still live before calling it.
    const std::vector<Registration> snapshot = Registrations();
    // A callback registered by a handler is not in the copy, so the record being delivered does
    // not reach it.
    for (const Registration& r : snapshot) {
        if (r.callbackId != callbackId) continue;
        if (!IsRegistered(r.callback, r.callbackId)) continue;
        r.callback->Run(record);
    }
}
