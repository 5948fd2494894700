/*
 * Answers a room host's questions from plain public fields, which a test sets beforehand and reads
 * afterwards. Some calls write the same fields the getters read, so they change later answers:
 * after TweenCamera, IsDeckShown returns true until RestoreCamera. Each change is complete when
 * the call returns, with no tween or clock to advance. Counters and lists only grow, so a test
 * that wants a fresh count resets the field itself.
 */
#pragma once
// A room state as far as the items see one: what it answers is set by the
// test, and the hubs it is asked to open are recorded.
#include <string>
#include <vector>

#include "hosts/RoomHost.h"

class FakeRoomHost : public RoomHost {
public:
    bool IsBusy() const override { return busy; }
    bool IsDeckShown() const override { return deckShown; }
    bool IsShelfOpen() const override { return shelfOpen; }
    bool IsInventoryItemUnderCursor() const override { return false; }
    bool IsRevisit() const override { return revisit; }
    Room* GetRoom() const override { return shownRoom; }
    std::string GetRoomName() const override { return roomName; }
    // Handed out by value, so a caller's loop keeps its own list even if usables changes
    // meanwhile; the entities pointed to are still shared.
    std::vector<UsableEntity*> GetUsables() const override { return usables; }
    SceneManager* GetScene() const override { return scene; }
    Inventory* GetInventory() const override { return inventory; }
    std::string GetFactoryLabel() const override { return factoryLabel; }
    float GetExtraFocusSpread() const override { return spread; }
    void SetExtraFocusSpread(float value) override { spread = value; }
    FirstPersonHost* GetFirstPerson() const override { return nullptr; }
    void SetCameraFrozen(bool frozen) override { cameraFrozen = frozen; }
    void AnchorCursor() override { ++cursorAnchors; }
    void FocusCameraOn(Door*) override {}
    // The room stays busy until ClearCameraFocus; nothing here times out.
    void FocusCameraBehind(Entity3D* entity) override {
        busy = true;
        focusedBehind = entity;
    }
    // focusedBehind is kept, so a test can still see the last entity focused after the release.
    void ClearCameraFocus() override {
        busy = false;
        ++focusReleases;
    }
    EvolveTexture* GetEvolveTexture() const override { return evolve; }
    void OnDoorOpened(Door*) override {}
    void ReleasePassage(Door*) override {}
    void EnterRoom(Room*, Door*) override {}
    void EnterFirstPerson() override {}
    void ReturnToFirstPerson() override {}
    void LeaveForExterior(int, const std::string&) override {}
    // Order and repeats are kept: opening 2, then 0, then 2 leaves {2, 0, 2}.
    void OpenHub(unsigned hubIndex) override { hubsOpened.push_back(static_cast<int>(hubIndex)); }
    Deck* GetDeck() const override { return deck; }
    TapeCollection* GetTapeShelf() const override { return shelf; }
    void TweenCamera() override {
        deckShown = true;
        ++cameraTweens;
    }
    void RestoreCamera(bool) override {
        deckShown = false;
        ++cameraRestores;
    }
    void OpenShelfForEject() override { shelfOpen = true; }
    void CloseTapeShelf() override {
        shelfOpen = false;
        ++shelfCloses;
    }
    // Only the latest duration survives.
    void StartTapeWarp(float duration) override { warpDuration = duration; }
    void EnterTapeWorld(const std::string& world) override { worldsEntered.push_back(world); }

    Room* shownRoom = nullptr;
    bool busy = false;
    bool cameraFrozen = false;
    bool deckShown = false;
    bool shelfOpen = false;
    bool revisit = false;
    std::string roomName = "room_test";
    std::string factoryLabel = "FACTORY0";
    std::vector<UsableEntity*> usables;
    SceneManager* scene = nullptr;
    Inventory* inventory = nullptr;
    float spread = 0.0f;
    std::vector<int> hubsOpened;
    // Held without ownership: a test that deletes the deck must null this too, or GetDeck returns
    // a dangling pointer.
    Deck* deck = nullptr;
    TapeCollection* shelf = nullptr;
    int cameraTweens = 0;
    int cameraRestores = 0;
    int shelfCloses = 0;
    int cursorAnchors = 0;
    float warpDuration = 0.0f;
    Entity3D* focusedBehind = nullptr;
    int focusReleases = 0;
    EvolveTexture* evolve = nullptr;
    std::vector<std::string> worldsEntered;
};
